#!/usr/bin/python3
"""ddsctl serve found on the network as lab software finds it: avahi-browse, lxi-tools' discovery
and PyVISA, in a network namespace of the test's own (unshare) with an interface of its own, a
system bus of its own and an Avahi daemon of its own on that bus, so that nothing reaches the
machine's network or its services. Every wait has a time limit.

usage: scpi_announcement_test.py DDSCTL [unittest arguments]
Exits with 77 (skipped), saying why, where the machine cannot make the namespaces."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

DDSCTL = None
SKIPPED = 77
# The processes of the namespace's own end with the test (--pid --kill-child); /proc is the new
# PID namespace's, where LeakSanitizer reads the program's threads.
NAMESPACES = ["unshare", "--net", "--mount", "--uts", "--pid", "--fork", "--kill-child", "--mount-proc",
              "--propagation", "private"]
HOST = "bench"
ADDRESS = "192.0.2.10"  # on lab0, the namespace's own interface
OTHER_ADDRESS = "192.0.2.11"  # added to lab0 where a case needs a second address
LONG_HOST = "a-bench-whose-name-is-long-enough-to-need-cutting-in-room-402"
SERVICE = "_scpi-raw._tcp"
BUS_SOCKET = "/run/dds-test-bus"  # /run is the namespace's own
# In the build with ThreadSanitizer: a report within libdbus that the program cannot act on.
THREAD_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sanitizers", "threads.supp")

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
  </policy>
  <include>/usr/share/dbus-1/system.d/avahi-dbus.conf</include>
</busconfig>
""" % BUS_SOCKET

AVAHI_CONFIG = """[server]
allow-interfaces=lab0
use-ipv6=no
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
"""


def run(*command):
    subprocess.run(command, check=True, timeout=10)


def make_network():
    """lo, and lab0 with ADDRESS: one end of a veth pair whose other end is up too."""
    run("mount", "-t", "tmpfs", "tmpfs", "/run")
    run("ip", "link", "set", "lo", "up")
    run("ip", "link", "add", "lab0", "type", "veth", "peer", "name", "lab1")
    run("ip", "link", "set", "lab1", "up")
    run("ip", "link", "set", "lab0", "up")
    run("ip", "addr", "add", ADDRESS + "/24", "dev", "lab0")
    run("hostname", HOST)


# How much slower than usual this machine is now, from what the test bed's own start-up took (an
# Avahi daemon is ready about 1 s after it starts): every bound of a wait is stretched by it, so
# that a busy machine gives the daemon the time it takes there.
pace = 1.0


def wait_until(condition, seconds, what):
    seconds *= pace
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("not within %s s: %s" % (seconds, what))
        time.sleep(0.1)


class Bus:
    def __init__(self, folder):
        config = os.path.join(folder, "bus.conf")
        with open(config, "w") as out:
            out.write(BUS_CONFIG)
        self.process = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"],
                                        stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(BUS_SOCKET), 10, "the system bus")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        if os.path.exists(BUS_SOCKET):
            os.unlink(BUS_SOCKET)


class Avahi:
    def __init__(self, folder):
        config = os.path.join(folder, "avahi-daemon.conf")
        with open(config, "w") as out:
            out.write(AVAHI_CONFIG)
        self.process = subprocess.Popen(["avahi-daemon", "--no-drop-root", "--no-chroot", "-f", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Until the daemon has its name on the bus, avahi-browse fails with "Daemon not running".
        started = time.monotonic()
        wait_until(lambda: subprocess.run(["avahi-browse", "-apt"], capture_output=True, timeout=10).returncode == 0,
                   15, "the Avahi daemon")
        global pace
        pace = max(pace, time.monotonic() - started)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def unescape(text):
    """avahi-browse -p writes characters of a name as \\DDD, decimal."""
    return re.sub(r"\\(\d{3})", lambda m: chr(int(m.group(1))), text)


def browse(service=SERVICE):
    """The resolved services of the type (_scpi-raw._tcp unless told): name, address, port and TXT,
    as avahi-browse gives them; None when avahi-browse gave no complete list in time (a resolution
    still under way), which a wait takes as "not yet"."""
    try:
        out = subprocess.run(["avahi-browse", "-rpt", service], capture_output=True, text=True, timeout=15 * pace)
    except subprocess.TimeoutExpired:
        return None
    found = []
    for line in out.stdout.splitlines():
        fields = line.split(";")
        if fields[0] == "=" and len(fields) >= 10:
            found.append({"name": unescape(fields[3]), "address": fields[7], "port": int(fields[8]),
                          "txt": re.findall(r'"([^"]*)"', fields[9])})
    return found


def listed(service):
    """(name, address, port) of each service of the type, or None for "not yet"."""
    services = browse(service)
    return None if services is None else [(s["name"], s["address"], s["port"]) for s in services]


def lxi_discover():
    """(name, address, port) of every SCPI raw service lxi-tools' mDNS discovery finds."""
    out = subprocess.run(["lxi", "discover", "-m", "-t", "2"], capture_output=True, text=True, timeout=15 * pace).stdout
    return [(name, address, int(port)) for name, address, port in
            re.findall(r'Found "([^"]*)" on address (\S+)\s+scpi-raw service on port (\d+)', out)]


def identity(address, port):
    import pyvisa
    manager = pyvisa.ResourceManager("@py")
    try:
        instrument = manager.open_resource("TCPIP::%s::%d::SOCKET" % (address, port), read_termination="\n",
                                           write_termination="\n", timeout=10000)
        try:
            return instrument.query("*IDN?")
        finally:
            instrument.close()
    finally:
        manager.close()


class Server:
    """ddsctl serve on a virtual synthesizer; always ended, by a signal or killed."""

    def __init__(self, folder, listen, arguments=(), environment=None):
        self.folder = folder
        self.errors = tempfile.TemporaryFile(mode="w+", dir=folder)
        env = dict(os.environ)
        for n in range(1, 5):
            env["TIRVO_COM%d" % n] = "sim:" + os.path.join(folder, "chip.log")
        env.update(environment or {})
        if "TSAN_OPTIONS" in env:
            env["TSAN_OPTIONS"] += ":suppressions=" + THREAD_SUPPRESSIONS
        self.process = subprocess.Popen([DDSCTL, "serve", "--listen", listen, *arguments], env=env,
                                        stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.lines = []
        self.wait_for_error_line("serving SCPI")

    def wait_for_error_line(self, text, seconds=20):
        line = wait_until(lambda: next((l for l in self.error_lines() if text in l), None), seconds,
                          "ddsctl writing %r on standard error" % text)
        return line

    def error_lines(self):
        if self.errors.closed:
            return self.ended_errors
        self.errors.seek(0)
        return self.errors.read().splitlines()

    def stop(self):
        if self.errors.closed:
            return self.process.returncode
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError("ddsctl did not end on SIGTERM")
        self.lines += self.process.stdout.read().splitlines()
        self.process.stdout.close()
        self.ended_errors = self.error_lines()
        self.errors.close()
        return self.process.returncode


def announcement_lines(lines):
    return [line for line in lines if "announce" in line]


class NetworkTest(unittest.TestCase):
    """A bus and an Avahi daemon of the test's own, for the group's cases."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = self.scratch.name
        self.bus = Bus(self.folder)
        self.avahi = Avahi(self.folder)
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        if self.avahi:
            self.avahi.stop()
        self.bus.stop()
        self.scratch.cleanup()

    def serve(self, listen, *arguments, environment=None):
        server = Server(self.folder, listen, arguments, environment)
        self.servers.append(server)
        return server


class Found(NetworkTest):
    """Announced on a named address and on every address: browsed, discovered, reached, withdrawn."""

    def test_found_as_lab_software_finds_it(self):
        for listen, port in (("%s:5025" % ADDRESS, 5025), ("0.0.0.0:5026", 5026)):
            with self.subTest(listen=listen):
                server = self.serve(listen)
                name = "DDS on %s (%d)" % (HOST, port)
                self.assertEqual(server.wait_for_error_line("announced"),
                                 'ddsctl: announced on the network as "%s" (%s)' % (name, SERVICE))
                services = wait_until(browse, 10, "the service in avahi-browse")
                self.assertEqual([(s["name"], s["address"], s["port"]) for s in services], [(name, ADDRESS, port)])
                self.assertEqual(lxi_discover(), [(name, ADDRESS, port)])

                maker, model, serial, version = identity(services[0]["address"], services[0]["port"]).split(",")
                self.assertEqual(sorted(services[0]["txt"]),
                                 sorted(["txtvers=1", "Manufacturer=" + maker, "Model=" + model,
                                         "FirmwareVersion=" + version]))
                self.assertEqual(model, "DDS signal generator module")

                self.assertEqual(server.stop(), 128 + signal.SIGTERM, server.error_lines())
                self.servers.remove(server)
                # A withdrawn service lingers in the daemon's cache for a second or two, and a browse
                # that still sees it waits for its resolution to fail: a few browses' time.
                wait_until(lambda: browse() == [], 30, "the service withdrawn")
                self.assertEqual(announcement_lines(server.error_lines()),
                                 ['ddsctl: announced on the network as "%s" (%s)' % (name, SERVICE)])


class Vxi11Found(NetworkTest):
    """Where the VXI-11 door opens (a portmapper of the test's own runs), _vxi-11._tcp is announced
    beside _scpi-raw._tcp under the same name, at the portmapper's port; --no-vxi11 announces the
    raw socket alone."""

    def test_announced_beside_the_raw_socket(self):
        if shutil.which("rpcbind") is None:
            self.skipTest("rpcbind is not installed (scripts/packages-test.txt has it)")
        os.makedirs("/run/rpcbind", exist_ok=True)
        portmapper = subprocess.Popen(["rpcbind", "-f", "-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True,
                                              timeout=10).returncode == 0, 10, "rpcbind")
            for arguments, vxi11 in (((), True), (("--no-vxi11",), False)):
                with self.subTest(arguments=arguments):
                    server = self.serve("%s:5027" % ADDRESS, *arguments)
                    name = "DDS on %s (5027)" % HOST
                    # One entry group holds both: once the raw socket's is listed, so is the other.
                    wait_until(lambda: listed(SERVICE) == [(name, ADDRESS, 5027)], 10, "the raw socket's service")
                    expected = [(name, ADDRESS, 111)] if vxi11 else []
                    wait_until(lambda: listed("_vxi-11._tcp") == expected, 10, "the VXI-11 service: %r" % expected)
                    server.stop()
                    self.servers.remove(server)
                    wait_until(lambda: browse() == [] and browse("_vxi-11._tcp") == [], 30, "the services withdrawn")
        finally:
            portmapper.terminate()
            portmapper.wait(10)


class NotAnnounced(NetworkTest):
    """--no-announce and loopback announce nothing, beside a server that is announced meanwhile."""

    def test_only_the_announced_server_is_found(self):
        quiet = [self.serve("%s:5031" % ADDRESS, "--no-announce"), self.serve("127.0.0.1:5032"),
                 self.serve("localhost:5033")]
        control = self.serve("%s:5030" % ADDRESS)
        control.wait_for_error_line("announced")
        # The control server's entry shows that the others would have had time to show.
        services = wait_until(browse, 10, "the control server in avahi-browse")
        self.assertEqual([s["port"] for s in services], [5030])
        self.assertEqual([port for _, _, port in lxi_discover()], [5030])
        for server in quiet:
            server.stop()
            self.assertEqual(announcement_lines(server.lines + server.error_lines()), [])


NO_DAEMON = ("ddsctl: no Avahi daemon runs: the server is not announced on the network until one starts "
             "(start avahi-daemon)")
NO_BUS = ("ddsctl: no system bus runs: the server is not announced on the network until it and an Avahi "
          "daemon run (start dbus, then avahi-daemon)")


class NoDaemon(NetworkTest):
    """Without a daemon, or without the system bus too, the server says which in one line and
    serves; once they start, later or again after they ended, it is announced."""

    def start_bus_and_daemon(self):
        self.bus = Bus(self.folder)
        self.avahi = Avahi(self.folder)

    def stop_daemon_and_bus(self):
        self.avahi.stop()
        self.avahi = None
        self.bus.stop()

    def test_without_a_system_bus(self):
        self.stop_daemon_and_bus()
        server = self.serve("%s:5035" % ADDRESS)
        self.assertTrue(identity(ADDRESS, 5035).startswith("DDS,"))
        self.assertEqual(server.wait_for_error_line("not announced"), NO_BUS)
        for _ in range(2):
            # Started after the server, then both ended and started again.
            self.start_bus_and_daemon()
            services = wait_until(browse, 15, "the service in avahi-browse once the bus and the daemon run")
            self.assertEqual([(s["address"], s["port"]) for s in services], [(ADDRESS, 5035)])
            self.stop_daemon_and_bus()
        self.start_bus_and_daemon()
        self.assertTrue(identity(ADDRESS, 5035).startswith("DDS,"))
        server.stop()
        self.assertEqual([line for line in server.error_lines() if "not announced" in line], [NO_BUS])

    def test_a_daemon_that_comes_and_goes(self):
        self.avahi.stop()
        self.avahi = None
        server = self.serve("%s:5036" % ADDRESS)
        self.assertTrue(identity(ADDRESS, 5036).startswith("DDS,"))
        self.assertEqual(announcement_lines(server.error_lines()), [NO_DAEMON])
        for _ in range(2):
            self.avahi = Avahi(self.folder)
            services = wait_until(browse, 10, "the service in avahi-browse once the daemon runs")
            self.assertEqual([(s["address"], s["port"]) for s in services], [(ADDRESS, 5036)])
            self.avahi.stop()
            self.avahi = None
        self.assertEqual([line for line in server.error_lines() if "not announced" in line], [NO_DAEMON])
        self.assertTrue(identity(ADDRESS, 5036).startswith("DDS,"))


class Collision(NetworkTest):
    """A name the network has already: the server takes the next, as Avahi's clients do."""

    def test_the_next_name(self):
        name = "DDS on %s (5040)" % HOST
        other = subprocess.Popen(["avahi-publish", "-s", name, SERVICE, "5041", "txtvers=1"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(browse, 10, "the other service in avahi-browse")
            server = self.serve("%s:5040" % ADDRESS)
            self.assertEqual(server.wait_for_error_line("announced"),
                             'ddsctl: announced on the network as "%s #2" (%s)' % (name, SERVICE))
            services = wait_until(lambda: (lambda found: found if found and len(found) == 2 else None)(browse()), 10,
                                  "both services")
            self.assertEqual(sorted((s["name"], s["port"]) for s in services), [(name, 5041), (name + " #2", 5040)])
        finally:
            other.terminate()
            other.wait(10)


class TwoAddresses(NetworkTest):
    """Two servers on two addresses of one interface: two entries, each resolving to the address
    its server listens on, where a client reaches it."""

    def setUp(self):
        run("ip", "addr", "add", OTHER_ADDRESS + "/24", "dev", "lab0")
        super().setUp()

    def tearDown(self):
        super().tearDown()
        run("ip", "addr", "del", OTHER_ADDRESS + "/24", "dev", "lab0")

    def test_each_server_resolves_where_it_listens(self):
        servers = {address: self.serve("%s:5025" % address) for address in (ADDRESS, OTHER_ADDRESS)}
        names = {}
        for address, server in servers.items():
            line = server.wait_for_error_line("announced")
            names[re.search(r'as "([^"]*)"', line).group(1)] = address
        self.assertEqual(len(names), 2, names)
        services = wait_until(lambda: (lambda found: found if found and len(found) == 2 else None)(browse()), 15,
                              "both services")
        self.assertEqual(sorted((s["name"], s["address"], s["port"]) for s in services),
                         sorted((name, address, 5025) for name, address in names.items()))
        self.assertEqual(sorted(lxi_discover()), sorted((name, address, 5025) for name, address in names.items()))
        for service in services:
            self.assertTrue(identity(service["address"], service["port"]).startswith("DDS,"))


class LongName(NetworkTest):
    """A host name that makes the service's name longer than a DNS label: cut, and told."""

    def setUp(self):
        run("hostname", LONG_HOST)
        super().setUp()

    def tearDown(self):
        super().tearDown()
        run("hostname", HOST)

    def test_the_host_name_is_shortened(self):
        server = self.serve("%s:5045" % ADDRESS)
        name = "DDS on %s (5045)" % LONG_HOST[:63 - len("DDS on  (5045)")]
        self.assertEqual(server.wait_for_error_line("announced"),
                         'ddsctl: announced on the network as "%s" (%s), the host\'s name shortened to fit '
                         "DNS-SD's 63 bytes" % (name, SERVICE))
        services = wait_until(browse, 10, "the service in avahi-browse")
        self.assertEqual([(s["name"], s["address"], s["port"]) for s in services], [(name, ADDRESS, 5045)])


def main():
    global DDSCTL
    DDSCTL = os.path.abspath(sys.argv[1])
    if os.environ.get("DDS_TEST_IN_NAMESPACE") != "1":
        probe = subprocess.run([*NAMESPACES, "true"], capture_output=True, text=True, timeout=10)
        if probe.returncode != 0:
            print("skipped: this machine cannot make network namespaces (%s: %s); they need root" %
                  (" ".join(NAMESPACES), probe.stderr.strip()))
            sys.exit(SKIPPED)
        env = dict(os.environ, DDS_TEST_IN_NAMESPACE="1")
        sys.exit(subprocess.run([*NAMESPACES, sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
                                env=env).returncode)
    make_network()
    os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + BUS_SOCKET
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)


if __name__ == "__main__":
    main()
