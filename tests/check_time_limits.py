#!/usr/bin/env python3
"""Fails when any test of a build has no time limit of its own (ctest's TIMEOUT property), so
that a test added without one, in a folder that does not give it, cannot hang a run for ctest's
default of 1500 s. Names each such test.

    check_time_limits.py BUILD_DIR [CTEST]
"""
import json
import subprocess
import sys


def time_limits(build_dir, ctest="ctest"):
    """Each test of the build by name, with its TIMEOUT in seconds, or None where it has none."""
    listing = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    limits = {}
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        limits[test["name"]] = properties.get("TIMEOUT")
    return limits


def main(arguments):
    if len(arguments) not in (2, 3):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    try:
        limits = time_limits(*arguments[1:])
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError) as error:
        print(f"ctest could not list the tests: {error}", file=sys.stderr)
        return 1
    if not limits:
        print("ctest listed no tests", file=sys.stderr)
        return 1
    without = [name for name, limit in limits.items() if limit is None]
    if without:
        print("tests without a time limit:\n  " + "\n  ".join(without), file=sys.stderr)
        return 1
    print(f"all {len(limits)} tests have a time limit")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
