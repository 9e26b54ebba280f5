#!/usr/bin/python3
"""How soon `ddsctl list` sends its first word, and how much memory it takes, for a long list.

The benchmark writes a list of N distinct frequencies, one a line, and starts ddsctl on the
virtual synthesizer (TIRVO_COM1=sim), which tells each word it takes on standard error. The time
to the first word is from the start of the process to the first word's line; SIGTERM ends the
process a moment after it, and its peak resident memory (VmHWM) is read just before. The
same lines as `set` commands on `ddsctl run`, which answers each line as it comes, show what
starting without reading ahead costs. For each the median and the worst of the rounds are
printed. Figures only: nothing is judged.

usage: list_start.py DDSCTL [--lines N] [--rounds N]"""

import argparse
import os
import signal
import statistics
import subprocess
import tempfile
import threading
import time


def write_lines(path, lines, command):
    with open(path, "w") as out:
        for i in range(lines):
            out.write("%s%.3f kHz\n" % (command, 1000 + (i % 20000) * 0.5))


def peak_memory_kib(pid):
    """The process's peak resident memory since it was started as ddsctl. (The rusage that wait
    gives counts the forked Python before the exec too.)"""
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise SystemExit("no VmHWM for process %d" % pid)


def first_word(ddsctl, arguments, stdin_path):
    """Seconds to the first word's line on standard error, and the peak memory in MiB."""
    env = dict(os.environ, TIRVO_COM1="sim")
    env.pop("DDS_CLOCK", None)
    with open(stdin_path or os.devnull, "rb") as stdin:
        started = time.monotonic()
        process = subprocess.Popen([ddsctl] + arguments, stdin=stdin, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=env)
        seconds = None
        for line in process.stderr:
            if line.startswith(b"COM1 0x"):
                seconds = time.monotonic() - started
                break
        # A moment more, so that what the steps hold once they run counts too; the log is read
        # meanwhile, so that ddsctl never waits for its reader.
        drain = threading.Thread(target=process.stderr.read)
        drain.start()
        time.sleep(0.2)
        peak_kib = peak_memory_kib(process.pid)
        process.send_signal(signal.SIGTERM)
        drain.join()
        process.wait()
    if seconds is None:
        raise SystemExit("ddsctl %s sent no word" % " ".join(arguments))
    return seconds, peak_kib / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ddsctl")
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=5)
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        steps = os.path.join(folder, "steps.txt")
        commands = os.path.join(folder, "commands.txt")
        write_lines(steps, arguments.lines, "")
        write_lines(commands, arguments.lines, "set ")
        cases = [("list FILE", ["list", steps], None),
                 ("list < FILE", ["list"], steps),
                 ("run < set lines", ["run"], commands)]
        print("%d lines, %d rounds, median [worst]" % (arguments.lines, arguments.rounds))
        print("%-17s %22s %22s" % ("", "first word", "peak memory"))
        for name, command, stdin_path in cases:
            rounds = [first_word(arguments.ddsctl, command, stdin_path) for _ in range(arguments.rounds)]
            seconds = [round[0] * 1000 for round in rounds]
            memory = [round[1] for round in rounds]
            print("%-17s %9.1f ms [%6.1f ms] %8.1f MiB [%5.1f MiB]" %
                  (name, statistics.median(seconds), max(seconds), statistics.median(memory), max(memory)))


if __name__ == "__main__":
    main()
