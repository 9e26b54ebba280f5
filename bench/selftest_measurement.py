#!/usr/bin/python3
"""What the self-test measures a line change at, against what the loopback plug was set to take.

ddsctl selftest runs on a pseudo-terminal whose ioctls a preloaded loopback plug answers
(testbed/loopback_plug.h): every line wired, each change reaching the inputs a set time after its
call (slow=MS, none for 0). For each set cost and each line the benchmark prints the median, the
least and the most the self-test measured, and the median's error beside the cost set. Figures
only: nothing is judged.

usage: selftest_measurement.py DDSCTL LOOPBACK_PLUG_LIBRARY [--costs MS,MS,...] [--runs N]"""

import argparse
import os
import pty
import re
import subprocess

FOLLOWS = re.compile(r"^(.*) \u2192 (\w+): follows, ([0-9.]+) ms a change \(([0-9.]+) to ([0-9.]+)\)$")


def measure(ddsctl, plug_library, cost):
    master, slave = pty.openpty()
    device = os.ttyname(slave)
    os.close(slave)
    # In a sanitizer's build the plug is loaded ahead of its runtime, which then tells nothing of it.
    environment = dict(os.environ, LD_PRELOAD=plug_library,
                       DDS_LOOPBACK_PLUG="wired" if cost == 0 else "slow=%g" % cost,
                       ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
    try:
        run = subprocess.run([ddsctl, "-p", device, "selftest"], env=environment, capture_output=True, text=True,
                             timeout=600)
    finally:
        os.close(master)
    figures = []
    for line in run.stdout.splitlines():
        found = FOLLOWS.match(line)
        if found and not line.startswith("with "):
            figures.append((found.group(1) + " \u2192 " + found.group(2), float(found.group(3)),
                            float(found.group(4)), float(found.group(5))))
    return run.returncode, figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ddsctl")
    parser.add_argument("plug_library")
    parser.add_argument("--costs", default="0,1,20")
    parser.add_argument("--runs", type=int, default=1)
    arguments = parser.parse_args()
    print("%-8s %-38s %10s %10s %10s %8s" % ("set", "line", "median", "least", "most", "error"))
    failed = False
    for cost in [float(text) for text in arguments.costs.split(",")]:
        for _ in range(arguments.runs):
            status, figures = measure(arguments.ddsctl, os.path.abspath(arguments.plug_library), cost)
            if status != 0 or not figures:
                print("%-8s the self-test gave status %d" % ("%g ms" % cost, status))
                failed = True
                continue
            for name, median, least, most in figures:
                error = "%+.1f%%" % (100 * (median - cost) / cost) if cost > 0 else "%+.3f ms" % median
                print("%-8s %-38s %7.3f ms %7.3f ms %7.3f ms %8s" % ("%g ms" % cost, name, median, least, most, error))
    # A run that measured nothing is no figure: the benchmark fails rather than print none.
    return 1 if failed else 0


if __name__ == "__main__":
    raise SystemExit(main())
