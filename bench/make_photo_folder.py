#!/usr/bin/env python3
"""make_photo_folder.py — a folder of photo-like JPEGs for the thumbnail benchmarks.

    make_photo_folder.py FOLDER COUNT [--width W --height H --variants V --style smooth|scene]

V distinct pictures (fractal value noise over colour gradients, the spectrum of a natural photo;
"scene" cuts it into regions of their own colour, as objects with sharp edges; encoded with
cjpeg at quality 90) are written once under FOLDER/.variants and then hard-linked
COUNT times as FOLDER/IMG_00001.JPG ..., so that 20,000 files cost the disk only V pictures.
Each link is its own file name for the program (the thumbnail cache keys by name)."""
import os
import random
import subprocess
import sys


def value_noise(w, h, cell, rnd):
    gw, gh = w // cell + 2, h // cell + 2
    grid = [[rnd.random() for _ in range(gw)] for _ in range(gh)]
    out = []
    for y in range(h):
        gy, fy = divmod(y, cell)
        ty = fy / cell
        ty = ty * ty * (3 - 2 * ty)
        row0, row1 = grid[gy], grid[gy + 1]
        line = []
        for x in range(w):
            gx, fx = divmod(x, cell)
            tx = fx / cell
            tx = tx * tx * (3 - 2 * tx)
            a = row0[gx] + (row0[gx + 1] - row0[gx]) * tx
            b = row1[gx] + (row1[gx + 1] - row1[gx]) * tx
            line.append(a + (b - a) * ty)
        out.append(line)
    return out


def picture(w, h, seed, style="smooth"):
    rnd = random.Random(seed)
    octaves = [(max(2, w // d), amp) for d, amp in ((3, 0.5), (9, 0.25), (27, 0.13), (81, 0.07), (243, 0.05))]
    layers = [value_noise(w, h, cell, rnd) for cell, _ in octaves]
    base = [rnd.random() * 255 for _ in range(6)]
    # "scene": the noise cut into regions of their own colour, as objects with sharp edges.
    regions = [[rnd.randint(-70, 70) for _ in range(3)] for _ in range(12)]
    pixels = bytearray()
    for y in range(h):
        for x in range(w):
            v = sum(layer[y][x] * amp for layer, (_, amp) in zip(layers, octaves))
            fx, fy = x / w, y / h
            shift = regions[int(v * 11.99) % 12] if style == "scene" else (0, 0, 0)
            for c in range(3):
                g = base[c] * (1 - fy) + base[c + 3] * fy
                value = g * 0.45 + v * 255 * 0.9 * (0.7 + 0.3 * fx) + shift[c] + rnd.randint(-6, 6)
                pixels.append(max(0, min(255, int(value))))
    return b"P6\n%d %d\n255\n" % (w, h) + bytes(pixels)


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__)
        return 2
    folder, count = args[0], int(args[1])
    opts = dict(zip(args[2::2], args[3::2]))
    w = int(opts.get("--width", 640))
    h = int(opts.get("--height", 480))
    variants = int(opts.get("--variants", 8))
    style = opts.get("--style", "smooth")
    store = os.path.join(folder, ".variants")
    os.makedirs(store, exist_ok=True)
    sources = []
    for v in range(variants):
        path = os.path.join(store, "%s%02d_%dx%d.jpg" % (style, v, w, h))
        if not os.path.exists(path):
            data = subprocess.run(["cjpeg", "-quality", "90"], input=picture(w, h, v, style), capture_output=True,
                                  check=True).stdout
            with open(path, "wb") as f:
                f.write(data)
        sources.append(path)
    for i in range(count):
        name = os.path.join(folder, "IMG_%05d.JPG" % (i + 1))
        if not os.path.exists(name):
            os.link(sources[i % variants], name)
    print("%d photos of %dx%d in %s (%d distinct pictures)" % (count, w, h, folder, variants))
    return 0


if __name__ == "__main__":
    sys.exit(main())
