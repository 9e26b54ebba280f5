#!/usr/bin/python3
"""scripts/with-wine ends everything it started, Wine's server and services included, and removes
its prefix, however it is stopped: when the command ends, at a termination signal, and with its
whole process tree killed at once, as ctest does at a time limit. Each run has a marker in its
environment, which every process it starts inherits, and a TMPDIR of its own, which must be left
empty. And every Windows process it starts has its heap where Wine can map the page of Windows'
shared user data beside it. Each case is skipped where with-wine skips (without Wine).

usage: with_wine_test.py WITH_WINE [unittest arguments]"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

WITH_WINE = None


def process_ids():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def processes_with(marker):
    """The processes whose environment holds the marker, by process id, with their command lines."""
    found = {}
    for pid in process_ids():
        try:
            with open(f"/proc/{pid}/environ", "rb") as file:
                if marker.encode() not in file.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                found[pid] = file.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
    return found


def descendants(pid):
    """The process and every process below it, as ctest finds them to kill at a time limit."""
    children = {}
    for child in process_ids():
        try:
            with open(f"/proc/{child}/stat") as file:
                parent = int(file.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(child)
    tree, waiting = [], [pid]
    while waiting:
        tree.append(waiting.pop())
        waiting.extend(children.get(tree[-1], []))
    return tree


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


class Run:
    """with-wine running a command, with a marker and a TMPDIR of its own."""

    def __init__(self, command):
        self.folder = tempfile.TemporaryDirectory()
        self.marker = "WITH_WINE_TEST_RUN=" + uuid.uuid4().hex
        name, value = self.marker.split("=")
        environment = dict(os.environ, TMPDIR=self.folder.name, **{name: value})
        self.process = subprocess.Popen([WITH_WINE, "sh", "-c", command], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def errors(self):
        return self.process.stderr.read().decode()

    def windows_program_runs(self):
        return any("ping.exe" in line for line in processes_with(self.marker).values())

    def nothing_is_left(self):
        return not processes_with(self.marker) and not os.listdir(self.folder.name)

    def close(self):
        """Kills whatever a failed case left, so that the next one starts clean."""
        for pid in processes_with(self.marker):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.process.stderr.close()
        self.folder.cleanup()


class WithWineCase(unittest.TestCase):
    """A case with with-wine runs of its own, each cleaned up after it."""

    def start(self, command):
        run = Run(command)
        self.addCleanup(run.close)
        return run

    def ended(self, run, seconds):
        """The run's status once it has ended; the test is skipped where with-wine skips."""
        status = run.process.wait(timeout=seconds)
        if status == 77:
            self.skipTest(run.errors().strip())
        return status

    def await_the_windows_program(self, run):
        wait_for(lambda: run.windows_program_runs() or run.process.poll() is not None, 60)
        if run.process.poll() is not None:
            self.ended(run, 0)
            self.fail("with-wine ended before the Windows program started: " + run.errors())
        self.assertTrue(run.windows_program_runs(), "the Windows program did not start")


class EndsWhatItStarted(WithWineCase):
    def assert_nothing_is_left(self, run):
        if not wait_for(run.nothing_is_left, 30):
            self.fail(f"left: {processes_with(run.marker)}, {os.listdir(run.folder.name)}")

    def test_at_the_commands_end(self):
        run = self.start("wine ping -n 1 127.0.0.1 >/dev/null; exit 3")
        self.assertEqual(self.ended(run, 120), 3)
        self.assert_nothing_is_left(run)

    def test_at_a_termination_signal(self):
        for signal_number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=signal_number):
                run = self.start("wine ping -n 300 127.0.0.1 >/dev/null")
                self.await_the_windows_program(run)
                run.process.send_signal(signal_number)
                self.assertEqual(self.ended(run, 30), 128 + signal_number)
                self.assert_nothing_is_left(run)

    def test_with_its_whole_tree_killed_at_once(self):
        run = self.start("wine ping -n 300 127.0.0.1 >/dev/null")
        self.await_the_windows_program(run)
        for pid in descendants(run.process.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        run.process.wait(timeout=30)
        self.assert_nothing_is_left(run)


# Where Wine maps the page of Windows' shared user data (0x7ffe0000), in the area it keeps for it
# from 0x7ff00000: a process whose heap the kernel has put there cannot start.
SHARED_USER_DATA_AREA = 0x7ff00000


def heap_of(pid):
    """The (start, end) of the process's heap, or None when it has none."""
    try:
        with open(f"/proc/{pid}/maps") as file:
            for line in file:
                if line.rstrip().endswith("[heap]"):
                    start, end = line.split()[0].split("-")
                    return int(start, 16), int(end, 16)
    except OSError:
        pass
    return None


class StartsWindowsProgramsWhereWineCanMapThem(WithWineCase):
    def test_every_windows_heap_is_below_the_shared_user_data(self):
        """With the heap placed by chance, a start in a few thousand failed with status 1 and no word."""
        run = self.start("wine ping -n 300 127.0.0.1 >/dev/null")
        self.await_the_windows_program(run)
        windows_processes = {pid: line for pid, line in processes_with(run.marker).items() if ".exe" in line.lower()}
        heaps = {pid: heap_of(pid) for pid in windows_processes}
        self.assertTrue(any("ping.exe" in windows_processes[pid] and heap for pid, heap in heaps.items()),
                        f"no heap of ping.exe among {windows_processes}")
        for pid, heap in heaps.items():
            line = windows_processes[pid]
            if heap is not None:
                self.assertTrue(heap[1] <= SHARED_USER_DATA_AREA,
                                f"{line}: heap at {heap[0]:#x}-{heap[1]:#x}, not below {SHARED_USER_DATA_AREA:#x}")


if __name__ == "__main__":
    WITH_WINE = sys.argv.pop(1)
    unittest.main(verbosity=2)  # each skip with its reason, for the summary of ./test
