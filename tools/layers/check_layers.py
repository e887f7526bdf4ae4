#!/usr/bin/env python3
"""Checks that the tree keeps its layers.

Reads the table of folders and layers (tools/layers/layers.txt) and fails
on:
  - an #include in product code of a header in a folder that its own
    folder may not use (up or sideways), or of test code;
  - a CMake link (romwright_library DEPS, target_link_libraries) from a
    library or program to a target in a folder it may not use;
  - an operating-system header in product code of a folder not marked "os";
  - product code or a target in a folder the table does not list.
Files under a tests/ folder are outside the layers. Prints one line per
finding (file:line: what) and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
OS_HEADERS = re.compile(
    r"^(unistd\.h|termios\.h|pthread\.h|dlfcn\.h|signal\.h|csignal|poll\.h|fcntl\.h|pty\.h|dirent\.h|netdb\.h|"
    r"sched\.h|semaphore\.h|spawn\.h|syslog\.h|pwd\.h|grp\.h|mqueue\.h|ifaddrs\.h|wait\.h|utmp\.h|"
    r"sys/.*|linux/.*|asm/.*|netinet/.*|arpa/.*|net/.*|libusb.*)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CMAKE_COMMAND = re.compile(r"\b(\w+)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "MODULE", "OBJECT", "RECURSE", "DEPS",
            "EXCLUDE_FROM_ALL", "IMPORTED", "ALIAS", "GLOBAL", "LINK_PUBLIC", "LINK_PRIVATE"}


class Table:
    def __init__(self, path):
        self.uses = {}   # folder -> list of folders, or None for "*"
        self.os = set()
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.split("#", 1)[0].split()
                if not line:
                    continue
                folder, rest = line[0].strip("/"), line[1:]
                allow_os = bool(rest) and rest[-1] == "os"
                if allow_os:
                    rest = rest[:-1]
                    self.os.add(folder)
                if rest == ["*"]:
                    self.uses[folder] = None
                elif rest in ([], ["-"]):
                    self.uses[folder] = []
                else:
                    self.uses[folder] = rest
        for folder, uses in self.uses.items():
            for used in uses or []:
                if used not in self.uses:
                    raise SystemExit(f"{path}: {folder} uses {used}, which has no line of its own")

    def folder_of(self, relpath):
        """The deepest listed folder that holds relpath, or None."""
        parts = relpath.split("/")
        for n in range(len(parts) - 1, 0, -1):
            prefix = "/".join(parts[:n])
            if prefix in self.uses:
                return prefix
        return None

    def allowed(self, folder):
        """Every folder that `folder` may use (itself included); None: any."""
        if self.uses[folder] is None:
            return None
        seen, stack = {folder}, [folder]
        while stack:
            for used in self.uses[stack.pop()] or []:
                if used not in seen:
                    seen.add(used)
                    stack.append(used)
        return seen


def in_tests(relpath):
    return "tests" in relpath.split("/")[:-1]


def walk(root):
    for directory, subdirs, files in os.walk(root):
        subdirs[:] = sorted(d for d in subdirs if not d.startswith(".") and not d.startswith("build")
                            and d != "__pycache__")
        for name in sorted(files):
            path = os.path.join(directory, name)
            yield os.path.relpath(path, root).replace(os.sep, "/")


def resolve(root, relpath, spelled):
    """The tree path a quoted include names, or None (outside the tree)."""
    for base in (os.path.dirname(relpath), ""):
        candidate = os.path.normpath(os.path.join(base, spelled)).replace(os.sep, "/")
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check_use(table, findings, where, folder, target_path, target_folder, what):
    if target_folder is None:
        findings.append(f"{where}: {what} {target_path}, which lies in no folder of the table")
        return
    allowed = table.allowed(folder)
    if allowed is None:
        return
    if in_tests(target_path):
        findings.append(f"{where}: product code {what} test code {target_path}")
        return
    if target_folder in allowed:
        return
    may = ", ".join(sorted(allowed - {folder})) or "nothing"
    findings.append(f"{where}: {folder} {what} {target_path} of {target_folder} (it may use: {may})")


def check_sources(root, table, files, findings):
    for relpath in files:
        if not relpath.endswith(SOURCE_SUFFIXES) or in_tests(relpath):
            continue
        folder = table.folder_of(relpath)
        if folder is None:
            findings.append(f"{relpath}: lies in no folder of the table")
            continue
        with open(os.path.join(root, relpath), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, spelled = m.groups()
                where = f"{relpath}:{number}"
                if kind == "<" and OS_HEADERS.match(spelled):
                    if folder not in table.os:
                        findings.append(f"{where}: operating-system header <{spelled}> in {folder}, "
                                        "which reaches the system only through platform/")
                    continue
                target = resolve(root, relpath, spelled) if kind == '"' else None
                if target is None or table.folder_of(target) == folder and not in_tests(target):
                    continue
                check_use(table, findings, where, folder, target, table.folder_of(target), "includes")


def check_links(root, table, files, findings):
    defined = {}   # target -> (folder of its CMakeLists, where)
    links = []     # (source target, dependency, where)
    for relpath in files:
        if os.path.basename(relpath) != "CMakeLists.txt" or in_tests(relpath):
            continue
        directory = os.path.dirname(relpath)
        with open(os.path.join(root, relpath), encoding="utf-8") as f:
            text = "\n".join(line.split("#", 1)[0] for line in f.read().split("\n"))
        for m in CMAKE_COMMAND.finditer(text):
            command, args = m.group(1).lower(), m.group(2).split()
            if not args:
                continue
            where = f"{relpath}:{text.count(chr(10), 0, m.start()) + 1}"
            if "${" in args[0]:
                continue  # a target named by a loop variable: a program of tools/ or bench/
            if command in ("romwright_library", "add_library", "add_executable"):
                defined.setdefault(args[0], (directory, where))
                if command == "romwright_library" and "DEPS" in args:
                    links += [(args[0], dep, where) for dep in args[args.index("DEPS") + 1:]]
            elif command == "target_link_libraries":
                links += [(args[0], dep, where) for dep in args[1:]]
    for source, dep, where in links:
        if dep in KEYWORDS or source not in defined or dep not in defined:
            continue  # outside libraries, generator expressions, test programs
        source_dir, dep_dir = defined[source][0], defined[dep][0]
        folder = table.folder_of(source_dir + "/x")
        if folder is None:
            findings.append(f"{where}: target {source} lies in no folder of the table")
            continue
        target_folder = table.folder_of(dep_dir + "/x")
        if target_folder == folder:
            continue
        check_use(table, findings, where, folder, f"{dep} ({dep_dir})", target_folder, "links")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--table", help="the table (default: ROOT/tools/layers/layers.txt)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = Table(args.table or os.path.join(root, "tools", "layers", "layers.txt"))
    files = list(walk(root))
    findings = []
    check_sources(root, table, files, findings)
    check_links(root, table, files, findings)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} finding(s): the layers are broken", file=sys.stderr)
        return 1
    print("layers: every include and link points down the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
