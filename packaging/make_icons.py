#!/usr/bin/env python3
"""Writes the hicolor icons of the desktop entry (icons/SIZE.png and icons/scalable.svg):
the flag mark of the Windows icon (host/windows/make_icon.py), drawn at each size."""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]

spec = importlib.util.spec_from_file_location(
    "make_icon", os.path.join(HERE, "..", "host", "windows", "make_icon.py"))
make_icon = importlib.util.module_from_spec(spec)
spec.loader.exec_module(make_icon)


def svg():
    # The same geometry as make_icon.pixel: radius 22 % of the side; the band's black
    # and white parts end 16 % and 23 % of the side from the diagonal, measured along
    # an axis, so their widths across the band are that times 2 / sqrt(2).
    n = 256
    colour = "#%02x%02x%02x"
    white = 2 * 0.23 * n / math.sqrt(2)
    black = 2 * 0.16 * n / math.sqrt(2)
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="{n}" height="{n}" viewBox="0 0 {n} {n}">\n'
        '  <clipPath id="mark"><rect width="{n}" height="{n}" rx="{r:.2f}"/></clipPath>\n'
        '  <g clip-path="url(#mark)">\n'
        '    <rect width="{n}" height="{n}" fill="{red}"/>\n'
        '    <line x1="-64" y1="-64" x2="{e}" y2="{e}" stroke="{white}" stroke-width="{w:.2f}"/>\n'
        '    <line x1="-64" y1="-64" x2="{e}" y2="{e}" stroke="{black}" stroke-width="{b:.2f}"/>\n'
        '  </g>\n'
        '</svg>\n').format(n=n, r=0.22 * n, e=n + 64, red=colour % make_icon.RED,
                           white=colour % make_icon.WHITE, black=colour % make_icon.BLACK,
                           w=white, b=black)


def main():
    out = os.path.join(HERE, "icons")
    os.makedirs(out, exist_ok=True)
    for n in SIZES:
        with open(os.path.join(out, "%d.png" % n), "wb") as f:
            f.write(make_icon.png(n))
    with open(os.path.join(out, "scalable.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
