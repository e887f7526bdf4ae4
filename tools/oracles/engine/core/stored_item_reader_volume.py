#!/usr/bin/env python3
"""Expression, list and matrix items of the memory store made of chosen
bytes (as a restored backup can bring them), each read and evaluated by a
command that names it: zz, zz+1, approx(zz), {zz,1}, zz^2.

Three families:
  valid      well-formed stored expressions (integers of any size and sign,
             fractions, reals, names, sums, products, powers, lists); the
             answer must equal the answer to the same expression typed.
  odd        well-formed records of odd shapes (a fraction of names, a power
             of one operand, an empty sum, a complex number of strings, an
             error node of a name, a matrix of rows of unequal length,
             unknown opcodes, integers that are not in normal form, reals
             of every kind tag, very deep chains); any answer or error
             message is right, a crash or a hang is a fault.
  damaged    valid items with bytes flipped, cut short, or with a size word
             or operand count that lies; the same rule as odd.

The items are written through the store's own write (McsWriteItem) by a
small C++ driver that this script compiles against DIR/libBackup.so and the
project's headers (--src, default: this checkout), then each line of commands is
run as a command line (CasRunCommandText) and printed as casline prints.

Lines are judged right / wrong / honest / hang; for the odd and damaged
families every clean answer or error counts as right; a crash (signal) is
wrong; Internal Error is honest there (the reader's refusal of a malformed
record), but wrong for a valid item.

usage: python3 stored_item_reader_volume.py --bin DIR [--src DIR] [--out FILE] [--seed N] [--count N]
"""
import argparse
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
from _shared import build_driver, run_driver_lines  # the driver runner these scripts share

DRIVER = r'''
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_items.h"
static std::vector<uint8_t> Hex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back((uint8_t)std::stoul(h.substr(i, 2), nullptr, 16));
  return out;
}
int main() {
  if (SysStartCore(0) == 0) return 2;
  std::string line;
  while (std::getline(std::cin, line)) {
    size_t a = line.find(' '), b = line.find(' ', a + 1);
    int type = std::stoi(line.substr(0, a));
    std::vector<uint8_t> bytes = Hex(line.substr(a + 1, b - a - 1));
    while (bytes.size() % 4 != 0 || bytes.empty()) bytes.push_back(0);
    std::string command = line.substr(b + 1);
    McsDeleteItem("main", "zz");
    if (type != 0) {
      int w = McsWriteItem("main", "zz", (uint8_t)type, (uint32_t)bytes.size(), bytes.data());
      if (w != 0) { std::printf("W%d\n", w); std::fflush(stdout); continue; }
    }
    CasAppResetPool();
    CasResetCommandState();
    BcdComplex number{};
    std::vector<uint8_t> stored(3072, 0);
    int error = 0;
    int result = CasRunCommandText(command.data(), (int)command.size(), &number, stored.data(), &error, 0, 3072);
    if (result == 3) { std::printf("ERROR %d\n", error); std::fflush(stdout); continue; }
    if (result == 0) {
      char text[64] = {};
      TxtFormatComplex(number, text);
      std::printf("%s\n", text);
      std::fflush(stdout);
      continue;
    }
    std::vector<char> text(3072, 0);
    CasErrorCode code = cas::RunGuarded([&] {
      CasNode* tree = CasReadStoredExpr(stored.data(), 3072);
      CasPrintResult(&tree, text.data(), 1);
      CasFreeTree(tree);
    });
    if (code != 0) { CasAppResetPool(); std::printf("ERROR %d\n", code); }
    else {
      for (char& c : text) if (c == '\n' || c == '\r') c = '?';
      std::printf("%s\n", text.data());
    }
    std::fflush(stdout);
  }
  SysStopCore();
  return 0;
}
'''


# ---- records -----------------------------------------------------------------

def rec_int(v, flags=None, mag=None, length=None):
    if mag is None:
        a = abs(v)
        mag = a.to_bytes(max(1, (a.bit_length() + 7) // 8), 'little')
    if flags is None:
        flags = 1 if v < 0 else 0
    n = len(mag) if length is None else length
    return bytes([1]) + struct.pack('<H', n & 0xFFFF) + bytes([flags, n & 0xFF]) + mag + b'\0' * 4


def bcd_real(value_text):
    """12-byte decimal real of a decimal text such as -1.25e3 (15 digits)."""
    from decimal import Decimal
    d = Decimal(value_text)
    if d == 0:
        return bytes(12)
    sign, digits, exp = d.as_tuple()
    digits = list(digits)
    while digits and digits[0] == 0:
        digits.pop(0)
    e = len(digits) - 1 + exp
    digits = (digits + [0] * 15)[:15]
    b = bytearray(12)
    b[0] = digits[0]
    for i in range(1, 15, 2):
        b[1 + (i - 1) // 2] = (digits[i] << 4) | digits[i + 1]
    word = int(str(1000 + e), 16)
    if sign:
        word += 0x5000
    b[10:12] = struct.pack('<H', word)
    return bytes(b)


def rec_real(b12):
    return bytes([2, 0, 0]) + b12


def rec_name(s):
    raw = s.encode('latin-1') if isinstance(s, str) else s
    return bytes([3, 0, 0]) + raw[:8].ljust(8, b'\0')


def rec_str(s):
    raw = s.encode('latin-1') if isinstance(s, str) else s
    return bytes([4, 0, 0]) + raw + b'\0'


def rec_node(op, kids, count=None):
    n = len(kids) if count is None else count
    return bytes([op]) + struct.pack('<H', n & 0xFFFF) + b''.join(kids)


def stored(rec, size=None):
    total = 2 + len(rec)
    total = (total + 3) // 4 * 4
    word = total if size is None else size
    return struct.pack('<H', word & 0xFFFF) + rec + b'\0' * (total - 2 - len(rec))


# ---- valid trees with their typed text --------------------------------------

def valid_tree(rng, depth):
    r = rng.random()
    if depth <= 0 or r < 0.3:
        k = rng.random()
        if k < 0.4:
            v = rng.choice([rng.randint(-300, 300), rng.randint(-10 ** 40, 10 ** 40),
                            rng.choice([1, -1]) * (256 ** rng.randint(1, 200) - rng.randint(0, 2))])
            return rec_int(v), '(%d)' % v
        if k < 0.55:
            p, q = rng.randint(-999, 999), rng.randint(2, 999)
            return rec_node(5, [rec_int(p), rec_int(q)]), '(%d/%d)' % (p, q)
        if k < 0.7:
            t = '%s%d.%d' % (rng.choice(['', '-']), rng.randint(0, 999), rng.randint(0, 999))
            return rec_real(bcd_real(t)), '(%s)' % t
        nm = rng.choice(['x', 'y', 'a', 'b1'])
        return rec_name(nm), nm
    op = rng.choice([13, 12, 14, 7])
    if op == 14:
        b, bt = valid_tree(rng, depth - 1)
        e = rng.randint(-3, 4)
        return rec_node(14, [b, rec_int(e)]), '(%s)^(%d)' % (bt, e)
    n = rng.randint(2, 4)
    kids = [valid_tree(rng, depth - 1) for _ in range(n)]
    if op == 7:
        if depth < 3:
            return rec_node(13, [k[0] for k in kids]), '(' + '+'.join(k[1] for k in kids) + ')'
        return rec_node(7, [k[0] for k in kids]), '{' + ','.join(k[1] for k in kids) + '}'
    sym = '+' if op == 13 else '*'
    return rec_node(op, [k[0] for k in kids]), '(' + sym.join(k[1] for k in kids) + ')'


# ---- odd shapes ----------------------------------------------------------------

def odd_record(rng):
    leafs = [rec_int(3), rec_int(-2), rec_int(0), rec_name('x'), rec_str('s'), rec_str(''),
             rec_real(bcd_real('2.5')), rec_node(7, []), rec_node(87, [rec_int(16)])]
    pick = lambda: rng.choice(leafs)
    k = rng.randrange(24)
    if k == 0:
        return rec_node(5, [pick() for _ in range(rng.randint(0, 3))])          # fraction of anything
    if k == 1:
        return rec_node(6, [pick() for _ in range(rng.randint(0, 3))])          # complex of anything
    if k == 2:
        return rec_node(14, [pick() for _ in range(rng.choice([0, 1, 3]))])     # power of 0, 1, 3 operands
    if k == 3:
        return rec_node(rng.choice([12, 13]), [pick() for _ in range(rng.choice([0, 1]))])  # empty sum/product
    if k == 4:
        return rec_node(rng.choice([8, 9, 10, 11]), [pick() for _ in range(rng.randint(0, 2))])  # pi/e/i/inf
    if k == 5:
        return rec_node(87, [pick() for _ in range(rng.randint(0, 3))])         # error node of anything
    if k == 6:
        rows = [rec_node(129, [pick() for _ in range(rng.randint(0, 3))]) for _ in range(rng.randint(1, 3))]
        return rec_node(129, rows)                                              # matrix, uneven rows
    if k == 7:
        return rec_node(129, [pick() for _ in range(rng.randint(0, 3))])        # matrix of non-rows
    if k == 8:
        op = rng.choice([0, 86, 177, 219, 222, 223, 224, 225, 226, 227, 228, 229, 242, 254, 255, 236, 123, 124,
                         125, 126, 127, 128, 88, 82, 83, 84, 85, 211, 212, 220])
        return rec_node(op, [pick() for _ in range(rng.randint(0, 3))])
    if k == 9:
        mag = bytes([rng.randrange(256) for _ in range(rng.randint(1, 8))]) + b'\0' * rng.randint(1, 4)
        return rec_int(0, flags=rng.choice([0, 1]), mag=mag)                     # leading zero bytes
    if k == 10:
        return rec_int(0, flags=rng.choice([1, 2, 4, 6, 8, 9, 0x0E, 0xF0, 0xFF]), mag=b'\x05')  # kind bits
    if k == 11:
        return rec_int(0, flags=1, mag=b'\0')                                     # minus zero
    if k == 12:
        b = bytearray(rng.randrange(256) for _ in range(12))
        b[0] = (rng.choice([0, 4, 8, 9, 10, 15, 1, 2, 3, 5, 6, 7, 11, 12, 13, 14]) << 4) | (b[0] & 15)
        return rec_real(bytes(b))                                                 # real of any tag and digits
    if k == 13:
        op = rng.choice([21, 22, 23, 19, 16, 33, 173, 120, 115, 104, 99, 62, 66, 34, 35, 36, 39, 166])
        return rec_node(op, [pick() for _ in range(rng.choice([0, 1, 2, 3, 5]))])  # functions, wrong arity
    if k == 14:
        depth = rng.choice([200, 1000, 5000, 10000, 20000])
        op = rng.choice([120, 21, 7, 13, 12, 14, 16, 89, 116])
        rec = rec_int(1)
        for _ in range(depth):
            rec = rec_node(op, [rec] if op not in (14,) else [rec, rec_int(1)])
            if len(rec) > 64000:
                break
        return rec                                                               # deep chain
    if k == 15:
        return rec_node(255, [pick() for _ in range(rng.randint(0, 3))])        # call form of anything
    if k == 16:
        return rec_node(79, [pick() for _ in range(rng.randint(0, 3))])         # with
    if k == 17:
        return rec_node(rng.choice([70, 71, 75, 76, 77, 78]), [pick() for _ in range(rng.randint(0, 4))])
    if k == 18:
        return rec_name(bytes([rng.randrange(256) for _ in range(8)]))           # name of any bytes
    if k == 19:
        return rec_str(bytes([rng.randrange(1, 256) for _ in range(rng.randint(0, 40))]))  # string of any bytes
    if k == 20:
        return rec_node(213, [], 0)[:3] + b'main\\zz\0'                          # qualified name to itself
    if k == 21:
        big = rng.randint(250, 254)
        return rec_int(0, mag=b'\xff' * big)                                     # near the limit
    if k == 22:
        return rec_node(7, [rec_node(7, [pick()]) for _ in range(rng.randint(1, 3))])  # nested list
    return rec_node(rng.choice([89, 90, 91, 92, 116, 117, 118, 119]), [pick() for _ in range(rng.randint(0, 3))])


def damage(rng, data):
    b = bytearray(data)
    k = rng.randrange(5)
    if k == 0 and len(b) > 2:
        for _ in range(rng.randint(1, 4)):
            b[rng.randrange(2, len(b))] = rng.randrange(256)
    elif k == 1 and len(b) > 4:
        b = b[:rng.randrange(2, len(b))]
        b[0:2] = struct.pack('<H', len(b) + rng.randint(0, 40))
    elif k == 2:
        b[0:2] = struct.pack('<H', rng.choice([0, 1, 2, 3, 4, 5, 0xFFFF, len(b) * 3]))
    elif k == 3 and len(b) > 5:
        b[3:5] = struct.pack('<H', rng.choice([0, 2, 7, 255, 4000, 0xFFFF]))
    else:
        b = b + bytes(rng.randrange(256) for _ in range(rng.randint(1, 16)))
    return bytes(b)


def list_item(rng, elements):
    """type-10 item of (kind_bit, data) elements"""
    words, blob = [], b''
    for kind, data in elements:
        words.append(struct.pack('<I', (kind << 24) | len(blob)))
        blob += data
    return struct.pack('<HH', len(elements), 0) + b''.join(words) + blob


COMMANDS = ['zz', 'zz+1', 'approx(zz)', '{zz,1}', 'zz^2']


def make_cases(rng, count):
    cases = []
    for _ in range(count):
        fam = rng.random()
        cmd = rng.choice(COMMANDS)
        if fam < 0.35:
            rec, text = valid_tree(rng, rng.randint(1, 4))
            data = stored(rec)
            cases.append(('valid', 18, data, cmd, cmd.replace('zz', '(%s)' % text)))
        elif fam < 0.7:
            data = stored(odd_record(rng))
            cases.append(('odd', 18, data, cmd, None))
        elif fam < 0.85:
            rec, _ = valid_tree(rng, rng.randint(1, 4))
            cases.append(('damaged', 18, damage(rng, stored(rec)), cmd, None))
        else:
            els = []
            for _ in range(rng.randint(0, 4)):
                c = rng.random()
                if c < 0.3:
                    els.append((0x10, stored(odd_record(rng))))
                elif c < 0.5:
                    els.append((0x10, damage(rng, stored(valid_tree(rng, 2)[0]))))
                elif c < 0.7:
                    b = bytearray(rng.randrange(256) for _ in range(12))
                    els.append((0x01, bytes(b)))
                elif c < 0.8:
                    els.append((0x02, bytes(rng.randrange(256) for _ in range(24))))
                elif c < 0.9:
                    els.append((0x04, bytes(rng.randrange(1, 256) for _ in range(rng.choice([4, 8])))))
                else:
                    els.append((rng.choice([0x08, 0x20, 0x00, 0xFF]), bytes(8)))
            data = list_item(rng, els)
            if rng.random() < 0.3:
                data = damage(rng, data)
            cases.append(('damaged', 10, data, cmd, None))
    return cases


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--src', default=os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..', '..')))
    ap.add_argument('--out', default='stored_item_reader_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix='stored_item_')
    exe = build_driver(os.path.abspath(args.bin), args.src, work, 'stored_item_driver', DRIVER)
    cases = make_cases(rng, args.count)
    lines = ['%d %s %s' % (t, d.hex(), c) for (_, t, d, c, _) in cases]
    answers = run_driver_lines(exe, lines)
    typed_idx = [i for i, c in enumerate(cases) if c[0] == 'valid']
    typed = run_driver_lines(exe, ['0 00 %s' % cases[i][4] for i in typed_idx])
    typed_of = dict(zip(typed_idx, typed))
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    for i, ((fam, t, d, c, text), ans) in enumerate(zip(cases, answers)):
        if ans == '<<HANG>>':
            v = 'hang'
        elif ans.startswith('<<CRASH'):
            v = 'wrong'
        elif fam == 'valid':
            want = typed_of[i]
            if ans == want:
                v = 'right'
            elif want.startswith('ERROR 4'):
                v = 'honest'  # the typed twin is too long for the command text
            elif ans.startswith('ERROR') or ans.startswith('W'):
                v = 'honest' if want.startswith('ERROR') or ans == 'ERROR 4' else 'wrong'
            else:
                v = 'wrong'
        else:
            v = 'honest' if ans == 'ERROR 156' else 'right'
        counts[v] += 1
        if v in ('wrong', 'hang'):
            extra = (' | typed %s -> %s' % (text, typed_of[i])) if fam == 'valid' else ''
            fails.append('%s\t%s\ttype %d\t%s\t%s\t%s%s' % (v, fam, t, d.hex(), c, ans[:300], extra[:400]))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
