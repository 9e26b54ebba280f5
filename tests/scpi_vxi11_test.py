#!/usr/bin/python3
"""ddsctl serve's VXI-11 door as lab software meets it: lxi-tools, PyVISA with its pure-Python
backend, PyVISA-py's own VXI-11 core client for the calls a VISA session does not make, and a small
raw client for what no client sends on purpose. Everything runs in a network namespace of the
test's own (unshare) with a portmapper of its own (rpcbind) and a /run of its own, so that nothing
reaches the machine's network or its services; the server listens on loopback, on the virtual
synthesizer, whose log tells each word the chip took. Every wait has a time limit.

usage: scpi_vxi11_test.py DDSCTL [unittest arguments]
Exits with 77 (skipped), saying why, where the machine cannot make the namespaces or has no
rpcbind."""

import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scpi_server_test import (OFF, ON, actual_hertz, hertz_of_word, phases_at_output, select_words,  # noqa: E402
                              switched_to, tuning_word)

DDSCTL = None
SKIPPED = 77
NAMESPACES = ["unshare", "--net", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc",
              "--propagation", "private"]
CORE_PROGRAM = 0x0607AF
RAW_STARTED = re.compile(r"serving SCPI for (COM\d) on 127\.0\.0\.1:(\d+)")
VXI11_STARTED = re.compile(r"serving VXI-11 too \(core channel on port (\d+)")
IDENTITY = "DDS,DDS signal generator module,0,"
WAIT_LOCK, END, TERM_CHAR_SET = 1, 8, 128
REASON_END = 4
MOST_WRITE = 64 * 1024


def run(*command):
    subprocess.run(command, check=True, timeout=10)


def make_network():
    run("mount", "-t", "tmpfs", "tmpfs", "/run")
    run("ip", "link", "set", "lo", "up")


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("not within %s s: %s" % (seconds, what))
        time.sleep(0.05)


def registered():
    """The portmapper's entries of the VXI-11 core channel: (version, protocol, port)."""
    out = subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True, text=True, timeout=10).stdout
    found = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 4 and fields[0] == str(CORE_PROGRAM):
            found.append((int(fields[1]), fields[2], int(fields[3])))
    return found


class Portmapper:
    """rpcbind in the foreground, in the namespace's own /run."""

    def __init__(self):
        os.makedirs("/run/rpcbind", exist_ok=True)
        self.process = subprocess.Popen(["rpcbind", "-f", "-w"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: subprocess.run(["rpcinfo", "-p", "127.0.0.1"], capture_output=True,
                                          timeout=10).returncode == 0, 10, "rpcbind")

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        for leftover in ("/run/rpcbind.sock", "/run/rpcbind.lock"):
            if os.path.exists(leftover):
                os.unlink(leftover)


class Server:
    """ddsctl serve on a virtual synthesizer, on loopback; always ended, by a signal or killed."""

    def __init__(self, folder, arguments=(), vxi11=True):
        self.log = os.path.join(folder, "chip.log")
        env = dict(os.environ)
        for n in range(1, 5):
            env["TIRVO_COM%d" % n] = "sim:" + self.log
        env.pop("DDS_CLOCK", None)
        # What it tells, on standard error, is read without a buffer of Python's, so that a line
        # that came with the one before it is not left waiting there while select waits for more.
        self.process = subprocess.Popen([DDSCTL, "serve", "--listen", "127.0.0.1:0", *arguments], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, bufsize=0)
        self.lines = []
        self.unfinished = b""  # read, not yet a whole line
        self.raw_port = int(RAW_STARTED.search(self.wait_for_line("serving SCPI")).group(2))
        self.core_port = int(VXI11_STARTED.search(self.wait_for_line("serving VXI-11")).group(1)) if vxi11 else None
        self.words_seen = 0

    def read_some(self, seconds):
        """Takes what comes on standard error within `seconds` into `lines`; whether anything came."""
        if self.process.stderr.closed:
            return False
        ready, _, _ = select.select([self.process.stderr], [], [], max(seconds, 0))
        data = os.read(self.process.stderr.fileno(), 65536) if ready else b""
        if ready and not data:
            self.process.stderr.close()
        *whole, self.unfinished = (self.unfinished + data).split(b"\n")
        self.lines += [line.decode() for line in whole]
        return bool(data)

    def wait_for_line(self, text, seconds=20):
        deadline = time.monotonic() + seconds
        while not any(text in line for line in self.lines):
            if time.monotonic() > deadline or self.process.stderr.closed:
                raise AssertionError("ddsctl did not write %r: %r" % (text, self.lines))
            self.read_some(deadline - time.monotonic())
        return next(line for line in self.lines if text in line)

    def error_lines(self):
        """Every line it has written on standard error so far."""
        while self.read_some(0):
            pass
        return self.lines

    def processor_seconds(self):
        """The processor time the server has used, from /proc (user and system)."""
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def words(self):
        words = []
        with open(self.log) as log:
            for line in log:
                at = line.find(" 0x")
                if at >= 0:
                    words.append(int(line[at + 3:at + 7], 16))
        return words

    def new_words(self):
        words = self.words()
        new, self.words_seen = words[self.words_seen:], len(words)
        return new

    def stop(self, signal_number=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise AssertionError("ddsctl did not end on signal %d" % signal_number)
        while not self.process.stderr.closed:
            self.read_some(5)
        return self.process.returncode


def core_client():
    from pyvisa_py.protocols import vxi11
    return vxi11.CoreClient("127.0.0.1")


class Link:
    """One link of PyVISA-py's VXI-11 core client: a connection of its own and a link on it."""

    def __init__(self, lock=False, lock_timeout=0):
        self.client = core_client()
        self.error, self.id, self.abort_port, self.most = self.client.create_link(1, lock, lock_timeout, "inst0")

    def write(self, text, flags=END, lock_timeout=0, io_timeout=2000):
        return self.client.device_write(self.id, io_timeout, lock_timeout, flags, text.encode())[0]

    def read(self, io_timeout=2000, size=1024, flags=0, term_char=0, lock_timeout=0):
        error, reason, data = self.client.device_read(self.id, size, io_timeout, lock_timeout, flags, term_char)
        return error, reason, bytes(data)

    def ask(self, text, io_timeout=2000):
        """The whole answer, read in as many pieces as it takes."""
        self.assert_no_error(self.write(text))
        answer = b""
        reason = 0
        while not reason & REASON_END:
            error, reason, data = self.read(io_timeout=io_timeout)
            self.assert_no_error(error)
            answer += data
        return answer.decode().rstrip("\n")

    @staticmethod
    def assert_no_error(error):
        if error != 0:
            raise AssertionError("the call's error is %d" % error)

    def close(self):
        try:
            self.client.destroy_link(self.id)
        finally:
            self.client.close()


def pyvisa_session(action):
    """Runs `action` on a VISA session of TCPIP0::127.0.0.1::INSTR, no termination set."""
    import pyvisa
    manager = pyvisa.ResourceManager("@py")
    try:
        instrument = manager.open_resource("TCPIP0::127.0.0.1::INSTR", timeout=5000)
        try:
            return action(instrument)
        finally:
            instrument.close()
    finally:
        manager.close()


def rpc_call(xid, procedure, arguments=b"", program=CORE_PROGRAM, version=1):
    """A call record as the ONC RPC wire has it, credentials and verifier empty."""
    body = struct.pack(">IIIIIIIIII", xid, 0, 2, program, version, procedure, 0, 0, 0, 0) + arguments
    return struct.pack(">I", 0x80000000 | len(body)) + body


def read_record(connection, seconds=5):
    """One reply record, or None where the server closed the connection."""
    connection.settimeout(seconds)
    data = b""
    try:
        while len(data) < 4 or len(data) < 4 + (struct.unpack(">I", data[:4])[0] & 0x7FFFFFFF):
            chunk = connection.recv(65536)
            if not chunk:
                return None
            data += chunk
    except ConnectionResetError:
        return None
    return data[4:]


class DoorTest(unittest.TestCase):
    arguments = ()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="dds-vxi11-")
        self.portmapper = Portmapper()
        self.server = Server(self.folder, self.arguments)
        self.links = []

    def tearDown(self):
        for link in self.links:
            try:
                link.client.close()
            except OSError:
                pass
        # Ended by the signal as it should be: under the sanitizers a leak or a fault changes this.
        ended = self.server.stop()
        self.portmapper.stop()
        shutil.rmtree(self.folder)
        self.assertEqual(ended, 128 + signal.SIGTERM, self.server.error_lines())

    def link(self, **arguments):
        link = Link(**arguments)
        self.links.append(link)
        self.assertEqual(link.error, 0)
        return link

    def raw_connection(self):
        connection = socket.create_connection(("127.0.0.1", self.server.core_port), timeout=5)
        self.addCleanup(connection.close)
        return connection


class Clients(DoorTest):
    def test_lxi_scpi_asks_the_identity_over_vxi11(self):
        out = subprocess.run(["lxi", "scpi", "-a", "127.0.0.1", "*IDN?"], capture_output=True, text=True, timeout=20)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertTrue(out.stdout.startswith(IDENTITY), out.stdout)

    def test_lxi_discover_finds_the_server_by_the_portmappers_broadcast(self):
        out = subprocess.run(["lxi", "discover", "-t", "2"], capture_output=True, text=True, timeout=20).stdout
        self.assertIn('Found "%s' % IDENTITY, out)
        self.assertIn("on address 127.0.0.1", out)

    def test_pyvisa_with_no_termination_sets_and_reads_the_frequency(self):
        self.server.new_words()
        answer = pyvisa_session(lambda instrument: (instrument.write("FREQ 1 MHZ"), instrument.query("FREQ?"))[1])
        self.assertEqual(answer, actual_hertz(1000) + "\n")
        self.assertEqual(switched_to(self.server.new_words()), [tuning_word(1000, "50000")])

    def test_a_read_honours_its_request_size_and_term_char(self):
        link = self.link()
        link.assert_no_error(link.write("*IDN?"))
        parts = [link.read(size=4), link.read(size=100, flags=TERM_CHAR_SET, term_char=ord(",")), link.read()]
        self.assertEqual([(error, reason) for error, reason, _ in parts], [(0, 1), (0, 2), (0, REASON_END)])
        self.assertEqual(parts[0][2] + parts[1][2], b"DDS,DDS signal generator module,")
        self.assertEqual(b"".join(part for _, _, part in parts).decode(), pyvisa_identity() + "\n")
        # A message written in pieces runs once its END comes; a read with nothing to come times out.
        link.assert_no_error(link.write("FREQ", flags=0))
        link.assert_no_error(link.write("? MAX", flags=END))
        self.assertEqual(link.read()[2].decode().rstrip("\n"), link.ask("FREQ? MAX"))
        self.assertEqual(link.read(io_timeout=200)[0], 15)


def pyvisa_identity():
    return pyvisa_session(lambda instrument: instrument.query("*IDN?")).rstrip("\n")


class Links(DoorTest):
    def test_two_links_at_once_each_with_its_own_errors_and_a_waiting_read_holds_up_neither(self):
        first, second = self.link(), self.link()
        first.assert_no_error(first.write("NOT:A:COMMAND"))
        # The first link's read waits for an answer that never comes: the second is served meanwhile.
        waited = {}

        def wait_in_vain():
            started = time.monotonic()
            waited["error"] = first.read(io_timeout=3000)[0]
            waited["seconds"] = time.monotonic() - started
        used_before = self.server.processor_seconds()
        reader = threading.Thread(target=wait_in_vain)
        reader.start()
        time.sleep(0.2)
        self.assertEqual(second.ask("SYST:ERR?"), '0,"No error"')
        self.assertTrue(reader.is_alive())
        reader.join(10)
        self.assertEqual(waited["error"], 15)
        self.assertGreaterEqual(waited["seconds"], 3.0)
        # The door slept while the read waited: it did not poll round and round.
        self.assertLess(self.server.processor_seconds() - used_before, waited["seconds"] / 4)
        self.assertEqual(first.ask("SYST:ERR?"), '-113,"Undefined header"')
        # Both see the one instrument.
        self.assertEqual(first.ask("FREQ 2kHz;*OPC?"), "1")
        self.assertEqual(second.ask("FREQ?"), actual_hertz(2))
        # The raw socket is the other door to the same instrument.
        with socket.create_connection(("127.0.0.1", self.server.raw_port), timeout=5) as raw:
            raw.sendall(b"FREQ?\n")
            self.assertEqual(raw.makefile().readline().strip(), actual_hertz(2))

    def test_a_lock_held_by_one_link_is_waited_for_by_another_within_its_lock_timeout(self):
        holder, other = self.link(), self.link()
        self.assertEqual(holder.client.device_lock(holder.id, 0, 0), 0)
        # Without waiting, refused at once; waiting 0.3 s, refused once that is over.
        self.assertEqual(other.write("FREQ 3kHz", flags=END), 11)
        started = time.monotonic()
        self.assertEqual(other.write("FREQ 3kHz", flags=END | WAIT_LOCK, lock_timeout=300), 11)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)
        self.assertEqual(other.client.device_lock(other.id, 0, 0), 11)
        self.assertEqual(other.client.device_unlock(other.id), 12)
        # A write that waits up to 4 s goes through once the holder unlocks.
        outcome = {}
        writer = threading.Thread(target=lambda: outcome.update(
            error=other.write("FREQ 3kHz", flags=END | WAIT_LOCK, lock_timeout=4000)))
        writer.start()
        time.sleep(0.3)
        self.assertTrue(writer.is_alive())
        self.assertEqual(holder.ask("FREQ?"), actual_hertz(100))
        self.assertEqual(holder.client.device_unlock(holder.id), 0)
        writer.join(10)
        self.assertEqual(outcome["error"], 0)
        self.assertEqual(other.ask("*OPC?;FREQ?"), "1;" + actual_hertz(3))
        # A lock asked for with create_link; a link that goes takes its lock with it.
        locked = Link(lock=True, lock_timeout=1000)
        self.assertEqual(locked.error, 0)
        self.assertEqual(other.client.device_lock(other.id, 0, 0), 11)
        locked.client.close()
        self.assertEqual(other.client.device_lock(other.id, WAIT_LOCK, 3000), 0)

    def test_device_clear_during_a_sweep_ends_it_and_empties_the_link(self):
        sweeper, other = self.link(), self.link()
        self.server.new_words()
        sweeper.assert_no_error(sweeper.write(
            "FREQ:STAR 1kHz;STOP 100kHz;:SWE:POIN 100;DWEL 0.1;:FREQ:MODE SWE;:INIT;*OPC?;:NOT:A:COMMAND"))
        wait_until(lambda: select_words(self.server.words()[self.server.words_seen:]) >= 3, 10, "three steps")
        self.assertEqual(sweeper.client.device_clear(sweeper.id, 0, 0, 2000), 0)
        # The *OPC? that waited for the sweep, and the errors, are gone; the sweep has ended at its
        # step in progress, and FREQ? after the clear tells that one.
        self.assertEqual(sweeper.read(io_timeout=300)[0], 15)
        frequency, errors = sweeper.ask("FREQ?;:SYST:ERR?").split(";")
        self.assertEqual(errors, '0,"No error"')
        switched = switched_to(self.server.new_words())
        self.assertLess(len(switched), 100)
        self.assertEqual(frequency, hertz_of_word(switched[-1]))
        time.sleep(0.3)
        self.assertEqual(self.server.new_words(), [])
        self.assertEqual(other.ask("INIT:CONT?;:FREQ?"), "0;" + frequency)
        self.assertEqual(sweeper.ask("SWE:POIN 2;DWEL 0;:INIT;*OPC?"), "1")

    def test_device_abort_on_the_abort_channel_ends_a_waiting_read(self):
        link = self.link()
        outcome = {}

        def wait():
            started = time.monotonic()
            outcome["error"] = link.read(io_timeout=4000)[0]
            outcome["seconds"] = time.monotonic() - started
        reader = threading.Thread(target=wait)
        reader.start()
        time.sleep(0.2)
        with socket.create_connection(("127.0.0.1", link.abort_port), timeout=5) as abort:
            abort.sendall(rpc_call(1, 1, struct.pack(">i", link.id), program=0x0607B0))
            self.assertEqual(struct.unpack(">II", read_record(abort)[20:28]), (0, 0))
            abort.sendall(rpc_call(2, 1, struct.pack(">i", 12345), program=0x0607B0))
            self.assertEqual(struct.unpack(">II", read_record(abort)[20:28]), (0, 4))
        reader.join(10)
        self.assertEqual(outcome["error"], 23)
        self.assertLess(outcome["seconds"], 4)
        self.assertTrue(link.ask("*IDN?").startswith(IDENTITY))

    def test_writes_faster_than_their_lines_run_wait_for_room_and_all_run_in_order(self):
        link = self.link()
        self.server.new_words()
        # More than the 64 lines a link may have waiting: the later writes wait for room.
        frequencies = [1 + k / 1000 for k in range(70)]  # kHz, each a new step
        for kilohertz in frequencies:
            self.assertEqual(link.write("FREQ %r kHz" % kilohertz, io_timeout=10000), 0)
        self.assertEqual(link.ask("*OPC?", io_timeout=10000), "1")
        self.assertEqual(switched_to(self.server.new_words()), [tuning_word(f, "50000") for f in frequencies])

    def test_the_status_byte_tells_an_answer_and_errors_waiting(self):
        link = self.link()
        status = lambda: link.client.device_read_stb(link.id, 0, 0, 1000)
        self.assertEqual(status(), (0, 0))
        link.assert_no_error(link.write("NOT:A:COMMAND;*IDN?"))
        wait_until(lambda: status() == (0, 0x14), 5, "the answer and the error told")
        link.read()
        self.assertEqual(status(), (0, 0x04))


class BadInput(DoorTest):
    """Each bad call gets the protocol's refusal or its connection closed; a link made first is
    served after every one."""

    def setUp(self):
        super().setUp()
        self.bystander = self.link()

    def assert_bystander_served(self):
        self.assertTrue(self.bystander.ask("*IDN?").startswith(IDENTITY))

    def test_refused_and_closed(self):
        unknown_procedure = struct.unpack(">IIIIII", read_record_of(self, rpc_call(7, 99))[:24])
        self.assertEqual(unknown_procedure[0], 7)
        self.assertEqual(unknown_procedure[5], 3)  # PROC_UNAVAIL
        garbage_arguments = read_record_of(self, rpc_call(8, 11, b"\xff" * 7))
        self.assertEqual(struct.unpack(">I", garbage_arguments[20:24])[0], 4)  # GARBAGE_ARGS
        # No interrupt channel: create_intr_chan is refused with the protocol's "not supported".
        interrupt = read_record_of(self, rpc_call(12, 25, struct.pack(">IIIII", 0x7F000001, 1, 0x0607B1, 1, 0)))
        self.assertEqual(struct.unpack(">II", interrupt[20:28]), (0, 8))
        cases = [
            ("garbage bytes", b"\x80\x00\x00\x10" + os.urandom(16)),
            ("a record marker claiming 2 GB", b"\xff\xff\xff\xff" + b"\x00" * 64),
            ("not a call", b"\x80\x00\x00\x08" + b"\x00\x00\x00\x01\x00\x00\x00\x01"),
        ]
        for what, data in cases:
            with self.subTest(what):
                connection = self.raw_connection()
                connection.sendall(data)
                reply = read_record(connection)
                if reply is not None:
                    # A call it could read enough of to answer is answered with a refusal.
                    self.assertNotEqual(struct.unpack(">I", reply[8:12])[0], 0, reply)
                self.assert_bystander_served()

    def test_a_call_cut_short_holds_up_no_one(self):
        connection = self.raw_connection()
        call = rpc_call(9, 11, struct.pack(">IIIII", self.bystander.id, 1000, 0, END, 5) + b"*IDN?\x00\x00\x00")
        connection.sendall(call[:30])
        self.assert_bystander_served()
        # Its rest makes it whole.
        connection.sendall(call[30:])
        reply = read_record(connection)
        self.assertEqual(struct.unpack(">II", reply[24:32]), (0, 5))

    def test_links_never_made_and_writes_too_large(self):
        link = self.link()
        cases = [
            ("write", lambda: link.client.device_write(12345, 1000, 0, END, b"*IDN?")[0], 4),
            ("read", lambda: link.client.device_read(12345, 100, 1000, 0, 0, 0)[0], 4),
            ("clear", lambda: link.client.device_clear(12345, 0, 0, 1000), 4),
            ("lock", lambda: link.client.device_lock(12345, 0, 0), 4),
            ("destroy", lambda: link.client.destroy_link(12345), 4),
            ("a write beyond maxRecvSize", lambda: link.client.device_write(link.id, 1000, 0, END,
                                                                             b"*" * (link.most + 1))[0], 5),
            ("trigger: the module has none", lambda: link.client.device_trigger(link.id, 0, 0, 1000), 8),
        ]
        self.assertEqual(link.most, MOST_WRITE)
        for what, call, error in cases:
            with self.subTest(what):
                self.assertEqual(call(), error)
        self.assertEqual(link.ask("SYST:ERR?"), '0,"No error"')
        # A record far beyond the largest write closes its connection.
        connection = self.raw_connection()
        try:
            connection.sendall(rpc_call(10, 11, struct.pack(">IIIII", link.id, 1000, 0, END, 1 << 20) + b"*" * (1 << 20)))
        except (BrokenPipeError, ConnectionResetError):
            pass  # closed while it was being sent
        self.assertIsNone(read_record(connection))
        self.assert_bystander_served()

    def test_a_flood_of_queries_never_read_holds_up_only_its_sender(self):
        flooder = self.link()
        flooder.assert_no_error(flooder.write("LIST:FREQ " + ",".join("%d" % (1000 + k) for k in range(1000))))
        answer = len(flooder.ask("LIST:FREQ?")) + 1
        # Its answers pile up to 1 MiB; then its writes wait for them to be read, and time out.
        writes, error = 0, 0
        while error == 0 and writes < 2 * (1 << 20) // answer:
            error = flooder.write("LIST:FREQ?", io_timeout=300)
            writes += 1
        self.assertEqual(error, 15)
        self.assertGreaterEqual(writes, (1 << 20) // answer)
        self.assert_bystander_served()
        # Once it reads, it is served again.
        while flooder.read(io_timeout=200, size=1 << 16)[0] == 0:
            pass
        self.assertEqual(flooder.ask("SYST:ERR?"), '0,"No error"')

    def test_a_client_gone_mid_read_takes_its_links_and_its_lock_with_it(self):
        gone = self.link()
        self.assertEqual(gone.client.device_lock(gone.id, 0, 0), 0)
        connection = self.raw_connection()
        connection.sendall(rpc_call(11, 12, struct.pack(">IIIIIi", gone.id, 100, 10000, 0, 0, 0)))
        time.sleep(0.2)
        connection.close()
        gone.client.close()
        self.assertEqual(self.bystander.client.device_lock(self.bystander.id, WAIT_LOCK, 3000), 0)
        self.assert_bystander_served()


def read_record_of(test, data):
    connection = test.raw_connection()
    connection.sendall(data)
    reply = read_record(connection)
    test.assertIsNotNone(reply)
    return reply


class Portmapping(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="dds-vxi11-")
        self.addCleanup(shutil.rmtree, self.folder)

    def test_registered_while_it_serves_and_withdrawn_at_each_end(self):
        portmapper = Portmapper()
        self.addCleanup(portmapper.stop)
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal_number):
                server = Server(self.folder)
                self.assertEqual(registered(), [(1, "tcp", server.core_port)])
                self.assertEqual(server.stop(signal_number), 128 + signal_number, server.error_lines())
                self.assertEqual(registered(), [])

    def test_without_a_portmapper_the_raw_socket_serves_and_one_line_says_why(self):
        server = Server(self.folder, vxi11=False)
        try:
            with socket.create_connection(("127.0.0.1", server.raw_port), timeout=5) as raw:
                raw.sendall(b"*IDN?\n")
                self.assertTrue(raw.makefile().readline().startswith(IDENTITY))
            said = [line for line in server.error_lines() if "portmapper" in line]
            self.assertEqual(len(said), 1, server.error_lines())
            self.assertIn("rpcbind", said[0])
            self.assertFalse(any("serving VXI-11" in line for line in server.error_lines()))
        finally:
            self.assertEqual(server.stop(), 128 + signal.SIGTERM, server.error_lines())

    def test_no_vxi11_leaves_the_door_out(self):
        portmapper = Portmapper()
        self.addCleanup(portmapper.stop)
        server = Server(self.folder, ["--no-vxi11"], vxi11=False)
        try:
            time.sleep(0.3)
            self.assertEqual(registered(), [])
            self.assertEqual([line for line in server.error_lines() if "portmapper" in line], [])
        finally:
            server.stop()


def on_a_link_of_its_own(text, query=False):
    """As the oscilloscope sends it: a link (a VISA session) for each message."""
    return pyvisa_session(lambda instrument: instrument.query(text) if query else instrument.write(text))


class ResponseRun(DoorTest):
    arguments = ("--bode",)

    def words_become(self, switched, switches):
        """Waits until the words since the last look are the steps to the tuning words `switched`
        and the output switch's words `switches`: the oscilloscope ends each link as soon as its
        write is taken, before the words go out."""
        seen = []

        def decoded():
            words = self.server.words()[self.server.words_seen:]
            steps = [word for word in words if word not in (ON, OFF)]
            try:
                seen[:] = [(switched_to(steps), [word for word in words if word in (ON, OFF)])]
            except IndexError:
                return False  # a load still going out
            return seen[0] == (switched, switches)
        try:
            wait_until(decoded, 10, "the words")
        except AssertionError:
            pass  # told by the comparison below, with what went out
        self.server.new_words()
        self.assertEqual(seen[0] if seen else None, (switched, switches))

    def test_one_run_as_the_oscilloscope_sends_it(self):
        self.server.new_words()
        self.assertTrue(on_a_link_of_its_own("IDN-SGLT-PRI?", query=True).startswith("IDN-SGLT-PRI "))
        on_a_link_of_its_own("C1:OUTP LOAD,50;BSWV WVTP,SINE,PHSE,0,FRQ,15000,AMP,2,OFST,0;OUTP ON")
        self.words_become([tuning_word(15, "50000")], [ON])
        self.assertEqual(on_a_link_of_its_own("C1:BSWV?", query=True),
                         "C1:BSWV WVTP,SINE,FRQ,15000HZ,AMP,2V,OFST,0V,PHSE,0\n")
        steps = [10, 20, 50, 100, 1000]
        for hertz in steps:
            on_a_link_of_its_own("C1:BSWV FRQ,%d" % hertz)
        self.words_become([tuning_word(hertz / 1000, "50000") for hertz in steps], [])
        # The phase acts as PHASe does (the run's PHSE,0 above sent nothing: the output had it).
        on_a_link_of_its_own("C1:BSWV PHSE,90")
        wait_until(lambda: phases_at_output(open(self.server.log).read())[-1:] == ["90.000"], 10, "the phase")
        self.server.new_words()
        self.assertEqual(on_a_link_of_its_own("C1:BSWV?", query=True),
                         "C1:BSWV WVTP,SINE,FRQ,1000HZ,AMP,2V,OFST,0V,PHSE,90\n")
        on_a_link_of_its_own("C1:OUTP OFF")
        self.words_become([], [OFF])
        self.assertEqual(on_a_link_of_its_own("SYST:ERR?", query=True), '0,"No error"\n')
        told = [line for line in self.server.error_lines() if "amplitude and offset" in line]
        self.assertEqual(len(told), 1, self.server.error_lines())

    def test_what_the_subset_refuses(self):
        link = self.link()
        self.server.new_words()
        cases = [
            ("C1:BSWV WVTP,SQUARE", '-224,"Illegal parameter value"'),
            ("C1:BSWV FRQ", '-109,"Missing parameter"'),
            ("C1:BSWV FRQ,1e12", '-222,"Data out of range"'),
            ("C1:BSWV FRQ,ten", '-102,"Syntax error"'),
            ("C1:BSWV DUTY,50", '-224,"Illegal parameter value"'),
            ("C1:OUTP LOAD", '-109,"Missing parameter"'),
            ("C1:OUTP BLINK", '-224,"Illegal parameter value"'),
            ("C2:OUTP ON", '-114,"Header suffix out of range"'),
        ]
        for line, error in cases:
            with self.subTest(line):
                self.assertEqual(link.ask(line + ";:SYST:ERR?"), error)
        # Refused before anything was sent.
        self.assertEqual(self.server.new_words(), [])


class WithoutResponseRun(DoorTest):
    def test_the_subset_is_not_served_unasked(self):
        link = self.link()
        self.assertEqual(link.ask("C1:BSWV FRQ,10;:SYST:ERR?"), '-113,"Undefined header"')
        link.assert_no_error(link.write("IDN-SGLT-PRI?"))
        self.assertEqual(link.read(io_timeout=300)[0], 15)


def main():
    global DDSCTL
    DDSCTL = os.path.abspath(sys.argv[1])
    if os.environ.get("DDS_TEST_IN_NAMESPACE") != "1":
        if shutil.which("rpcbind") is None and not os.path.exists("/usr/sbin/rpcbind"):
            print("skipped: rpcbind is not installed (scripts/packages-test.txt has it)")
            sys.exit(SKIPPED)
        probe = subprocess.run([*NAMESPACES, "true"], capture_output=True, text=True, timeout=10)
        if probe.returncode != 0:
            print("skipped: this machine cannot make network namespaces (%s: %s)" %
                  (" ".join(NAMESPACES), probe.stderr.strip()))
            sys.exit(SKIPPED)
        env = dict(os.environ, DDS_TEST_IN_NAMESPACE="1", PATH=os.environ.get("PATH", "") + ":/usr/sbin:/sbin")
        sys.exit(subprocess.run([*NAMESPACES, sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
                                env=env).returncode)
    make_network()
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)


if __name__ == "__main__":
    main()
