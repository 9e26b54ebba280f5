#!/usr/bin/python3
"""The PyMeasure instrument class of drivers/pymeasure, with Debian's python3-pymeasure and
PyVISA's pure-Python backend, against `ddsctl -p sim:LOG serve` on loopback: what each property
and method sends and reads back, and the errors it reads with SYST:ERR?.

usage: pymeasure_driver_test.py DDSCTL [unittest arguments]"""

import math
import os
import re
import select
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "drivers", "pymeasure"))
from dds_generator import DDSGenerator  # noqa: E402

DDSCTL = None


def made(hertz):
    """What FREQ? reads for a frequency on the 50 MHz clock: its tuning word's, to ten digits."""
    from fractions import Fraction
    tuning_word = math.floor(Fraction(hertz) / 50000000 * 2**32)
    return float("%.9E" % float(tuning_word * Fraction(50000000, 2**32)))


def stepped(degrees):
    """What PHAS? reads: the nearest of 4096 steps, to ten digits."""
    return float("%.9E" % (round(degrees % 360 / 360 * 4096) % 4096 * 360 / 4096))


STARTED = re.compile(r"serving SCPI for \S+ on 127\.0\.0\.1:(\d+)")


class DriverTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.log = os.path.join(folder.name, "chip.log")
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(folder.name, "state"))
        env.pop("DDS_CLOCK", None)
        self.server = subprocess.Popen([DDSCTL, "-p", "sim:" + self.log, "serve", "--listen", "127.0.0.1:0"],
                                       env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(self.stop)
        ready, _, _ = select.select([self.server.stderr], [], [], 20)
        found = STARTED.search(self.server.stderr.readline().decode() if ready else "")
        self.assertTrue(found, "the server did not start")
        # As a user writes it: no termination given, the driver sets it.
        self.generator = DDSGenerator("TCPIP::127.0.0.1::%s::SOCKET" % found.group(1), visa_library="@py")
        self.addCleanup(self.generator.adapter.connection.close)

    def stop(self):
        self.server.terminate()
        try:
            self.server.wait(20)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait()
        self.server.stdout.close()
        self.server.stderr.close()

    def words(self):
        with open(self.log) as log:
            return [line for line in log if " 0x" in line]

    def test_frequency_output_phase_and_shape(self):
        generator = self.generator
        self.assertTrue(generator.id.startswith("DDS,DDS signal generator module,0,"))
        generator.frequency = 1e6
        self.assertEqual(generator.frequency, made(1e6))
        generator.output_enabled = False
        self.assertIs(generator.output_enabled, False)
        generator.output_enabled = True
        self.assertIs(generator.output_enabled, True)
        generator.phase = 450
        self.assertEqual(generator.phase, 90.0)
        generator.phase = -0.1
        self.assertEqual(generator.phase, stepped(-0.1))
        self.assertEqual(generator.shape, "SIN")
        generator.shape = "SIN"
        sent = len(self.words())
        # Out of range: refused by the driver before anything is sent.
        for name, value in [("frequency", 25e6), ("frequency", -1), ("shape", "SQU"), ("sweep_points", 1)]:
            with self.subTest(name=name, value=value), self.assertRaises(ValueError):
                setattr(generator, name, value)
        self.assertEqual(len(self.words()), sent)
        self.assertEqual(generator.check_errors(), [])

    def test_a_sweep_and_a_list_that_keys_the_phase(self):
        generator = self.generator
        generator.start_frequency = 1e3
        generator.stop_frequency = 1e5
        generator.sweep_points = 3
        generator.sweep_dwell = 0.001
        generator.sweep_spacing = "logarithmic"
        generator.frequency_mode = "sweep"
        self.assertEqual((generator.start_frequency, generator.stop_frequency, generator.sweep_points,
                          generator.sweep_dwell, generator.sweep_spacing, generator.frequency_mode),
                         (1e3, 1e5, 3, 0.001, "logarithmic", "sweep"))
        generator.start_sweep()
        generator.wait_for_completion()
        self.assertEqual(generator.frequency, made(1e5))
        generator.list_frequencies = [2e3, 2e3, 3e3]
        generator.list_dwells = [0.001]
        generator.list_phases = [0, 180, -90]
        generator.frequency_mode = "list"
        self.assertEqual((generator.list_frequencies, generator.list_dwells, generator.list_phases),
                         ([2e3, 2e3, 3e3], [0.001], [0.0, 180.0, 270.0]))
        generator.start_sweep()
        generator.wait_for_completion()
        self.assertEqual((generator.frequency, generator.phase), (made(3e3), 270.0))
        generator.continuous = True
        self.assertIs(generator.continuous, True)
        generator.continuous = False
        generator.abort()
        # The module's own refusal, read back with SYST:ERR?: a list whose phases do not fit it.
        generator.list_phases = [0, 90]
        with self.assertRaisesRegex(ValueError, r"^-221, Settings conflict$"):
            generator.start_sweep()
        with self.assertRaises(ValueError):
            generator.list_frequencies = []
        self.assertEqual(generator.check_errors(), [])

    def test_errors_and_saved_states(self):
        generator = self.generator
        generator.write("VOLT 1")
        generator.write("FREQ 30MHZ")
        self.assertEqual(generator.check_errors(),
                         [(-241, "Hardware missing;the module's amplitude is set on its board"), (-222, "Data out of range")])
        with self.assertRaisesRegex(ValueError, r"^-256, File name not found;no state saved yet: .* is missing$"):
            generator.recall_state(1)
        generator.frequency = 5e3
        generator.phase = 45
        generator.save_state(1)
        generator.frequency = 7e3
        generator.phase = 0
        generator.recall_state(1)
        self.assertEqual((generator.frequency, generator.phase), (made(5e3), 45.0))
        with self.assertRaisesRegex(ValueError, r"^-224, Illegal parameter value;state 2 was never saved$"):
            generator.recall_state(2)
        with self.assertRaises(ValueError):
            generator.save_state(10)


if __name__ == "__main__":
    DDSCTL = sys.argv.pop(1)
    unittest.main()
