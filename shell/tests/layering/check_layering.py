#!/usr/bin/env python3
"""Checks the include arrows between the folders of the shell's sources.

    check_layering.py <src_dir> [--expected-violations FILE]

Every `#include "folder/name.h"` of a file in <src_dir>/<from>/ must follow an arrow of
ALLOWED, and a facility includes no other facility's files. Prints each forbidden include
and exits 1 when there is any. With --expected-violations, exits 0 only when the forbidden
includes are exactly the lines of FILE ("<file> -> <include>"), which lets a fixture prove
that the check fails where it should.
"""
import argparse
import pathlib
import re
import sys

# from-folder -> the folders its files may include, besides its own. app/ assembles the
# program; host/ never reads app/ or facilities/; text/ and config/ stand on nothing.
ALLOWED = {
    "app": {"assets", "bridge", "config", "facilities", "files", "host", "text", "window_state"},
    "facilities": {"assets", "bridge", "config", "files", "host", "text", "window_state"},
    "host": {"assets", "bridge", "config", "files", "text"},
    "bridge": {"assets", "text"},
    "files": {"bridge", "text"},
    "assets": {"text"},
    "window_state": set(),
    "config": set(),
    "text": set(),
}

# Folders of one concept a file each: a file may include only the header of its own name.
ONE_FILE_CONCEPTS = {"facilities"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}


def violation(source: pathlib.Path, src_dir: pathlib.Path, include: str):
    """Why `include` in `source` is forbidden, or None when it is allowed."""
    from_folder = source.relative_to(src_dir).parts[0]
    if from_folder not in ALLOWED:
        return f"the folder {from_folder}/ has no row in the layering table"
    if "/" not in include:
        return "an include names its folder"
    to_folder = include.split("/", 1)[0]
    if to_folder == from_folder:
        if from_folder in ONE_FILE_CONCEPTS and pathlib.PurePath(include).stem != source.stem:
            return f"{from_folder}/ files include no other {from_folder}/ file"
        return None
    if to_folder not in ALLOWED[from_folder]:
        return f"{from_folder}/ may not include {to_folder}/"
    return None


def forbidden_includes(src_dir: pathlib.Path):
    found = []
    for source in sorted(src_dir.rglob("*")):
        if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        for include in INCLUDE.findall(text):
            reason = violation(source, src_dir, include)
            if reason:
                found.append((f"{source.relative_to(src_dir).as_posix()} -> {include}", reason))
    return found


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("src_dir", type=pathlib.Path)
    parser.add_argument("--expected-violations", type=pathlib.Path)
    args = parser.parse_args()
    if not args.src_dir.is_dir():
        print(f"no such folder: {args.src_dir}", file=sys.stderr)
        return 2
    found = forbidden_includes(args.src_dir)
    for arrow, reason in found:
        print(f"forbidden include: {arrow} ({reason})")
    if args.expected_violations:
        expected = {line.strip() for line in args.expected_violations.read_text().splitlines()
                    if line.strip() and not line.startswith("#")}
        reported = {arrow for arrow, _ in found}
        for arrow in sorted(expected - reported):
            print(f"not reported: {arrow}")
        return 0 if expected == reported else 1
    print(f"{len(found)} forbidden includes")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
