#!/usr/bin/env python3
"""Builds the share packs the map library's tests import: packs written by Python's zipfile and,
when given, by Debian's zip program, good ones and ones the import must refuse.

    make_share_packs.py MAP_JSON OUT_DIR [ZIP_PROGRAM]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from unseekable_stream import Unseekable  # noqa: E402

MIB = 1 << 20


def png_like(rng, size):
    # Compressible bytes with some noise, so that zlib chooses dynamic blocks.
    words = [b"IDAT", b"\x00\x00\x00", b"tile", b"ambrel", b"\xff\x10"]
    out = bytearray()
    while len(out) < size:
        out += rng.choice(words) if rng.random() < 0.8 else bytes([rng.randrange(256)])
    return bytes(out[:size])


def campaign_json():
    return (
        '{"format": 1, "meta": {"name": "Campaña de prueba"},\n'
        ' "zones": [{"id": "a"}, {"id": "b", "unlock": {"all": [{"type": "zone", "id": "a"}]}}],\n'
        ' "paths": [["a", "b"]]}\n'
    ).encode("utf-8")


def write_python_packs(map_json, out, rng):
    with open(os.path.join(out, "python_map.ambrelpack"), "wb") as raw:
        with zipfile.ZipFile(Unseekable(raw), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr(zipfile.ZipInfo("My Map/"), b"")
            z.writestr("My Map/map.json", map_json)
            z.writestr("My Map/thumb.png", png_like(rng, 200_000))
            z.writestr("My Map/meshes/rock.MOD", bytes(rng.randrange(256) for _ in range(5000)))
            z.writestr(zipfile.ZipInfo("My Map/meshes/stored.mod"), b"stored bytes")  # method 0
            z.comment = b"made by Python's zipfile"
    with zipfile.ZipFile(os.path.join(out, "python_traversal.ambrelpack"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("map.json", map_json)
        z.writestr("../x.png", b"outside")
    with zipfile.ZipFile(os.path.join(out, "python_oversized.ambrelpack"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("map.json", map_json)
        z.writestr("big.png", bytes(32 * MIB + 1))
    with zipfile.ZipFile(os.path.join(out, "python_bomb.ambrelpack"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("map.json", map_json)
        for n in range(5):
            z.writestr("layer%d.png" % n, bytes(30 * MIB))


def write_zip_packs(map_json, out, zip_program, rng):
    work = tempfile.mkdtemp(prefix="ambrel-packs-")
    try:
        camp = os.path.join(work, "Camp")
        for zone in ("a", "b"):
            os.makedirs(os.path.join(camp, "zones", zone))
            with open(os.path.join(camp, "zones", zone, "map.json"), "wb") as f:
                f.write(map_json)
        with open(os.path.join(camp, "campaign.json"), "wb") as f:
            f.write(campaign_json())
        with open(os.path.join(camp, "worldmap.png"), "wb") as f:
            f.write(png_like(rng, 300_000))
        target = os.path.join(os.path.abspath(out), "zip_campaign.ambrelpack")
        subprocess.run([zip_program, "-q", "-r", "-9", target, "Camp"], cwd=work, check=True)
        target = os.path.join(os.path.abspath(out), "zip64_campaign.ambrelpack")
        subprocess.run([zip_program, "-q", "-r", "-fz", target, "Camp"], cwd=work, check=True)

        big = os.path.join(work, "Big")
        os.makedirs(big)
        with open(os.path.join(big, "map.json"), "wb") as f:
            f.write(map_json)
        with open(os.path.join(big, "huge.png"), "wb") as f:
            f.write(bytes(32 * MIB + 1))
        target = os.path.join(os.path.abspath(out), "zip_oversized.ambrelpack")
        subprocess.run([zip_program, "-q", "-r", target, "Big"], cwd=work, check=True)
    finally:
        shutil.rmtree(work)


def main():
    map_path, out = sys.argv[1], sys.argv[2]
    zip_program = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    with open(map_path, "rb") as f:
        map_json = f.read()
    rng = random.Random(4504)
    write_python_packs(map_json, out, rng)
    if zip_program:
        write_zip_packs(map_json, out, zip_program, rng)


if __name__ == "__main__":
    main()
