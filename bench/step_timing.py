#!/usr/bin/python3
"""When the steps of `ddsctl sweep` land, against their schedule counted from the sweep's start.

ddsctl sweeps on the virtual synthesizer, whose report gives the time each word was taken
(TIRVO_SIM_TIMES=1). Step k is due at the first step's landing plus k dwells; it lands with its
switch word, the select word that puts it at the output. For each port and dwell the benchmark
prints the median and the worst lateness of the steps and the lateness of the last one, which is
the drift at the end. Where the port is slower than the dwell, the steps come as fast as it
allows and the lateness grows from step to step. Figures only: nothing is judged.

usage: step_timing.py DDSCTL [--steps N] [--slow-steps N] [--dwells MS,MS] [--ports PORT,PORT]"""

import argparse
import os
import re
import statistics
import subprocess
import tempfile

WORD = re.compile(r"^COM1 0x([0-9A-F]{4}) .*\[at ([0-9.]+) s\]$")


def landings(log):
    """The time each step landed: the first with the word that hands the choice to the select
    word (0x9000), the later ones with their select words."""
    times = []
    with open(log) as lines:
        for line in lines:
            found = WORD.match(line.rstrip("\n"))
            if not found:
                continue
            word = int(found.group(1), 16)
            if word == 0x9000 or (times and word >> 12 == 0x6):
                times.append(float(found.group(2)))
    return times


def sweep(ddsctl, port, dwell_ms, steps):
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "chip.log")
        env = dict(os.environ, TIRVO_COM1="%s:%s" % (port, log), TIRVO_SIM_TIMES="1")
        env.pop("DDS_CLOCK", None)
        # A new frequency at every step, each loaded while the one before it dwells.
        subprocess.run([ddsctl, "sweep", "1000", "2000", "--points", str(steps), "--dwell", "%gms" % dwell_ms],
                       env=env, stdout=subprocess.DEVNULL, check=True)
        times = landings(log)
    late = [(t - times[0] - k * dwell_ms / 1000) * 1000 for k, t in enumerate(times)]
    return len(times), late


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ddsctl")
    parser.add_argument("--steps", type=int, default=2000, help="steps of a sweep on sim")
    parser.add_argument("--slow-steps", type=int, default=30, help="steps of a sweep on sim@1ms")
    parser.add_argument("--dwells", default="10,100", help="the dwells, in milliseconds")
    parser.add_argument("--ports", default="sim,sim@1ms")
    arguments = parser.parse_args()
    steps_on = {"sim": arguments.steps, "sim@1ms": arguments.slow_steps}
    print("%-10s %8s %7s %14s %13s %14s" % ("port", "dwell", "steps", "median late", "worst late", "drift at end"))
    for port in arguments.ports.split(","):
        for dwell_ms in (float(dwell) for dwell in arguments.dwells.split(",")):
            count, late = sweep(arguments.ddsctl, port, dwell_ms, steps_on.get(port, arguments.slow_steps))
            later = late[1:]
            print("%-10s %5g ms %7d %11.3f ms %10.3f ms %11.3f ms" %
                  (port, dwell_ms, count, statistics.median(later), max(later), late[-1]))


if __name__ == "__main__":
    main()
