#!/usr/bin/env python3
"""Self-test of check_layers.py: small trees that keep their layers must
pass, and each way of breaking them must fail with a finding that names
the offending file."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
TABLE = """\
platform          -          os
backup/memstore   platform
backup/algebra    backup/memstore
backup/widgets    backup/algebra
sim               -          os
"""
CLEAN = {
    "layers.txt": TABLE,
    "platform/clock.h": "#pragma once\n#include <unistd.h>\n",
    "platform/CMakeLists.txt": "romwright_library(platform SHARED DEPS Threads::Threads)\n",
    "backup/memstore/store.h": '#pragma once\n#include "platform/clock.h"\n#include <vector>\n',
    "backup/memstore/store.cpp": '#include "store.h"\n#include "backup/memstore/store.h"\n',
    "backup/memstore/CMakeLists.txt": "romwright_library(memstore STATIC DEPS platform)\n",
    "backup/memstore/tests/store_test.cpp": '#include <sys/wait.h>\n#include "backup/widgets/view.h"\n',
    "backup/algebra/kernel/nodes/node.h": '#pragma once\n#include "backup/memstore/store.h"\n#include "platform/clock.h"\n',
    "backup/algebra/simplify/make.cpp": '#include "backup/algebra/kernel/nodes/node.h"\n',
    "backup/algebra/CMakeLists.txt": "romwright_library(algebra STATIC RECURSE DEPS memstore)\n",
    "backup/widgets/view.h": '#pragma once\n#include "backup/algebra/kernel/nodes/node.h"\n',
    "backup/widgets/CMakeLists.txt": "romwright_library(widgets STATIC DEPS algebra)\n",
    "sim/main.cpp": "#include <termios.h>\n",
}
BROKEN = {
    "a store file includes an engine header": (
        {"backup/memstore/store.cpp": '#include "backup/algebra/kernel/nodes/node.h"\n'}, "backup/memstore/store.cpp:1"),
    "an engine file includes a widget header": (
        {"backup/algebra/simplify/make.cpp": '#include "backup/widgets/view.h"\n'}, "backup/algebra/simplify/make.cpp:1"),
    "product code includes an operating-system header": (
        {"backup/memstore/store.cpp": '#include "store.h"\n#include <sys/socket.h>\n'}, "backup/memstore/store.cpp:2"),
    "product code includes test code": (
        {"backup/memstore/tests/fixture.h": "#pragma once\n",
         "backup/memstore/store.cpp": '#include "backup/memstore/tests/fixture.h"\n'}, "backup/memstore/store.cpp:1"),
    "a library links one above it": (
        {"backup/algebra/CMakeLists.txt": "romwright_library(algebra STATIC RECURSE DEPS memstore)\n"
                                          "target_link_libraries(algebra PUBLIC widgets)\n"},
        "backup/algebra/CMakeLists.txt:2"),
    "a folder outside the table": ({"backup/stray/x.cpp": "int x;\n"}, "backup/stray/x.cpp"),
    "sim reaches into the product": ({"sim/main.cpp": '#include "backup/memstore/store.h"\n'}, "sim/main.cpp:1"),
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root, "--table", os.path.join(root, "layers.txt")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = 0
    status, output = run(CLEAN)
    if status != 0:
        print(f"FAIL: the clean tree did not pass:\n{output}")
        failures += 1
    for name, (changes, expected) in BROKEN.items():
        status, output = run({**CLEAN, **changes})
        if status == 0 or expected not in output:
            print(f"FAIL: {name}: expected a finding at {expected}, got status {status}:\n{output}")
            failures += 1
    print(f"{1 + len(BROKEN) - failures} of {1 + len(BROKEN)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
