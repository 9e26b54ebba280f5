#!/usr/bin/python3
"""scripts/install-missing against stand-ins of dpkg-query and apt-get (first on PATH): which
packages count as installed, what is installed, and the wait for apt's lock while another
program holds it.

usage: install_missing_test.py SOURCE_DIR [unittest arguments]"""

import os
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

SOURCE_DIR = None
LOCK_LINE = ("E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 "
             "(unattended-upgr)")

# dpkg-query -W -f='${db:Status-Status}' PACKAGE: the status written in statuses/PACKAGE, or
# dpkg-query's refusal for a package it does not know.
DPKG_QUERY = r'''#!/bin/sh
for package; do :; done
if [ -f "$STAND_IN/statuses/$package" ]; then cat "$STAND_IN/statuses/$package"; exit 0; fi
echo "dpkg-query: no packages found matching $package" >&2
exit 1
'''
# apt-get: each call logged; refused for the lock while the count in lock-held is above 0 (it
# goes down by one a call, "forever" never does); fails otherwise when a file "broken" exists.
APT_GET = r'''#!/bin/sh
echo "$*" >>"$STAND_IN/calls"
held=$(cat "$STAND_IN/lock-held" 2>/dev/null || echo 0)
if [ "$held" = forever ] || [ "$held" -gt 0 ]; then
  [ "$held" = forever ] || echo $((held - 1)) >"$STAND_IN/lock-held"
  echo "%s" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
if [ -f "$STAND_IN/broken" ]; then echo "E: Unable to locate package $*" >&2; exit 100; fi
echo "W: a warning of apt" >&2
''' % LOCK_LINE


class InstallMissing(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.stand_in = self.folder.name
        os.mkdir(os.path.join(self.stand_in, "statuses"))
        for name, text in [("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", '#!/bin/sh\nexec "$@"\n')]:
            path = os.path.join(self.stand_in, name)
            with open(path, "w") as file:
                file.write(text)
            os.chmod(path, 0o755)

    def statuses(self, statuses):
        for package, status in statuses.items():
            with open(os.path.join(self.stand_in, "statuses", package), "w") as file:
                file.write(status)

    def write(self, name, text):
        with open(os.path.join(self.stand_in, name), "w") as file:
            file.write(text)

    def run_script(self, packages, wait=None):
        environment = dict(os.environ, STAND_IN=self.stand_in, PATH=self.stand_in + ":" + os.environ["PATH"])
        if wait is not None:
            environment["DDS_APT_LOCK_WAIT"] = str(wait)
        started = time.monotonic()
        finished = subprocess.run([os.path.join(SOURCE_DIR, "scripts", "install-missing"), *packages],
                                  env=environment, capture_output=True, text=True, timeout=60)
        return finished, time.monotonic() - started

    def calls(self):
        try:
            with open(os.path.join(self.stand_in, "calls")) as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def test_which_packages_count_as_installed(self):
        # Triggers not yet run (or awaited from another package) leave a package installed.
        self.statuses({"done": "installed", "pending": "triggers-pending", "awaited": "triggers-awaited",
                       "removed": "config-files", "half": "half-configured", "unpacked": "unpacked",
                       "failed": "half-installed"})
        finished, _ = self.run_script(["done", "pending", "awaited", "removed", "half", "unknown", "unpacked",
                                       "failed"])
        self.assertEqual(finished.returncode, 0, finished.stderr)
        self.assertEqual(self.calls(), ["update -q", "install -y -q --no-install-recommends removed half unknown "
                                        "unpacked failed"])
        self.assertEqual(finished.stderr, "Installing missing packages: removed half unknown unpacked failed\n"
                                          "W: a warning of apt\nW: a warning of apt\n")

    def test_nothing_is_said_or_done_when_every_package_is_installed(self):
        self.statuses({"done": "installed", "pending": "triggers-pending"})
        finished, _ = self.run_script(["done", "pending"])
        self.assertEqual((finished.returncode, finished.stdout, finished.stderr), (0, "", ""))
        self.assertEqual(self.calls(), [])

    def test_waits_for_apts_lock_saying_so_then_installs(self):
        self.write("lock-held", "3")
        finished, _ = self.run_script(["tool"])
        self.assertEqual(finished.returncode, 0, finished.stderr)
        self.assertEqual(self.calls(), ["update -q"] * 4 + ["install -y -q --no-install-recommends tool"])
        said = finished.stderr.splitlines()
        self.assertEqual(said[:3], ["Installing missing packages: tool",
                                    "install-missing: another program is using apt; waiting up to 300 s for it:",
                                    LOCK_LINE])
        self.assertNotIn("Unable to acquire", finished.stderr)

    def test_gives_up_with_the_reason_once_the_wait_is_over(self):
        self.write("lock-held", "forever")
        finished, took = self.run_script(["tool"], wait=2)
        self.assertEqual(finished.returncode, 1)
        said = finished.stderr.splitlines()
        self.assertRegex(said[-2], r"^install-missing: gave up after waiting [23] s for apt's lock:$")
        self.assertEqual(said[-1], LOCK_LINE)
        self.assertNotIn("install -y -q --no-install-recommends tool", self.calls())
        self.assertLess(took, 30)

    def test_another_failure_of_apt_is_not_waited_for(self):
        self.write("broken", "")
        finished, _ = self.run_script(["tool"])
        self.assertEqual(finished.returncode, 100)
        self.assertEqual(self.calls(), ["update -q"])
        self.assertIn("E: Unable to locate package update -q", finished.stderr)


if __name__ == "__main__":
    SOURCE_DIR = sys.argv.pop(1)
    unittest.main()
