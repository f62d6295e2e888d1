#!/usr/bin/env python3
"""Builds the zips the content tests read through the texture-pack and HD-model paths: one set of
files packed by Python's zipfile and, when given, by Info-ZIP's zip, at every level 0 to 9, with
and without data descriptors, with archive comments; and one zip64 archive.

    make_content_zips.py OUT_DIR [ZIP_PROGRAM]

OUT_DIR/files holds the files as they must read back; OUT_DIR/zips.txt names the zips to read.
"""
import os
import random
import shutil
import subprocess
import sys
import zipfile

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from unseekable_stream import Unseekable  # noqa: E402


def texture_like(rng, size):
    # Compressible bytes with noise, so that the compressors choose dynamic blocks of many shapes.
    words = [b"IDAT", b"\x00\x00\x00", b"tile", b"ambrel", b"\xff\x10", b"\x80\x80\x80\xff"]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words) if rng.random() < 0.85 else bytes([rng.randrange(256)])
    return bytes(out[:size])


def files(rng):
    return {
        "XQB/tex1_64x64_0123456789abcdef_3.png": texture_like(rng, 180_000),
        "XQB/tex1_32x32_00000000deadbeef_14.dds": bytes(rng.randrange(256) for _ in range(40_000)),
        "XQB/sub/tex1_8x8_fedcba9876543210_0.png": b"\x00" * 70_000 + b"end",
        "XQB/notes.txt": b"made for the content tests\n",
        "XQB/empty.png": b"",
    }


def main():
    out = sys.argv[1]
    zip_program = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
    shutil.rmtree(out, ignore_errors=True)
    tree = os.path.join(out, "files")
    rng = random.Random(5421)
    content = files(rng)
    for name, data in content.items():
        path = os.path.join(tree, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    made = []

    def python_zip(name, level, descriptors):
        path = os.path.join(out, name)
        method = zipfile.ZIP_STORED if level is None else zipfile.ZIP_DEFLATED
        with open(path, "wb") as raw:
            target = Unseekable(raw) if descriptors else raw
            with zipfile.ZipFile(target, "w", method, compresslevel=level) as z:
                z.writestr(zipfile.ZipInfo("XQB/"), b"")
                for entry, data in content.items():
                    z.writestr(entry, data)
                z.comment = ("zipfile level %s" % level).encode()
        made.append(name)

    python_zip("python_stored.zip", None, False)
    for level in range(10):
        python_zip("python_%d.zip" % level, level, False)
        python_zip("python_dd_%d.zip" % level, level, True)

    if zip_program:
        for level in range(10):
            for descriptors in (False, True):
                name = ("zip_dd_%d.zip" if descriptors else "zip_%d.zip") % level
                target = os.path.abspath(os.path.join(out, name))
                options = ["-q", "-r", "-X", "-%d" % level] + (["-fd"] if descriptors else [])
                subprocess.run([zip_program] + options + [target, "XQB"], cwd=tree, check=True)
                subprocess.run([zip_program, "-q", "-z", target], cwd=tree, input=b"Info-ZIP comment\n", check=True)
                made.append(name)
        target = os.path.abspath(os.path.join(out, "zip64.zip"))
        subprocess.run([zip_program, "-q", "-r", "-X", "-fz", target, "XQB"], cwd=tree, check=True)

    with open(os.path.join(out, "zips.txt"), "w") as f:
        f.write("".join(name + "\n" for name in made))


if __name__ == "__main__":
    main()
