#!/usr/bin/python3
"""SCPI round trips a second against ddsctl run on the same work, on the virtual synthesizer.

Each round trip programs a new frequency and waits until its words are on the lines: over SCPI
"FREQ f" then "*OPC?" and its answer, in `ddsctl run` "set f" and its answer. "*OPC?" alone gives
what the server costs a command when no line moves. Figures only: nothing is judged.

usage: scpi_round_trips.py DDSCTL [--rounds N]"""

import argparse
import os
import re
import select
import socket
import subprocess
import time


def environment():
    env = dict(os.environ)
    for n in range(1, 5):
        env["TIRVO_COM%d" % n] = "sim:/dev/null"  # the chip's log out of the way of ddsctl's lines
    env.pop("DDS_CLOCK", None)
    return env


def frequencies(rounds):
    # A new frequency each time, all in the range: 1000 Hz steps from 1 MHz.
    return [1000000 + 1000 * k for k in range(rounds)]


def scpi_seconds(ddsctl, rounds, with_frequency):
    server = subprocess.Popen([ddsctl, "serve", "--listen", "127.0.0.1:0"], env=environment(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        ready, _, _ = select.select([server.stderr], [], [], 20)
        found = re.search(r"127\.0\.0\.1:(\d+)", server.stderr.readline().decode() if ready else "")
        if not found:
            raise SystemExit("the server did not start")
        client = socket.create_connection(("127.0.0.1", int(found.group(1))), timeout=30)
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        reader = client.makefile("rb")
        start = time.perf_counter()
        for hertz in frequencies(rounds):
            client.sendall(b"FREQ %d\n*OPC?\n" % hertz if with_frequency else b"*OPC?\n")
            if reader.readline() != b"1\n":
                raise SystemExit("unexpected answer")
        seconds = time.perf_counter() - start
        client.close()
        return seconds
    finally:
        server.terminate()
        server.wait(20)


def run_seconds(ddsctl, rounds):
    run = subprocess.Popen([ddsctl, "run"], env=environment(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    try:
        # The first set opens the chip from reset; it is not counted.
        run.stdin.write(b"set 100\n")
        run.stdin.flush()
        run.stdout.readline()
        start = time.perf_counter()
        for hertz in frequencies(rounds):
            run.stdin.write(b"set %d Hz\n" % hertz)
            run.stdin.flush()
            if not run.stdout.readline().startswith(b"ok "):
                raise SystemExit("unexpected answer")
        seconds = time.perf_counter() - start
        run.stdin.close()
        return seconds
    finally:
        run.wait(20)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ddsctl")
    parser.add_argument("--rounds", type=int, default=100)
    arguments = parser.parse_args()
    rounds = arguments.rounds

    run = run_seconds(arguments.ddsctl, rounds)
    scpi = scpi_seconds(arguments.ddsctl, rounds, True)
    bare = scpi_seconds(arguments.ddsctl, rounds * 10, False)
    print("%d frequencies each way on sim" % rounds)
    print("ddsctl run, set + answer:        %8.1f round trips/s  (%.3f ms each)" % (rounds / run, 1000 * run / rounds))
    print("ddsctl serve, FREQ + *OPC?:      %8.1f round trips/s  (%.3f ms each)" % (rounds / scpi, 1000 * scpi / rounds))
    print("serve against run:               %+8.1f %%" % (100 * (run / scpi - 1)))
    print("serve, *OPC? alone (no lines):   %8.1f round trips/s  (%.3f ms each: the server's own cost "
          "a command, with the loopback's)" % (rounds * 10 / bare, 1000 * bare / (rounds * 10)))
    print("serve minus run, a command:      %8.3f ms" % (1000 * (scpi - run) / rounds))


if __name__ == "__main__":
    main()
