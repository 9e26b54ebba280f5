#!/usr/bin/python3
"""What a query costs at each of ddsctl serve's doors, on the virtual synthesizer, as PyVISA with
its pure-Python backend sees it: VXI-11 (TCPIP0::127.0.0.1::INSTR, no termination set), the raw
socket with the read termination set, and the raw socket without it, where each answer waits for
the client's timeout; then a link made, asked *IDN? and destroyed, as an oscilloscope's
frequency-response run does for each message. Runs in a network namespace of its own with a
portmapper of its own (rpcbind). Figures only: nothing is judged.

usage: vxi11_round_trips.py DDSCTL [--rounds N]
Exits with 77 where the machine cannot make the namespaces or has no rpcbind."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import scpi_vxi11_test as door  # noqa: E402


def per_query(resource, text, rounds):
    started = time.monotonic()
    for _ in range(rounds):
        resource.query(text)
    return (time.monotonic() - started) / rounds


def measure(ddsctl, rounds):
    import pyvisa
    door.DDSCTL = ddsctl
    door.make_network()
    portmapper = door.Portmapper()
    folder = tempfile.mkdtemp(prefix="dds-vxi11-bench-")
    server = door.Server(folder)
    manager = pyvisa.ResourceManager("@py")
    try:
        vxi11 = manager.open_resource("TCPIP0::127.0.0.1::INSTR")
        raw = manager.open_resource("TCPIP0::127.0.0.1::%d::SOCKET" % server.raw_port, read_termination="\n",
                                    write_termination="\n")
        bare = manager.open_resource("TCPIP0::127.0.0.1::%d::SOCKET" % server.raw_port, write_termination="\n",
                                     timeout=2000)
        print("%d queries each on sim" % rounds)
        for text in ("FREQ?", "FREQ 1 kHz;*OPC?"):
            print("%-17s VXI-11 %8.3f ms   raw socket %8.3f ms" %
                  (text, per_query(vxi11, text, rounds) * 1000, per_query(raw, text, rounds) * 1000))
        # Without a read termination the raw socket's answer ends only at the client's timeout.
        started = time.monotonic()
        for _ in range(2):
            try:
                bare.query("FREQ?")
            except pyvisa.errors.VisaIOError:
                pass
        print("FREQ?, raw socket without a read termination: %.0f ms each" % ((time.monotonic() - started) / 2 * 1000))
        started = time.monotonic()
        for _ in range(rounds):
            link = manager.open_resource("TCPIP0::127.0.0.1::INSTR")
            link.query("*IDN?")
            link.close()
        print("a link made, *IDN?, destroyed: %.3f ms" % ((time.monotonic() - started) / rounds * 1000))
        for resource in (vxi11, raw, bare):
            resource.close()
    finally:
        manager.close()
        server.stop()
        portmapper.stop()
        shutil.rmtree(folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ddsctl")
    parser.add_argument("--rounds", type=int, default=200)
    arguments = parser.parse_args()
    ddsctl = os.path.abspath(arguments.ddsctl)
    if os.environ.get("DDS_BENCH_IN_NAMESPACE") != "1":
        if shutil.which("rpcbind") is None:
            print("skipped: rpcbind is not installed")
            sys.exit(77)
        probe = subprocess.run([*door.NAMESPACES, "true"], capture_output=True, text=True, timeout=10)
        if probe.returncode != 0:
            print("skipped: no network namespaces here: %s" % probe.stderr.strip())
            sys.exit(77)
        env = dict(os.environ, DDS_BENCH_IN_NAMESPACE="1")
        sys.exit(subprocess.run([*door.NAMESPACES, sys.executable, os.path.abspath(__file__), ddsctl,
                                 "--rounds", str(arguments.rounds)], env=env).returncode)
    measure(ddsctl, arguments.rounds)


if __name__ == "__main__":
    main()
