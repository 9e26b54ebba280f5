#!/usr/bin/python3
"""How ddsctl serve shares the port among its clients, and how soon a signal ends it.

While client A floods the server with FREQ lines, each a frequency of its own (so that each
needs a whole load: a frequency that a register holds already is one word), client B asks *IDN? (needs no port) and then
"FREQ f;*OPC?" (needs the port): how long B waits for each. Then one line of FREQ commands
joined by ";" is sent and SIGTERM follows: how long the server takes to end. On the virtual
synthesizer, each setting given (sim, sim@1ms). Figures only: nothing is judged.

usage: scpi_fairness.py DDSCTL [--flood N] [--compound N] [--ports sim,sim@1ms]"""

import argparse
import os
import re
import select
import signal
import socket
import statistics
import subprocess
import threading
import time


class Server:
    def __init__(self, ddsctl, port_setting):
        env = dict(os.environ)
        for n in range(1, 5):
            env["TIRVO_COM%d" % n] = port_setting + ":/dev/null"
        env.pop("DDS_CLOCK", None)
        self.process = subprocess.Popen([ddsctl, "serve", "--listen", "127.0.0.1:0"], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stderr], [], [], 60)
        found = re.search(r"127\.0\.0\.1:(\d+)", self.process.stderr.readline().decode() if ready else "")
        if not found:
            self.process.kill()
            raise SystemExit("the server did not start")
        self.port = int(found.group(1))

    def connect(self):
        client = socket.create_connection(("127.0.0.1", self.port), timeout=600)
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return client

    def end(self):
        """SIGTERM; the seconds until the server has ended."""
        start = time.perf_counter()
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(600)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return time.perf_counter() - start


def ask(client, line):
    start = time.perf_counter()
    client.sendall(line.encode() + b"\n")
    answer = b""
    while not answer.endswith(b"\n"):
        piece = client.recv(4096)
        if not piece:
            raise SystemExit("the server closed the connection")
        answer += piece
    return time.perf_counter() - start


def waits_while_flooded(ddsctl, port_setting, flood, asks):
    server = Server(ddsctl, port_setting)
    try:
        flooder, other = server.connect(), server.connect()
        # A's lines go out at once; its answers are none, so it never has to read.
        # 5 MHz on, 1 kHz apart: none of them is one of B's.
        lines = b"".join(b"FREQ %d\n" % (5000 + k) for k in range(flood))
        sender = threading.Thread(target=lambda: flooder.sendall(lines), daemon=True)
        sender.start()
        time.sleep(0.5)
        identity = [ask(other, "*IDN?") for _ in range(asks)]
        loads = [ask(other, "FREQ %d;*OPC?" % (2000 + k)) for k in range(max(1, asks // 5))]
        return identity, loads
    finally:
        server.end()


def compound_signal_seconds(ddsctl, port_setting, units):
    server = Server(ddsctl, port_setting)
    client = server.connect()
    client.sendall((";".join("FREQ %d" % (1000 + k) for k in range(units)) + "\n").encode())
    time.sleep(0.5)
    seconds = server.end()
    client.close()
    return seconds


def describe(name, seconds):
    ms = sorted(1000 * s for s in seconds)
    p90 = ms[min(len(ms) - 1, (9 * len(ms)) // 10)]
    return "%-26s first %10.3f ms   median %10.3f ms   p90 %10.3f ms   worst %10.3f ms  (%d)" % (
        name, 1000 * seconds[0], statistics.median(ms), p90, ms[-1], len(ms))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ddsctl")
    parser.add_argument("--flood", type=int, default=3000)
    parser.add_argument("--asks", type=int, default=20)
    parser.add_argument("--compound", type=int, default=40)
    parser.add_argument("--ports", default="sim,sim@1ms")
    arguments = parser.parse_args()
    for port_setting in arguments.ports.split(","):
        identity, loads = waits_while_flooded(arguments.ddsctl, port_setting, arguments.flood, arguments.asks)
        print("%s, A floods %d FREQ lines, each a new frequency:" % (port_setting, arguments.flood))
        print("  " + describe("B's *IDN? waits", identity))
        print("  " + describe("B's FREQ f;*OPC? waits", loads))
        seconds = compound_signal_seconds(arguments.ddsctl, port_setting, arguments.compound)
        print("  a line of %d FREQ units, SIGTERM 0.5 s in: the server ends %.3f s later" % (arguments.compound, seconds))


if __name__ == "__main__":
    main()
