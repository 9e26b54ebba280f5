#!/usr/bin/python3
"""ddsctl serve as lab software sees it: PyVISA with its pure-Python backend, and raw sockets for
several clients, broken lines, garbage and floods. The server runs on the virtual synthesizer,
whose log tells each word the chip took, listens on loopback on a port the system chooses, and is
ended by a signal. The words each command must send are worked out here from the chip's command
set, with exact fractions.

usage: scpi_server_test.py DDSCTL [unittest arguments]"""

import math
import os
import random
import re
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from fractions import Fraction

DDSCTL = None
STARTED = re.compile(r"serving SCPI for (COM\d) on 127\.0\.0\.1:(\d+)")


def tuning_word(kilohertz, clock_khz):
    return math.floor(Fraction(kilohertz) / Fraction(clock_khz) * 2**32)


def load_words(kilohertz, clock_khz="50000"):
    """The four words that load frequency register 0, then sync and source select cleared."""
    word = tuning_word(kilohertz, clock_khz)
    data = [word & 0xFF, word >> 8 & 0xFF, word >> 16 & 0xFF, word >> 24 & 0xFF]
    return [0x3000 + data[0], 0x2100 + data[1], 0x3200 + data[2], 0x2300 + data[3], 0x8000]


def actual_hertz(kilohertz, clock_khz="50000"):
    made = tuning_word(kilohertz, clock_khz) * Fraction(clock_khz) / 2**32 * 1000
    return "%.9E" % float(made)


OFF, ON = 0xF000, 0xC000


def start_up_words(clock_khz="50000"):
    """InitSynthesizer of 100 kHz: reset, the load, run."""
    return [0xF800] + load_words(100, clock_khz) + [ON]


class Server:
    """ddsctl serve on a virtual synthesizer; always ended, by a signal or killed."""

    def __init__(self, folder, environment=None, arguments=()):
        self.log = os.path.join(folder, "chip.log")
        env = dict(os.environ)
        for n in range(1, 5):
            env["TIRVO_COM%d" % n] = "sim:" + self.log
        env.pop("DDS_CLOCK", None)
        env.update(environment or {})
        self.process = subprocess.Popen([DDSCTL, *arguments, "serve", "--listen", "127.0.0.1:0"], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stdout], [], [], 20)
        line = self.process.stdout.readline().decode() if ready else ""
        found = STARTED.search(line)
        if not found:
            self.process.kill()
            raise AssertionError("the server did not start: %r %r" % (line, self.process.stderr.read()))
        self.port = int(found.group(2))
        self.words_seen = 0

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
        return self.process.returncode

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


class Client:
    """A raw connection that reads answers line by line, each within a few seconds."""

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.buffer = b""

    def send(self, data):
        self.socket.sendall(data if isinstance(data, bytes) else data.encode() + b"\n")

    def answer(self):
        while b"\n" not in self.buffer:
            piece = self.socket.recv(65536)
            if not piece:
                raise AssertionError("the server closed the connection")
            self.buffer += piece
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()

    def ask(self, line):
        self.send(line)
        return self.answer()

    def ended(self):
        """True once the server has closed the connection (whatever it still sent is read)."""
        try:
            while True:
                piece = self.socket.recv(65536)
                if not piece:
                    return True
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False

    def close(self):
        self.socket.close()


class ServerTest(unittest.TestCase):
    environment = None
    clock_khz = "50000"

    def setUp(self):
        # Cleanups, not tearDown: they run when setUp fails too, so no server is left behind.
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.server = Server(self.folder.name, self.environment)
        self.addCleanup(self.server.close)
        self.clients = []
        self.addCleanup(lambda: [client.close() for client in self.clients])
        self.assertEqual(self.server.new_words(), start_up_words(self.clock_khz))

    def connect(self):
        client = Client(self.server.port)
        self.clients.append(client)
        return client


# Each command, the answer it must give (None: it is written, not asked) and the words it must send.
PYVISA_TABLE = [
    ("*IDN?", re.compile(r"DDS,DDS signal generator module,0,\d+\.\d+"), []),
    ("FREQ 1MHZ", None, load_words(1000)),
    ("FREQ?", actual_hertz(1000), []),
    ("SOUR:FREQ:CW 2.5 kHz", None, load_words(2.5)),
    ("source:frequency:fixed 1500000", None, load_words(1500)),
    (":FREQ 0.0015 GHZ;:FREQ?", actual_hertz(1500), load_words(1500)),
    ("FREQ 3 MAHZ", None, load_words(3000)),
    # Lab software for one-channel generators names the channel: 1.
    ("SOURce1:FREQuency:CW 7MHZ", None, load_words(7000)),
    ("OUTPut1 OFF", None, [OFF]),
    ("OUTPut1:STATe ON", None, [ON]),
    ("SOUR2:FREQ 1;SYST:ERR?", '-114,"Header suffix out of range"', []),
    ("OUTP OFF", None, [OFF]),
    ("OUTP?", "0", []),
    ("FREQ 10 MHZ", None, load_words(10000)),  # loaded while off: no control word
    ("OUTP:STAT ON", None, [ON]),
    ("OUTPut:STATe?", "1", []),
    ("FREQ 30MHZ", None, []),  # refused: nothing sent
    ("SYST:ERR?", '-222,"Data out of range"', []),
    ("FREQ -1", None, []),
    ("BOGUS 1", None, []),
    ("FREQ", None, []),
    ("SYST:ERR?;SYST:ERR:NEXT?;SYST:ERR?", '-222,"Data out of range";-113,"Undefined header";-109,"Missing parameter"', []),
    ("SYST:ERR?", '0,"No error"', []),
    ("OUTP 0", None, [OFF]),
    ("*RST", None, load_words(100) + [ON]),
    ("FREQ? MAX", actual_hertz(Fraction(2**31 - 1) * 50000 / 2**32), []),
    ("FREQ MAX", None, load_words(Fraction(2**31 - 1) * 50000 / 2**32)),
    ("FREQ MIN", None, load_words(0)),
    ("FREQ DEF", None, load_words(100)),
    ("*CLS;*ESR?", "0", []),
    ("SYST:VERS?", "1999.0", []),
]


class PyVisaSession(ServerTest):
    def test_each_command_answers_and_sends_its_words(self):
        import pyvisa
        manager = pyvisa.ResourceManager("@py")
        instrument = manager.open_resource("TCPIP0::127.0.0.1::%d::SOCKET" % self.server.port,
                                           read_termination="\n", write_termination="\n", timeout=5000)
        try:
            for command, answer, words in PYVISA_TABLE:
                with self.subTest(command=command):
                    if answer is None:
                        instrument.write(command)
                    else:
                        got = instrument.query(command)
                        if isinstance(answer, str):
                            self.assertEqual(got, answer)
                        else:
                            self.assertRegex(got, answer)
                    # Every word asked for so far is on the lines once *OPC? answers.
                    self.assertEqual(instrument.query("*OPC?"), "1")
                    self.assertEqual(self.server.new_words(), words)
        finally:
            instrument.close()
            manager.close()
        self.assertEqual(self.server.stop(), 143)


class OnTheModulesClock(ServerTest):
    environment = {"DDS_CLOCK": "-16ppm"}
    clock_khz = "49999.2"

    def test_the_words_and_the_answers_follow_the_clock(self):
        client = self.connect()
        self.assertEqual(client.ask("FREQ 10MHZ;FREQ?"), actual_hertz(10000, "49999.2"))
        self.assertEqual(self.server.new_words(), load_words(10000, "49999.2"))
        self.assertEqual(client.ask("FREQ 24999.6KHZ;SYST:ERR?"), '-222,"Data out of range"')
        self.assertEqual(self.server.new_words(), [])


class SeveralClients(ServerTest):
    def test_five_clients_at_once_in_the_order_their_commands_arrive_each_with_its_own_errors(self):
        clients = [self.connect() for _ in range(5)]
        sent = []
        for round_number in range(3):
            for k, client in enumerate(clients):
                kilohertz = 1 + k + 10 * round_number
                self.assertEqual(client.ask("FREQ %dKHZ;*OPC?" % kilohertz), "1")
                sent.append(kilohertz)
        expected = []
        for kilohertz in sent:
            expected += load_words(kilohertz)
        self.assertEqual(self.server.new_words(), expected)
        clients[0].send("BOGUS")
        self.assertEqual(clients[1].ask("SYST:ERR?"), '0,"No error"')
        self.assertEqual(clients[0].ask("SYST:ERR?"), '-113,"Undefined header"')
        # They share the one generator.
        self.assertEqual(clients[4].ask("FREQ?"), actual_hertz(25))

    def test_the_17th_connection_is_closed_at_once_and_the_first_16_still_answer(self):
        clients = [self.connect() for _ in range(16)]
        for client in clients:
            self.assertEqual(client.ask("*IDN?")[:4], "DDS,")
        extra = self.connect()
        extra.socket.settimeout(5)
        extra.send("*IDN?")
        self.assertTrue(extra.ended())
        for client in clients:
            self.assertEqual(client.ask("*IDN?")[:4], "DDS,")
        # A place set free is taken again.
        clients[0].close()
        self.clients.remove(clients[0])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            late = self.connect()
            late.socket.settimeout(2)
            try:
                if late.ask("*IDN?")[:4] == "DDS,":
                    break
            except (AssertionError, OSError):
                pass
            time.sleep(0.05)
        else:
            self.fail("no place was set free")

    def test_lines_sent_at_once_by_several_clients_all_run(self):
        clients = [self.connect() for _ in range(4)]
        for k, client in enumerate(clients):
            client.send("".join("FREQ %dHZ\n" % (1000 * k + n) for n in range(1, 6)).encode() + b"*OPC?\n")
        for client in clients:
            self.assertEqual(client.answer(), "1")
        words = self.server.new_words()
        self.assertEqual(len(words), 4 * 5 * 5)
        # Each client's lines run in its order.
        for k in range(4):
            loads = [words[i:i + 5] for i in range(0, len(words), 5)]
            own = [load for load in loads if load in [load_words(Fraction(1000 * k + n, 1000)) for n in range(1, 6)]]
            self.assertEqual(own, [load_words(Fraction(1000 * k + n, 1000)) for n in range(1, 6)])

    def test_a_client_that_goes_mid_line_or_mid_command_takes_nothing_from_the_others(self):
        other = self.connect()
        mid_line = self.connect()
        mid_line.send(b"FREQ 5KH")
        mid_line.close()
        self.clients.remove(mid_line)
        mid_command = self.connect()
        mid_command.send("FREQ 9KHZ;*OPC?")
        mid_command.socket.shutdown(socket.SHUT_RDWR)
        mid_command.close()
        self.clients.remove(mid_command)
        # The complete line still runs; the broken one never does.
        deadline = time.monotonic() + 10
        while len(self.server.words()) < self.server.words_seen + 5 and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual(other.ask("FREQ 7KHZ;*OPC?"), "1")
        self.assertEqual(self.server.new_words(), load_words(9) + load_words(7))
        self.assertEqual(other.ask("SYST:ERR?"), '0,"No error"')


def load_seconds(client, count=3):
    """The longest of a few round trips that each load a frequency: one load on this machine now."""
    seconds = []
    for n in range(count):
        start = time.monotonic()
        if client.ask("FREQ %dHZ;*OPC?" % (4321 + n)) != "1":
            raise AssertionError("the load did not answer")
        seconds.append(time.monotonic() - start)
    return max(seconds)


class Turns(ServerTest):
    """Clients take turns, one line each: a client that floods holds up nobody but itself."""

    def test_another_clients_lines_wait_at_most_for_the_load_in_progress(self):
        flooder, other = self.connect(), self.connect()
        load = load_seconds(other)
        self.server.new_words()
        flooder.send("".join("FREQ %dHZ\n" % (1000 + n) for n in range(100)).encode() + b"*OPC?\n")
        # Once the flood's loads have begun.
        deadline = time.monotonic() + 10
        while len(self.server.words()) < self.server.words_seen + 5 and time.monotonic() < deadline:
            time.sleep(0.005)
        start = time.monotonic()
        self.assertEqual(other.ask("*IDN?")[:4], "DDS,")
        identity = time.monotonic() - start
        start = time.monotonic()
        self.assertEqual(other.ask("FREQ 9KHZ;*OPC?"), "1")
        frequency = time.monotonic() - start
        # A query needs no port: it is not behind the load in progress; a load is behind it alone.
        self.assertLess(identity, load, "*IDN? waited %.3f s, a load takes %.3f s" % (identity, load))
        self.assertLess(frequency, 3 * load, "FREQ waited %.3f s, a load takes %.3f s" % (frequency, load))
        self.assertEqual(flooder.answer(), "1")
        words = self.server.new_words()
        loads = [tuple(words[k:k + 5]) for k in range(0, len(words), 5)]
        self.assertEqual(len(loads), 101)
        # The other's load went out among the flood's first, and the flood's in their order.
        self.assertLess(loads.index(tuple(load_words(9))), 5)
        loads.remove(tuple(load_words(9)))
        self.assertEqual(loads, [tuple(load_words(Fraction(1000 + n, 1000))) for n in range(100)])

    def test_queries_are_answered_while_words_go_out(self):
        loader, asker = self.connect(), self.connect()
        load = load_seconds(asker)
        loader.send("FREQ 5KHZ;FREQ 6KHZ;FREQ 7KHZ;*OPC?")
        deadline = time.monotonic() + 10
        while len(self.server.words()) < self.server.words_seen + 1 and time.monotonic() < deadline:
            time.sleep(0.002)
        start = time.monotonic()
        answers = asker.ask("*IDN?;SYST:ERR?;*ESR?;FREQ?;OUTP?").split(";")
        seconds = time.monotonic() - start
        self.assertEqual(answers[1:3], ['0,"No error"', "0"])
        # The frequency of a load that went out in full, never one in progress.
        self.assertIn(answers[3], [actual_hertz(Fraction(4323, 1000)), actual_hertz(5), actual_hertz(6)])
        self.assertLess(seconds, load / 2, "the queries waited %.3f s, a load takes %.3f s" % (seconds, load))
        self.assertEqual(loader.answer(), "1")


class BadInput(ServerTest):
    def test_a_line_over_64_kib_is_an_error_and_the_connection_goes_on(self):
        client = self.connect()
        client.send(b"FREQ " + b"1" * (70 * 1024) + b"\n")
        self.assertEqual(client.ask("SYST:ERR?"), '-100,"Command error"')
        self.assertEqual(client.ask("SYST:ERR?"), '0,"No error"')
        # A line of exactly 64 KiB is still taken.
        client.send(b"FREQ 1KHZ" + b" " * (64 * 1024 - 9) + b"\n")
        self.assertEqual(client.ask("*OPC?"), "1")
        self.assertEqual(self.server.new_words(), load_words(1))

    def test_an_endless_line_never_stalls_the_others(self):
        flooder = self.connect()
        other = self.connect()
        stop = threading.Event()

        def flood():
            piece = b"A" * 65536
            try:
                while not stop.is_set():
                    flooder.socket.sendall(piece)
            except OSError:
                pass

        thread = threading.Thread(target=flood)
        thread.start()
        try:
            for n in range(5):
                self.assertEqual(other.ask("FREQ %dKHZ;*OPC?" % (n + 1)), "1")
        finally:
            stop.set()
            thread.join(10)
        flooder.send(b"\n*OPC?\n")
        self.assertEqual(flooder.answer(), "1")
        self.assertEqual(flooder.ask("SYST:ERR?"), '-100,"Command error"')

    def test_binary_garbage_is_a_syntax_error_and_the_server_carries_on(self):
        client = self.connect()
        garbage = bytes(random.Random(20).getrandbits(8) for _ in range(200000))
        client.send(garbage + b"\n*CLS\n")
        self.assertEqual(client.ask("*OPC?"), "1")
        client.send(b"\x00\xff\x80FREQ 1\n")
        self.assertEqual(client.ask("SYST:ERR?"), '-102,"Syntax error"')
        self.assertEqual(self.server.new_words(), [])
        self.assertEqual(self.connect().ask("*IDN?")[:4], "DDS,")

    def test_a_flood_of_queries_never_read_holds_up_only_its_sender(self):
        flooder = self.connect()
        flooder.socket.setblocking(False)
        queries = b"*IDN?\n" * 50000
        sent = 0
        deadline = time.monotonic() + 5
        while sent < len(queries) and time.monotonic() < deadline:
            try:
                sent += flooder.socket.send(queries[sent:])
            except BlockingIOError:
                time.sleep(0.01)
        other = self.connect()
        self.assertEqual(other.ask("FREQ 3KHZ;*OPC?"), "1")
        self.assertEqual(self.server.new_words(), load_words(3))
        flooder.close()
        self.clients.remove(flooder)
        self.assertEqual(other.ask("*OPC?"), "1")


class TakenAddress(ServerTest):
    def test_an_address_in_use_is_refused_naming_listen_before_the_port_is_opened(self):
        env = dict(os.environ)
        other_log = os.path.join(self.folder.name, "other.log")
        for n in range(1, 5):
            env["TIRVO_COM%d" % n] = "sim:" + other_log
        second = subprocess.run([DDSCTL, "serve", "--listen", "127.0.0.1:%d" % self.server.port], env=env,
                                capture_output=True, timeout=20)
        self.assertEqual(second.returncode, 1)
        self.assertIn(b"cannot listen on 127.0.0.1:%d: Address already in use" % self.server.port, second.stderr)
        self.assertIn(b"choose another with --listen ADDRESS:PORT", second.stderr)
        self.assertFalse(os.path.exists(other_log))
        # The first one serves on.
        self.assertEqual(self.connect().ask("*IDN?")[:4], "DDS,")


class Signals(unittest.TestCase):
    def test_a_signal_is_taken_between_the_commands_of_one_line(self):
        # How long a server with nothing to do takes to end, on this machine and this build.
        with tempfile.TemporaryDirectory() as folder:
            idle = Server(folder)
            try:
                start = time.monotonic()
                self.assertEqual(idle.stop(), 143)
                ending = time.monotonic() - start
            finally:
                idle.close()
        with tempfile.TemporaryDirectory() as folder:
            server = Server(folder)
            try:
                client = Client(server.port)
                load = load_seconds(client)
                before = len(server.words())
                client.send(";".join("FREQ %dHZ" % (2000 + n) for n in range(40)))
                deadline = time.monotonic() + 10
                while len(server.words()) < before + 6 and time.monotonic() < deadline:
                    time.sleep(0.002)
                start = time.monotonic()
                self.assertEqual(server.stop(), 143)
                seconds = time.monotonic() - start
                loads = (len(server.words()) - before) / 5
                # The load in progress ends, and no other begins.
                self.assertEqual(loads, int(loads))
                self.assertLess(loads, 5)
                self.assertLess(seconds, 2 * ending + 3 * load,
                                "the server ended %.3f s after the signal, a load takes %.3f s, an idle one ends in %.3f s"
                                % (seconds, load, ending))
                client.close()
            finally:
                server.close()

    def test_sigint_and_sigterm_close_the_connections_and_the_port(self):
        for signal_number, status in [(signal.SIGINT, 130), (signal.SIGTERM, 143)]:
            with self.subTest(signal=signal_number), tempfile.TemporaryDirectory() as folder:
                server = Server(folder)
                try:
                    clients = [Client(server.port) for _ in range(2)]
                    self.assertEqual(clients[0].ask("*OPC?"), "1")
                    clients[1].send(b"FREQ 1")  # mid-line
                    self.assertEqual(server.stop(signal_number), status)
                    for client in clients:
                        self.assertTrue(client.ended())
                        client.close()
                    with open(server.log) as log:
                        self.assertEqual(log.read().splitlines()[-1], "COM1 closed")
                    self.assertIn(b"interrupted; COM1 is closed", server.process.stderr.read())
                    with self.assertRaises(OSError):
                        socket.create_connection(("127.0.0.1", server.port), timeout=2).close()
                finally:
                    server.close()


if __name__ == "__main__":
    DDSCTL = sys.argv.pop(1)
    unittest.main()
