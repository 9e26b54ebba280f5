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


def register_words(kilohertz, register=0, clock_khz="50000"):
    """The four words that load frequency register 0 (addresses 0 to 3) or 1 (4 to 7)."""
    word = tuning_word(kilohertz, clock_khz)
    data = [word & 0xFF, word >> 8 & 0xFF, word >> 16 & 0xFF, word >> 24 & 0xFF]
    base = 0x400 * register
    return [0x3000 + base + data[0], 0x2100 + base + data[1], 0x3200 + base + data[2], 0x2300 + base + data[3]]


def load_words(kilohertz, clock_khz="50000"):
    """SetFrequency's load: frequency register 0, then sync and source select cleared."""
    return register_words(kilohertz, 0, clock_khz) + [0x8000]


class CleanSteps:
    """The words of the server's frequency changes: after the start-up, the choice of the frequency
    register is handed to the select word (0x6000, 0x9000); each change then loads the register not
    at the output, unless a register holds the frequency already, and switches to it with one
    select word (0x6000 or 0x6800)."""

    def __init__(self, clock_khz="50000"):
        self.clock_khz = clock_khz
        self.held = [None, None]
        self.at_output = 0

    def start(self, kilohertz):
        self.held = [tuning_word(kilohertz, self.clock_khz), None]
        self.at_output = 0
        return [0xF800] + load_words(kilohertz, self.clock_khz) + [ON, 0x6000, 0x9000]

    def step(self, kilohertz):
        word = tuning_word(kilohertz, self.clock_khz)
        target = self.at_output if self.held[self.at_output] == word else 1 - self.at_output
        words = []
        if self.held[target] != word:
            words = register_words(kilohertz, target, self.clock_khz)
            self.held[target] = word
        self.at_output = target
        return words + [0x6000 | target << 11]


def switched_to(words):
    """The tuning words a stream of clean steps put at the output, one for each select word."""
    held, switched, at = [None, None], [], 0
    while at < len(words):
        word = words[at]
        if word >> 12 == 0x6:
            switched.append(held[word >> 11 & 1])
            at += 1
            continue
        register = word >> 10 & 1
        load = words[at:at + 4]
        held[register] = (load[3] & 0xFF) << 24 | (load[2] & 0xFF) << 16 | (load[1] & 0xFF) << 8 | load[0] & 0xFF
        at += 4
    return switched


def actual_hertz(kilohertz, clock_khz="50000"):
    made = tuning_word(kilohertz, clock_khz) * Fraction(clock_khz) / 2**32 * 1000
    return "%.9E" % float(made)


OFF, ON = 0xF000, 0xC000


class Step:
    """In a table of words: the clean step to the frequency, worked out from the registers then."""

    def __init__(self, kilohertz):
        self.kilohertz = kilohertz


def expand(words, steps):
    expanded = []
    for word in words:
        expanded += steps.step(word.kilohertz) if isinstance(word, Step) else [word]
    return expanded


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
        ready, _, _ = select.select([self.process.stderr], [], [], 20)
        line = self.process.stderr.readline().decode() if ready else ""
        found = STARTED.search(line)
        if not found:
            self.process.kill()
            raise AssertionError("the server did not start: %r %r" % (line, self.process.stdout.read()))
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

    def answer(self, within=None):
        """The next line; `within` gives the seconds it may take where it comes after many loads."""
        if within is not None:
            self.socket.settimeout(max(within, 10))
        try:
            while b"\n" not in self.buffer:
                piece = self.socket.recv(65536)
                if not piece:
                    raise AssertionError("the server closed the connection")
                self.buffer += piece
        finally:
            if within is not None:
                self.socket.settimeout(10)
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
        # InitSynthesizer of 100 kHz (reset, the load, run), then the choice handed to the select word.
        self.steps = CleanSteps(self.clock_khz)
        self.assertEqual(self.server.new_words(), self.steps.start(100))

    def connect(self):
        client = Client(self.server.port)
        self.clients.append(client)
        return client


# Each command, the answer it must give (None: it is written, not asked) and the words it must send.
PYVISA_TABLE = [
    ("*IDN?", re.compile(r"DDS,DDS signal generator module,0,\d+\.\d+"), []),
    ("FREQ 1MHZ", None, [Step(1000)]),
    ("FREQ?", actual_hertz(1000), []),
    ("SOUR:FREQ:CW 2.5 kHz", None, [Step(2.5)]),
    ("source:frequency:fixed 1500000", None, [Step(1500)]),
    (":FREQ 0.0015 GHZ;:FREQ?", actual_hertz(1500), [Step(1500)]),  # at the output already: one word
    ("FREQ 3 MAHZ", None, [Step(3000)]),
    # Lab software for one-channel generators names the channel: 1.
    ("SOURce1:FREQuency:CW 7MHZ", None, [Step(7000)]),
    ("OUTPut1 OFF", None, [OFF]),
    ("OUTPut1:STATe ON", None, [ON]),
    ("SOUR2:FREQ 1;SYST:ERR?", '-114,"Header suffix out of range"', []),
    ("OUTP OFF", None, [OFF]),
    ("OUTP?", "0", []),
    ("FREQ 10 MHZ", None, [Step(10000)]),  # loaded and switched to while off: no control word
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
    ("*RST", None, [Step(100), ON]),
    ("FREQ? MAX", actual_hertz(Fraction(2**31 - 1) * 50000 / 2**32), []),
    ("FREQ MAX", None, [Step(Fraction(2**31 - 1) * 50000 / 2**32)]),
    ("FREQ MIN", None, [Step(0)]),
    ("FREQ DEF", None, [Step(100)]),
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
                    self.assertEqual(self.server.new_words(), expand(words, self.steps))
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
        self.assertEqual(self.server.new_words(), self.steps.step(10000))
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
            expected += self.steps.step(kilohertz)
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
        load = load_seconds(clients[0])
        self.server.new_words()
        for k, client in enumerate(clients):
            client.send("".join("FREQ %dHZ\n" % (1000 * k + n) for n in range(1, 6)).encode() + b"*OPC?\n")
        for client in clients:
            self.assertEqual(client.answer(within=seconds_for_loads(load, 4 * 5)), "1")
        switched = switched_to(self.server.new_words())
        self.assertEqual(len(switched), 4 * 5)
        # Each client's lines run in its order.
        for k in range(4):
            asked = [tuning_word(Fraction(1000 * k + n, 1000), "50000") for n in range(1, 6)]
            self.assertEqual([word for word in switched if word in asked], asked)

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
        self.assertEqual(self.server.new_words(), self.steps.step(9) + self.steps.step(7))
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


def seconds_for_loads(load, count):
    """What `count` loads may take on this machine now, a load taking `load`: ten times as long."""
    return 10 * count * load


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
        self.assertEqual(flooder.answer(within=seconds_for_loads(load, 101)), "1")
        switched = switched_to(self.server.new_words())
        self.assertEqual(len(switched), 101)
        # The other's step went out among the flood's first, and the flood's in their order.
        nine = tuning_word(9, "50000")
        self.assertLess(switched.index(nine), 5)
        switched.remove(nine)
        self.assertEqual(switched, [tuning_word(Fraction(1000 + n, 1000), "50000") for n in range(100)])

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
        self.assertEqual(loader.answer(within=seconds_for_loads(load, 3)), "1")


class BadInput(ServerTest):
    def test_a_line_over_64_kib_is_an_error_and_the_connection_goes_on(self):
        client = self.connect()
        client.send(b"FREQ " + b"1" * (70 * 1024) + b"\n")
        self.assertEqual(client.ask("SYST:ERR?"), '-100,"Command error"')
        self.assertEqual(client.ask("SYST:ERR?"), '0,"No error"')
        # A line of exactly 64 KiB is still taken.
        client.send(b"FREQ 1KHZ" + b" " * (64 * 1024 - 9) + b"\n")
        self.assertEqual(client.ask("*OPC?"), "1")
        self.assertEqual(self.server.new_words(), self.steps.step(1))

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
        self.assertEqual(self.server.new_words(), self.steps.step(3))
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


def list_text(frequencies):
    """Frequencies in kHz as SCPI numbers that read back as the same doubles."""
    return ",".join("%rkHz" % float(kilohertz) for kilohertz in frequencies)


def just_above(word, clock_khz="50000"):
    """A frequency in kHz whose tuning word is `word`."""
    return float((word + Fraction(1, 2)) * Fraction(clock_khz) / 2**32)


def phase_words(register, step):
    """The two words that load phase register 0 to 3 (addresses 8 to 15) with a 12-bit step."""
    return [0x1800 + 0x200 * register + (step & 0xFF), 0x0900 + 0x200 * register + (step >> 8)]


def select_word(frequency_register, phase_register):
    return 0x6000 | frequency_register << 11 | phase_register << 9


def phases_at_output(log_text):
    """The phase the chip reports after each select word, in degrees as its log writes them."""
    return re.findall(r" 0x6[0-9A-F]{3} select .* at phase ([0-9.]+) degrees", log_text)


class PhaseAndStates(ServerTest):
    """The phase in clean steps, phase keying by list, and saved states that outlive the server."""

    def setUp(self):
        self.state_home = tempfile.TemporaryDirectory()
        self.addCleanup(self.state_home.cleanup)
        self.environment = {"XDG_STATE_HOME": self.state_home.name}
        super().setUp()

    def log(self):
        with open(self.server.log) as log:
            return log.read()

    def test_a_phase_step_is_the_idle_register_and_one_word_and_frequency_steps_keep_it(self):
        client = self.connect()
        self.assertEqual(client.ask("PHAS 90;PHAS?"), "9.000000000E+01")
        # Phase register 1, not the one at the output, then frequency register 0 with phase register 1.
        self.assertEqual(self.server.new_words(), phase_words(1, 1024) + [select_word(0, 1)])
        self.assertEqual(client.ask("FREQ 200;PHAS?"), "9.000000000E+01")
        self.assertEqual(self.server.new_words(), register_words(0.2, 1) + [select_word(1, 1)])
        self.assertEqual(client.ask("PHAS 90;PHAS -0.5 RAD;PHAS?"), "3.313476562E+02")
        self.assertEqual(self.server.new_words(), phase_words(2, 3770) + [select_word(1, 2)])
        self.assertEqual(client.ask("PHAS 450;PHAS?;SYST:ERR?"), '9.000000000E+01;0,"No error"')
        self.assertEqual(self.server.new_words(), [select_word(1, 1)])  # held already: one word
        self.assertEqual(phases_at_output(self.log())[-4:], ["90.000", "90.000", "331.348", "90.000"])
        self.assertNotIn("NOT ASKED FOR", self.log())

    def test_a_list_keys_the_phase_with_one_word_a_step(self):
        client = self.connect()
        client.send("LIST:FREQ 2kHz,2kHz,3kHz;PHAS 0,180,180;DWEL 1ms;:FREQ:MODE LIST")
        self.assertEqual(client.ask("INIT;*OPC?;:PHAS?;SYST:ERR?"), '1;1.800000000E+02;0,"No error"')
        words = self.server.new_words()
        # Each step is one select word that switches both; all loads come before it.
        selects = [word for word in words if word >> 12 == 0x6]
        self.assertEqual(len(selects), 3)
        self.assertEqual(phases_at_output(self.log())[-3:], ["0.000", "180.000", "180.000"])
        self.assertEqual(client.ask("PHAS 10;SYST:ERR?"), '0,"No error"')
        self.assertNotIn("NOT ASKED FOR", self.log())

    def test_a_saved_state_outlives_the_server_and_a_shell_recalls_it(self):
        client = self.connect()
        self.assertEqual(client.ask("FREQ 1MHZ;PHAS 45;OUTP OFF;:LIST:FREQ 1kHz,2kHz;*SAV 2;SYST:ERR?"), '0,"No error"')
        self.assertEqual(self.server.stop(), 143)
        with open(os.path.join(self.state_home.name, "dds", "saved-states")) as saved:
            self.assertIn("state 2\nfrequency 1000\noutput 0\nphase 45\n", saved.read())
        again = Server(self.folder.name, self.environment)
        self.addCleanup(again.close)
        client = Client(again.port)
        self.clients.append(client)
        self.assertEqual(client.ask("*RCL 2;FREQ?;PHAS?;OUTP?;LIST:FREQ?;SYST:ERR?"),
                         actual_hertz(1000) + ';4.500000000E+01;0;1.000000000E+03,2.000000000E+03;0,"No error"')
        self.assertEqual(client.ask("*RCL 5;SYST:ERR?"), '-224,"Illegal parameter value;state 5 was never saved"')
        self.assertEqual(again.stop(), 143)
        shell = subprocess.run([DDSCTL, "-p", "sim", "recall", "2"], env={**os.environ, **self.environment},
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(shell.returncode, 0, shell.stderr)
        self.assertEqual(shell.stdout, "sim: state 2, 1000 kHz, phase 45 degrees, output off\n")
        refused = subprocess.run([DDSCTL, "-p", "sim", "recall", "5"], env={**os.environ, **self.environment},
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual((refused.returncode, refused.stderr), (2, "ddsctl: recall 5: state 5 was never saved\n"))


class Sweeps(ServerTest):
    """Sweeps and lists that run while the server goes on answering, their steps clean."""

    def not_asked_for(self):
        with open(self.server.log) as log:
            return [line for line in log if "NOT ASKED FOR" in line]

    def test_a_log_sweep_as_a_user_writes_it_with_pyvisa(self):
        import pyvisa
        manager = pyvisa.ResourceManager("@py")
        generator = manager.open_resource("TCPIP0::127.0.0.1::%d::SOCKET" % self.server.port,
                                          read_termination="\n", write_termination="\n", timeout=10000)
        try:
            generator.write("FREQ:STAR 1 kHz;STOP 1 MHz")
            generator.write("SWE:POIN 7;SPAC LOG;DWEL 20 ms")
            generator.write("FREQ:MODE SWE")
            start = time.monotonic()
            generator.write("INIT")
            # *OPC? answers once the sweep's last dwell is over.
            self.assertEqual(generator.query("*OPC?"), "1")
            seconds = time.monotonic() - start
            self.assertEqual(generator.query("SYST:ERR?"), '0,"No error"')
            self.assertEqual(generator.query("FREQ?"), actual_hertz(1000))
        finally:
            generator.close()
            manager.close()
        self.assertGreaterEqual(seconds, 7 * 0.020 * 0.95)
        points = [1 * 1000 ** (k / 6) for k in range(7)]
        points[-1] = 1000
        # The steps' words as clean steps make them: each loaded while the one before dwells.
        self.assertEqual(self.server.new_words(), expand([Step(p) for p in points], self.steps))
        self.assertEqual(self.not_asked_for(), [])

    def test_a_list_across_16_bit_boundaries_steps_cleanly(self):
        words = [0xFFFE, 0xFFFF, 0x10000, 0x1FFFF, 0x20000, 0xFFFF, 0xFFFFFF, 0x1000000, 0x10000]
        frequencies = [just_above(word) for word in words]
        client = self.connect()
        client.send("LIST:FREQ %s;DWEL 5ms,1ms,0,2ms,0,0,1ms,0,0;:FREQ:MODE LIST" % list_text(frequencies))
        self.assertEqual(client.ask("LIST:FREQ:POIN?;:SYST:ERR?"), '9;0,"No error"')
        self.assertEqual(client.ask("INIT;*OPC?;:FREQ?"), "1;" + actual_hertz(frequencies[-1]))
        sent = self.server.new_words()
        self.assertEqual(switched_to(sent), words)
        self.assertEqual(sent, expand([Step(f) for f in frequencies], self.steps))
        self.assertEqual(self.not_asked_for(), [])
        # Once more, from the registers as the first run left them.
        self.assertEqual(client.ask("INIT;*OPC?"), "1")
        self.assertEqual(self.server.new_words(), expand([Step(f) for f in frequencies], self.steps))
        self.assertEqual(self.not_asked_for(), [])

    def test_the_frequency_is_the_step_on_the_output_while_a_sweep_runs(self):
        runner, asker = self.connect(), self.connect()
        frequencies = [100, 200, 300, 400, 500]
        runner.send("FREQ:STAR 100kHz;STOP 500kHz;:SWE:POIN 5;DWEL 0.3;:FREQ:MODE SWE;:INIT;*OPC?")
        answers = []
        deadline = time.monotonic() + 20
        while len(set(answers)) < 3 and time.monotonic() < deadline:
            answers.append(asker.ask("FREQ?"))
            time.sleep(0.05)
        self.assertEqual(runner.answer(), "1")
        made = [actual_hertz(f) for f in frequencies]
        self.assertGreaterEqual(len(set(answers)), 3)
        # Each answer a step of the sweep, in the sweep's order.
        positions = [made.index(answer) for answer in answers]
        self.assertEqual(positions, sorted(positions))
        self.assertEqual(self.server.new_words(), expand([Step(f) for f in frequencies], self.steps))

    def test_another_clients_abort_ends_the_sweep_at_the_step_in_progress(self):
        owner, other = self.connect(), self.connect()
        owner.send("FREQ:STAR 1kHz;STOP 100kHz;:SWE:POIN 100;DWEL 0.1;:FREQ:MODE SWE;:INIT;*OPC?")
        deadline = time.monotonic() + 10
        while select_words(self.server.words()[self.server.words_seen:]) < 3 and time.monotonic() < deadline:
            time.sleep(0.01)
        # The sweep belongs to the port: another client's INIT is ignored, its frequency refused.
        self.assertEqual(other.ask("INIT;SYST:ERR?"), '-213,"Init ignored"')
        self.assertEqual(other.ask("FREQ 5kHz;SYST:ERR?"), '-221,"Settings conflict"')
        self.assertEqual(other.ask("INIT:CONT?;*OPC?"), "0;1")
        # ABORt runs in turn with the port's work: once it is over no step goes out, and FREQ?
        # tells the last one; the owner's *OPC? is answered.
        frequency = other.ask("ABOR;FREQ?")
        self.assertEqual(owner.answer(), "1")
        switched = switched_to(self.server.new_words())
        self.assertLess(len(switched), 100)
        self.assertEqual(frequency, hertz_of_word(switched[-1]))
        time.sleep(0.3)
        self.assertEqual(self.server.new_words(), [])
        self.assertEqual(owner.ask("FREQ?;:SYST:ERR?"), frequency + ';0,"No error"')
        # Another run may start at once; *RST ends a continuous one and the settings are as at start-up.
        self.assertEqual(other.ask("SWE:POIN 2;DWEL 0;:INIT;*OPC?;:SYST:ERR?"), '1;0,"No error"')
        self.assertEqual(switched_to(self.server.new_words()), [tuning_word(1, "50000"), tuning_word(100, "50000")])
        self.assertEqual(other.ask("INIT:CONT ON;CONT?"), "1")
        self.assertEqual(owner.ask("*RST;INIT:CONT?;:FREQ:MODE?;:SWE:POIN?;:FREQ?"), "0;CW;101;" + actual_hertz(100))
        # *RST's words are its last: the start-up frequency's step, the output on.
        last = self.server.new_words()[-2:]
        self.assertEqual((last[0] >> 12, last[1]), (0x6, ON))
        time.sleep(0.3)
        self.assertEqual(self.server.new_words(), [])

    def test_a_continuous_list_repeats_until_off_ends_it_after_the_pass_in_progress(self):
        client = self.connect()
        client.send("LIST:FREQ 3kHz,4kHz,5kHz;DWEL 20ms;:FREQ:MODE LIST;:INIT:CONT ON")
        deadline = time.monotonic() + 10
        while select_words(self.server.words()[self.server.words_seen:]) < 7 and time.monotonic() < deadline:
            time.sleep(0.005)
        self.assertEqual(client.ask("INIT:CONT?;:INIT:CONT OFF;CONT?"), "1;0")
        deadline = time.monotonic() + 10
        while client.ask("FREQ:MODE CW;:SYST:ERR?") != '0,"No error"' and time.monotonic() < deadline:
            time.sleep(0.01)
        switched = switched_to(self.server.new_words())
        passes = len(switched) // 3
        self.assertGreaterEqual(passes, 3)
        self.assertEqual(switched, [tuning_word(f, "50000") for f in [3, 4, 5]] * passes)
        self.assertEqual(self.not_asked_for(), [])

    def test_a_list_of_1001_frequencies_is_too_much_data(self):
        client = self.connect()
        client.send("LIST:FREQ " + ",".join("%dHZ" % (1000 + n) for n in range(1001)))
        self.assertEqual(client.ask("SYST:ERR?;:LIST:FREQ:POIN?"), '-223,"Too much data";1')
        client.send("LIST:FREQ " + ",".join("%dHZ" % (1000 + n) for n in range(1000)))
        self.assertEqual(client.ask("SYST:ERR?;:LIST:FREQ:POIN?"), '0,"No error";1000')
        self.assertEqual(self.server.new_words(), [])


def select_words(words):
    """How many clean steps went out: one select word each."""
    return sum(1 for word in words if word >> 12 == 0x6)


def hertz_of_word(word, clock_khz="50000"):
    return "%.9E" % float(word * Fraction(clock_khz) / 2**32 * 1000)


class Signals(unittest.TestCase):
    def idle_ending_seconds(self):
        """How long a server with nothing to do takes to end, on this machine and this build."""
        with tempfile.TemporaryDirectory() as folder:
            idle = Server(folder)
            try:
                start = time.monotonic()
                self.assertEqual(idle.stop(), 143)
                return time.monotonic() - start
            finally:
                idle.close()

    def words_of_a_signal_mid_work(self, line, begun):
        """Sends `line` to a server of its own and SIGTERM once `begun(the words sent since)`: the
        server must end within two idle endings and three loads of this machine now, closing the
        connection and the port. The words sent since the line."""
        ending = self.idle_ending_seconds()
        with tempfile.TemporaryDirectory() as folder:
            server = Server(folder)
            try:
                client = Client(server.port)
                load = load_seconds(client)
                before = len(server.words())
                client.send(line)
                deadline = time.monotonic() + 10
                while not begun(server.words()[before:]) and time.monotonic() < deadline:
                    time.sleep(0.002)
                start = time.monotonic()
                self.assertEqual(server.stop(), 143)
                seconds = time.monotonic() - start
                self.assertLess(seconds, 2 * ending + 3 * load,
                                "the server ended %.3f s after the signal, a load takes %.3f s, an idle one ends in %.3f s"
                                % (seconds, load, ending))
                self.assertTrue(client.ended())
                client.close()
                with open(server.log) as log:
                    self.assertEqual(log.read().splitlines()[-1], "COM1 closed")
                return server.words()[before:]
            finally:
                server.close()

    def test_a_signal_is_taken_between_the_commands_of_one_line(self):
        words = self.words_of_a_signal_mid_work(";".join("FREQ %dHZ" % (2000 + n) for n in range(40)),
                                                lambda words: len(words) >= 6)
        loads = len(words) / 5
        # The load in progress ends, and no other begins.
        self.assertEqual(loads, int(loads))
        self.assertLess(loads, 5)

    def test_a_signal_ends_a_running_sweep_within_one_load(self):
        words = self.words_of_a_signal_mid_work(
            "FREQ:STAR 1kHz;STOP 1MHz;:SWE:POIN 1000;DWEL 0;:FREQ:MODE SWE;:INIT;*OPC?",
            lambda words: select_words(words) >= 3)
        self.assertLess(select_words(words), 1000)

    def test_a_unit_at_the_worker_that_fails_after_the_signal_touches_no_closed_connection(self):
        """On the recording port-line library: a client's load is held on the lines when SIGTERM
        comes; the connections close, then the load goes on and its port stops working, so that
        the unit queues its error on a connection the server has closed. The server ends with 143
        and closes the port; built with AddressSanitizer, any use of what was freed ends it
        otherwise, with the report on standard error."""
        recording = os.environ.get("RECORDING_DIR")
        if not recording:
            self.skipTest("RECORDING_DIR names no recording port-line library")
        with tempfile.TemporaryDirectory() as folder:
            calls, hold = os.path.join(folder, "calls"), os.path.join(folder, "hold")
            # The opening's 3 line calls and the start-up's 9 words of 51; the port stops in the
            # second word of the client's load.
            start_up = 3 + 9 * 51
            server = Server(folder, {"LD_LIBRARY_PATH": recording, "TIRVO_RECORD": calls, "TIRVO_RECORD_HOLD": hold,
                                     "TIRVO_RECORD_GONE_AT": str(start_up + 51 + 10)})
            try:
                def line_calls():
                    with open(calls) as recorded:
                        return sum(1 for line in recorded if line.split(" ")[0] in ("DTR", "RTS", "TXD"))
                self.assertEqual(line_calls(), start_up)
                client = Client(server.port)
                open(hold, "w").close()
                client.send("FREQ 1 kHz;*OPC?")
                deadline = time.monotonic() + 10
                while line_calls() == start_up and time.monotonic() < deadline:
                    time.sleep(0.002)
                self.assertGreater(line_calls(), start_up, "the load did not begin")
                server.process.send_signal(signal.SIGTERM)
                # The connections close while the load is held; then it goes on, and fails.
                self.assertTrue(client.ended())
                os.remove(hold)
                self.assertEqual(server.stop(), 143)
                errors = server.process.stderr.read().decode()
                self.assertNotIn("AddressSanitizer", errors)
                self.assertIn("interrupted; COM1 is closed", errors)
                with open(calls) as recorded:
                    self.assertEqual(recorded.read().splitlines()[-1], "CLOSECOM")
                self.assertGreater(line_calls(), start_up + 51 + 10, "the load did not go on after the signal")
                client.close()
            finally:
                if os.path.exists(hold):
                    os.remove(hold)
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
                    # Every line of ddsctl's own, the one that tells where it serves too, is on
                    # standard error.
                    self.assertEqual(server.process.stdout.read(), b"")
                    with self.assertRaises(OSError):
                        socket.create_connection(("127.0.0.1", server.port), timeout=2).close()
                finally:
                    server.close()


if __name__ == "__main__":
    DDSCTL = sys.argv.pop(1)
    unittest.main()
