#
# This file is offered to PyMeasure under its MIT licence, as well as being part of DDS.
#
"""PyMeasure instrument class for the DDS signal generator module, driven through ``ddsctl serve``.

The module makes a sine wave, from 0 Hz up to half its master clock (24999999.988 Hz on the
nominal 50 MHz clock), in steps of the clock / 2**32; its phase in steps of 360 / 4096 degrees.
Its amplitude and offset are set on its board. ``ddsctl serve`` speaks SCPI over a raw TCP
socket, each message ending in a line feed, which this class sets as the read and write
termination.

Example::

    from dds_generator import DDSGenerator
    generator = DDSGenerator("TCPIP::127.0.0.1::5025::SOCKET", visa_library="@py")
    generator.frequency = 1e6          # Hz
    generator.phase = 90               # degrees
    generator.output_enabled = True
"""

import logging

from pymeasure.instruments import Instrument
from pymeasure.instruments.validators import strict_discrete_set, strict_range

log = logging.getLogger(__name__)
log.addHandler(logging.NullHandler())

#: The highest frequency on the nominal 50 MHz clock: the largest tuning word's, (2**31 - 1) / 2**32 * 50 MHz.
MAXIMUM_FREQUENCY = 24999999.988
#: The longest dwell of a sweep or list step, in seconds.
MAXIMUM_DWELL = 86400
#: The most frequencies a list holds.
MAXIMUM_LIST_POINTS = 1000


def _numbers(text):
    return [float(number) for number in text.split(",")] if text.strip() else []


def _list_text(values):
    return ",".join("%.10g" % value for value in values)


class DDSGenerator(Instrument):
    """A DDS signal generator module behind ``ddsctl serve``.

    :param adapter: a VISA resource name, such as ``"TCPIP::host::5025::SOCKET"``, or an adapter
    :param name: the instrument's name
    :param kwargs: handed to the adapter; the terminations are set here unless given

    Values out of the module's range are refused before anything is sent. After each setting
    the error queue is read (``SYST:ERR?``) and what the module refused is logged, as PyMeasure's
    ``check_errors`` does; the methods (lists, sweeps, saved states) raise a ``ValueError`` naming
    the errors instead, as nothing else would tell that they failed.
    """

    def __init__(self, adapter, name="DDS signal generator module", **kwargs):
        kwargs.setdefault("read_termination", "\n")
        kwargs.setdefault("write_termination", "\n")
        kwargs.setdefault("timeout", 10000)
        super().__init__(adapter, name, includeSCPI=True, **kwargs)

    frequency = Instrument.control(
        "FREQ?", "FREQ %.12g",
        """A float property: the output frequency in Hz, from 0 to ``MAXIMUM_FREQUENCY``; read,
        the frequency the module makes (its tuning word's, on its clock).""",
        validator=strict_range, values=[0, MAXIMUM_FREQUENCY], check_set_errors=True)

    output_enabled = Instrument.control(
        "OUTP?", "OUTP %d",
        """A boolean property: whether the output is on. Off holds the chip still, so no signal comes out.""",
        validator=strict_discrete_set, values={True: 1, False: 0}, map_values=True, check_set_errors=True)

    phase = Instrument.control(
        "PHAS?", "PHAS %.12g",
        """A float property: the output's phase in degrees. Any angle is taken modulo 360; read, the
        phase register's step nearest it, from 0 to 360 less one step.""",
        check_set_errors=True)

    shape = Instrument.control(
        "FUNC?", "FUNC %s",
        """A string property: the waveform's shape; the module makes a sine alone (``"SIN"``).""",
        validator=strict_discrete_set, values=["SIN"], check_set_errors=True)

    frequency_mode = Instrument.control(
        "FREQ:MODE?", "FREQ:MODE %s",
        """A string property: ``"fixed"``, ``"sweep"`` or ``"list"``, what ``start_sweep`` runs.""",
        validator=strict_discrete_set, values={"fixed": "CW", "sweep": "SWE", "list": "LIST"}, map_values=True,
        check_set_errors=True)

    start_frequency = Instrument.control(
        "FREQ:STAR?", "FREQ:STAR %.12g",
        """A float property: the sweep's first frequency in Hz.""",
        validator=strict_range, values=[0, MAXIMUM_FREQUENCY], check_set_errors=True)

    stop_frequency = Instrument.control(
        "FREQ:STOP?", "FREQ:STOP %.12g",
        """A float property: the sweep's last frequency in Hz.""",
        validator=strict_range, values=[0, MAXIMUM_FREQUENCY], check_set_errors=True)

    sweep_points = Instrument.control(
        "SWE:POIN?", "SWE:POIN %d",
        """An integer property: the sweep's frequencies, its first and last included.""",
        validator=strict_range, values=[2, 2**31], get_process=int, check_set_errors=True)

    sweep_dwell = Instrument.control(
        "SWE:DWEL?", "SWE:DWEL %.12g",
        """A float property: how long each step of the sweep is held, in seconds.""",
        validator=strict_range, values=[0, MAXIMUM_DWELL], check_set_errors=True)

    sweep_spacing = Instrument.control(
        "SWE:SPAC?", "SWE:SPAC %s",
        """A string property: ``"linear"`` (equal steps) or ``"logarithmic"`` (equal ratios).""",
        validator=strict_discrete_set, values={"linear": "LIN", "logarithmic": "LOG"}, map_values=True,
        check_set_errors=True)

    continuous = Instrument.control(
        "INIT:CONT?", "INIT:CONT %d",
        """A boolean property: whether the sweep or list that runs repeats its passes; setting it
        True starts one that does.""",
        validator=strict_discrete_set, values={True: 1, False: 0}, map_values=True, check_set_errors=True)

    @property
    def list_frequencies(self):
        """A list of floats: the list's frequencies in Hz, one step each."""
        return _numbers(self.ask("LIST:FREQ?"))

    @list_frequencies.setter
    def list_frequencies(self, frequencies):
        frequencies = list(frequencies)
        strict_range(len(frequencies), [1, MAXIMUM_LIST_POINTS])
        for frequency in frequencies:
            strict_range(frequency, [0, MAXIMUM_FREQUENCY])
        self.write("LIST:FREQ %s" % _list_text(frequencies))
        self._raise_errors()

    @property
    def list_dwells(self):
        """A list of floats: the list's dwells in seconds, one for every step or one for each."""
        return _numbers(self.ask("LIST:DWEL?"))

    @list_dwells.setter
    def list_dwells(self, dwells):
        dwells = list(dwells)
        strict_range(len(dwells), [1, MAXIMUM_LIST_POINTS])
        for dwell in dwells:
            strict_range(dwell, [0, MAXIMUM_DWELL])
        self.write("LIST:DWEL %s" % _list_text(dwells))
        self._raise_errors()

    @property
    def list_phases(self):
        """A list of floats: the phase of each list step in degrees, one for every step or one
        for each; empty while the list leaves the phase as it is. A list with phases keys the
        phase with its frequencies, both switched by one command word a step."""
        return _numbers(self.ask("LIST:PHAS?"))

    @list_phases.setter
    def list_phases(self, phases):
        phases = list(phases)
        strict_range(len(phases), [1, MAXIMUM_LIST_POINTS])
        self.write("LIST:PHAS %s" % _list_text(phases))
        self._raise_errors()

    def start_sweep(self):
        """Starts the sweep or list of ``frequency_mode``; ``wait_for_completion`` returns once
        a single one is over."""
        self.write("INIT")
        self._raise_errors()

    def wait_for_completion(self):
        """Waits until every command sent before it is over, a single sweep or list included."""
        self.ask("*OPC?")

    def abort(self):
        """Ends the sweep or list that runs at the step in progress."""
        self.write("ABOR")

    def save_state(self, number):
        """Saves the frequency, output, phase and sweep and list settings as state 0 to 9."""
        strict_range(number, [0, 9])
        self.write("*SAV %d" % number)
        self._raise_errors()

    def recall_state(self, number):
        """Sets what state 0 to 9 holds."""
        strict_range(number, [0, 9])
        self.write("*RCL %d" % number)
        self._raise_errors()

    def check_errors(self):
        """Reads the error queue until it is empty, logs each error and gives them as a list of
        (code, message) pairs."""
        errors = []
        while True:
            answer = self.ask("SYST:ERR?").strip()
            code, _, message = answer.partition(",")
            if int(code) == 0:
                return errors
            message = message.strip('"').replace('""', '"')
            log.error("%s: error %s, %s", self.name, code, message)
            errors.append((int(code), message))

    def _raise_errors(self):
        errors = self.check_errors()
        if errors:
            raise ValueError("; ".join("%d, %s" % error for error in errors))

    def shutdown(self):
        """Switches the output off."""
        self.output_enabled = False
        super().shutdown()
