#!/usr/bin/env python3
"""Plays a scripted day on its synthetic profile and writes one frame a second of it as a contact sheet.
The day is the script's own stage, as the program checks play it (`ambrel-test-assets pads --stage`).

    scripts/day-contact-sheet.py SCRIPT OUT.png [--build build/linux-release-tests] [--scale 0.5] [--columns 6]
    scripts/day-contact-sheet.py --frames FOLDER OUT.png      (a folder of frame dumps already made)

The program dumps every fifteenth presented frame (BUDLET_FRAME_DUMP) and presents sixty frames a
second, so every fourth dump is one second of the day. The sheet reads left to right, top to bottom;
a thin grey line parts the frames. Only the standard library is used, so it runs on any machine
that builds the tree.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

DUMPS_PER_SECOND = 4  # sixty frames a second, one dump in fifteen
GAP = 2  # pixels between two frames on the sheet
GAP_GREY = (96, 96, 96)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not a binary 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1 : at + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: cut short")
    return width, height, pixels


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    stride = width * 3
    raw = b"".join(b"\x00" + rgb[y * stride : (y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def contact_sheet(frame_paths, columns, out):
    frames = [read_ppm(p) for p in frame_paths]
    if not frames:
        raise SystemExit("no frames dumped")
    width, height = frames[0][0], frames[0][1]
    rows = (len(frames) + columns - 1) // columns
    sheet_w = columns * width + (columns + 1) * GAP
    sheet_h = rows * height + (rows + 1) * GAP
    sheet = bytearray(bytes(GAP_GREY) * (sheet_w * sheet_h))
    for index, (w, h, pixels) in enumerate(frames):
        if (w, h) != (width, height):
            raise SystemExit("frames of different sizes")
        left = GAP + (index % columns) * (width + GAP)
        top = GAP + (index // columns) * (height + GAP)
        for y in range(height):
            at = ((top + y) * sheet_w + left) * 3
            sheet[at : at + width * 3] = pixels[y * width * 3 : (y + 1) * width * 3]
    write_png(out, sheet_w, sheet_h, bytes(sheet))
    print(f"{out}: {len(frames)} frames of {width}x{height}, {columns} a row")


def one_a_second(folder):
    names = sorted(n for n in os.listdir(folder) if n.startswith("frame_") and n.endswith(".ppm"))
    return [os.path.join(folder, n) for n in names[DUMPS_PER_SECOND - 1 :: DUMPS_PER_SECOND]]


def play(script, build, scale, folder):
    assets_tool = os.path.join(build, "tests/tools/ambrel_test_assets/ambrel-test-assets")
    game = os.path.join(build, "game/shell/entry/ambrel")
    listing = subprocess.run([assets_tool, "pads", "--list"], check=True, capture_output=True, text=True).stdout
    entry = next((line.split() for line in listing.splitlines() if line.split()[:1] == [script]), None)
    if entry is None:
        raise SystemExit(f"no pad script named {script}")
    profile, args = entry[1], entry[2:]
    subprocess.run([assets_tool, profile, os.path.join(folder, "assets")], check=True, capture_output=True)
    # The stage the program checks play the script on (the carry stage for `carry`, the bridge
    # stage for `bridge`, ...); a script without one plays the stage its profile lists.
    subprocess.run([assets_tool, "pads", "--stage", script, os.path.join(folder, "assets")], check=True,
                   capture_output=True)
    written = subprocess.run([assets_tool, "pads", script, os.path.join(folder, "rec.bin")], check=True,
                             capture_output=True, text=True).stdout
    ticks = int(written.split("(")[1].split()[0])
    frames = os.path.join(folder, "frames")
    os.makedirs(frames)
    # 16:9 as the frame checks draw: the "auto" shape takes the first start's desktop, which is 4:3
    # for the offscreen driver.
    with open(os.path.join(folder, "budlet_settings.conf"), "w") as settings:
        settings.write("aspectRatioMode = 3\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LSAN_OPTIONS="exitcode=0",
               BUDLET_NETPLAY_UNTHROTTLED="1", BUDLET_FRAME_DUMP=frames, BUDLET_RENDER_SCALE=str(scale))
    with open(os.path.join(folder, "run.log"), "w") as log:
        subprocess.run([os.path.abspath(game), *args, "--netplay-deterministic", "--input-replay", "rec.bin",
                        "--netplay-exit-after-ticks", str(ticks)], cwd=folder, env=env, stdout=log,
                       stderr=subprocess.STDOUT, check=True)
    return frames


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("script", nargs="?", help="a pad script named by ambrel-test-assets pads --list")
    parser.add_argument("out", help="the contact sheet to write (PNG)")
    parser.add_argument("--frames", help="make the sheet from this folder of dumps instead of playing")
    parser.add_argument("--build", default="build/linux-release-tests",
                        help="an optimised build folder with the tests on (it holds ambrel-test-assets)")
    parser.add_argument("--scale", type=float, default=0.5, help="BUDLET_RENDER_SCALE of the run")
    parser.add_argument("--columns", type=int, default=6)
    parser.add_argument("--keep", help="play in this folder and keep it (frames, run.log)")
    options = parser.parse_args()
    if options.frames:
        contact_sheet(one_a_second(options.frames), options.columns, options.out)
        return
    if not options.script:
        parser.error("name a pad script or give --frames")
    if options.keep:
        os.makedirs(options.keep, exist_ok=True)
        contact_sheet(one_a_second(play(options.script, options.build, options.scale, options.keep)),
                      options.columns, options.out)
        return
    with tempfile.TemporaryDirectory(prefix="ambrel-sheet-") as folder:
        contact_sheet(one_a_second(play(options.script, options.build, options.scale, folder)), options.columns,
                      options.out)


if __name__ == "__main__":
    sys.exit(main())
