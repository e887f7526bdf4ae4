#!/usr/bin/env python3
"""Filled circles drawn through a clip rectangle, from the stepping rule.

Writes tools/oracles/circles/filled_in_clip.txt: one case per line,
  cx cy r width line fill mode left top right bottom : x,y,v x,y,v ...
listing every pixel of a blank 160 x 240 screen that is not 0 after the
circle's interior (radius reduced by the width, in the fill colour) and
then its outline (in the line colour) were drawn, each span and pixel
kept inside the clip. Mode 2 inverts the lowest bit instead of setting.

Written from the rule itself, independently of the C++ walk:
  python3 tools/oracles/circle_clip_oracle.py > tools/oracles/circles/filled_in_clip.txt
"""
import random

W, H = 160, 240


class Screen:
    def __init__(self, clip, mode):
        self.px = {}
        self.clip = clip
        self.mode = mode

    def pixel(self, x, y, c):
        l, t, r, b = self.clip
        if not (l <= x <= r and t <= y <= b):
            return
        if not (0 <= x < W and 0 <= y < H):
            return
        if self.mode in (2, 3):
            self.px[(x, y)] = self.px.get((x, y), 0) ^ 1
        else:
            self.px[(x, y)] = c

    def span(self, y, a, b, c):
        l, t, r, bt = self.clip
        if y < t or y > bt:
            return
        a, b = max(a, l), min(b, r)
        for x in range(a, b + 1):
            self.pixel(x, y, c)


class Walk:
    """X2, Y2 twice the current x and y; E = Y2^2 + X2^2 - 4r^2 - 2r."""

    def __init__(self, r):
        self.X2, self.Y2, self.E = 2 * r, 0, -2 * r
        self.pX2, self.pY2 = 2 * r, 0

    @property
    def xh(self):
        return self.X2 // 2

    @property
    def yh(self):
        return self.Y2 // 2

    def x_test(self):
        if self.E >= 0:
            self.E -= self.X2
            self.X2 -= 1
            self.E -= self.X2

    def half(self):
        self.E += self.Y2
        self.Y2 += 1
        self.E += self.Y2
        self.x_test()

    def first(self):
        self.Y2 = 2
        self.E += 4
        self.x_test()

    def loop(self):
        self.pX2, self.pY2 = self.X2, self.Y2
        self.half()
        if self.pY2 // 2 == self.yh:
            self.half()


def interior(s, cx, cy, r, w, c):
    s.span(cy, cx - r + w, cx + r - w, c)
    k = Walk(r)
    k.first()
    last = None
    if r > k.xh:
        s.pixel(cx, cy + r - w, c)
        s.pixel(cx, cy - r + w, c)
        last = cy + r - w
    while k.yh < k.xh - w:
        s.span(cy + k.yh, cx - k.xh + w, cx + k.xh - w, c)
        s.span(cy - k.yh, cx - k.xh + w, cx + k.xh - w, c)
        k.loop()
        if k.pX2 // 2 > k.xh:
            last = cy + k.pX2 // 2 - w
            s.span(cy + k.pX2 // 2 - w, cx - k.pY2 // 2, cx + k.pY2 // 2, c)
            s.span(cy - k.pX2 // 2 + w, cx - k.pY2 // 2, cx + k.pY2 // 2, c)
    if cy + k.pX2 // 2 - w != last:
        s.span(cy + k.pX2 // 2 - w, cx - k.pY2 // 2, cx + k.pY2 // 2, c)
        s.span(cy - k.pX2 // 2 + w, cx - k.pY2 // 2, cx + k.pY2 // 2, c)


def outline(s, cx, cy, r, w, c):
    if w >= r:
        s.pixel(cx, cy, c)
        w = r
    for i in range(w):
        s.pixel(cx, cy + r - i, c)
        s.pixel(cx, cy - r + i, c)
        s.pixel(cx + r - i, cy, c)
        s.pixel(cx - r + i, cy, c)
    k = Walk(r)
    k.first()
    while k.yh < k.xh:
        xh, yh = k.xh, k.yh
        i = 0
        while i < w and xh - i >= yh:
            s.pixel(cx + yh, cy + xh - i, c)
            s.pixel(cx + yh, cy - xh + i, c)
            s.pixel(cx - yh, cy - xh + i, c)
            s.pixel(cx - yh, cy + xh - i, c)
            i += 1
        i = 0
        while i < w and xh - i > yh:
            s.pixel(cx + xh - i, cy + yh, c)
            s.pixel(cx + xh - i, cy - yh, c)
            s.pixel(cx - xh + i, cy - yh, c)
            s.pixel(cx - xh + i, cy + yh, c)
            i += 1
        k.loop()
    if k.yh == k.xh:
        for x, y in ((cx + k.yh, cy + k.xh), (cx + k.yh, cy - k.xh), (cx - k.yh, cy - k.xh), (cx - k.yh, cy + k.xh)):
            s.pixel(x, y, c)


def case(cx, cy, r, width, line, fill, mode, clip):
    s = Screen(clip, mode)
    interior(s, cx, cy, r, width, fill)
    outline(s, cx, cy, r, width, line)
    pixels = sorted((y, x, v) for (x, y), v in s.px.items() if v)
    cells = " ".join(f"{x},{y},{v}" for y, x, v in pixels)
    l, t, rr, b = clip
    return f"{cx} {cy} {r} {width} {line} {fill} {mode} {l} {t} {rr} {b} : {cells}"


def main():
    rng = random.Random(9124)
    print("# cx cy r width line fill mode left top right bottom : x,y,value ...")
    # A circle past the screen's left edge, cut to the screen by the caller.
    print(case(-1, 87, 9, 1, 1, 2, 0, (0, 78, 8, 96)))
    print(case(-1, 87, 9, 1, 1, 2, 2, (0, 78, 8, 96)))
    for n in range(60):
        r = rng.randint(1, 24)
        width = rng.randint(1, 6)
        cx, cy = rng.randint(10, 150), rng.randint(10, 230)
        mode = 2 if n % 3 == 2 else 0
        line, fill = 1, 2  # different colours: equal ones draw a plain disc
        # A clip that crosses the circle's box on one side or more.
        left = rng.randint(cx - r, cx + r)
        top = rng.randint(cy - r, cy + r)
        right = rng.randint(left, cx + r + 3)
        bottom = rng.randint(top, cy + r + 3)
        if rng.random() < 0.3:
            left = cx - r - 2
        print(case(cx, cy, r, width, line, fill, mode, (left, top, right, bottom)))


if __name__ == "__main__":
    main()
