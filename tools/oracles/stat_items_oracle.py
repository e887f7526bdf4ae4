#!/usr/bin/env python3
"""Builds the statistics items STATSYS, LISTSYS, STATCALC and the elements
of LISTCAL byte by byte from their stored layout, for the states the
statistics windows leave them in, and writes them as vectors for
backup/apps/statistics/windows/tests/stat_items_bytes_test.cpp.

Scenarios:
  fresh   Clear All confirmed: ten default graph records, the default slot
          table, STATCALC (0, 0), no LISTCAL.
  graphs  Set StatGraphs from the defaults with StatGraph1 a Histogram of
          list1 and StatGraph2 on as a ModBox of list2.
  cal     the formula "list1*2" committed on the Cal row of column 3.

Each line: scenario, item name, then the item's bytes in hex (LISTCAL: one
hex field per element, kind 5 strings). Little-endian fields, as the store
keeps them on the PC.

Run: python3 tools/oracles/stat_items_oracle.py
"""
import os
import struct

LIST = [bytes([0xE4, 0x5D + k]) for k in range(6)]  # list1 .. list6


def name8(text):
    return text.ljust(8, b"\0")[:8]


def graph_record(on, gtype, x=LIST[0], y=LIST[1], freq=b"", mark=1):
    return (struct.pack("<II", on, gtype) + name8(b"system") + name8(x) + name8(b"system") + name8(y) +
            name8(b"system") + name8(freq) + struct.pack("<I", mark))


def statsys(records, flag=0):
    data = struct.pack("<HH", len(records), flag) + b"".join(records)
    assert len(data) == 4 + 60 * len(records)
    return data


def default_records():
    return [graph_record(0, 0), graph_record(1, 1)] + [graph_record(0, 1) for _ in range(8)]


def listsys(slots):
    data = bytearray(1588)
    struct.pack_into("<I", data, 0, len(slots))
    for s, (folder, name) in enumerate(slots, start=1):
        data[16 * s - 12:16 * s - 4] = name8(folder)
        data[16 * s - 4:16 * s + 4] = name8(name)
    return bytes(data)


def cal_elements(formulas):
    """formulas: slot -> text; elements up to the highest slot, empty ones
    four NUL bytes, others text + NUL padded to a multiple of 4."""
    top = max(formulas)
    out = []
    for s in range(1, top + 1):
        t = formulas.get(s, b"") + b"\0"
        out.append(t + b"\0" * (-len(t) % 4))
    return out


def main():
    default_slots = [(b"system", n) for n in LIST]
    lines = []
    fresh = default_records()
    lines.append(("fresh", "STATSYS", [statsys(fresh)]))
    lines.append(("fresh", "LISTSYS", [listsys(default_slots)]))
    lines.append(("fresh", "STATCALC", [struct.pack("<II", 0, 0)]))
    graphs = default_records()
    graphs[1] = graph_record(1, 4)
    graphs[2] = graph_record(1, 6, x=LIST[1])
    lines.append(("graphs", "STATSYS", [statsys(graphs)]))
    lines.append(("cal", "LISTCAL", cal_elements({3: b"list1*2"})))
    lines.append(("cal", "LISTSYS", [listsys(default_slots)]))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "statistics",
                       "windows", "tests", "data", "stat_items_vectors.txt")
    with open(out, "w") as fh:
        fh.write("# scenario item hex... (tools/oracles/stat_items_oracle.py)\n")
        for scenario, item, blobs in lines:
            fh.write(" ".join([scenario, item] + [b.hex() for b in blobs]) + "\n")


if __name__ == "__main__":
    main()
