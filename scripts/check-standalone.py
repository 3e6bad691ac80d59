#!/usr/bin/env python3
"""Compiles every source file of the tree alone (syntax only), with the flags of its unity batch.

The build compiles each target's sources in unity batches, so a file that uses a header without
including it still compiles when a file before it in its batch included that header. Here each
file compiles on its own, as a build with unity batches off would compile it, and such a file
fails. Runs after scripts/build.sh: it takes the commands, precompiled headers and generated
files of that build (BUILD_DIR, default build/).
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, os.environ.get("BUILD_DIR", "build"))
JOBS = int(os.environ.get("JOBS", os.cpu_count() or 2))
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def batches():
    """(directory, argument list, unity file) of every unity batch of the build."""
    with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            if re.search(r"/Unity/unity_\d+_cxx\.cxx$", entry["file"]):
                arguments = entry.get("arguments") or shlex.split(entry["command"])
                yield entry["directory"], arguments, entry["file"]


def alone(arguments, unity, source):
    """The batch's command for one of its sources, checking syntax only."""
    out = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument == "-c":
            continue
        elif argument == unity:
            out.append(source)
        else:
            out.append(argument)
    return out + ["-fsyntax-only"]


def main():
    jobs = []
    for directory, arguments, unity in batches():
        with open(unity, encoding="utf-8") as f:
            for source in INCLUDE.findall(f.read()):
                if source.startswith(ROOT + os.sep) and not source.startswith(BUILD + os.sep):
                    jobs.append((directory, alone(arguments, unity, source), source))
    if not jobs:
        sys.exit(f"no unity batches in {BUILD}/compile_commands.json: build first (scripts/build.sh)")

    def run(job):
        directory, command, source = job
        done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, done.returncode, done.stderr

    failed = 0
    with ThreadPoolExecutor(JOBS) as pool:
        for source, code, errors in pool.map(run, jobs):
            if code != 0:
                failed += 1
                print(f"== {os.path.relpath(source, ROOT)} does not compile alone:\n{errors}", file=sys.stderr)
    print(f"{len(jobs)} sources compiled alone, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
