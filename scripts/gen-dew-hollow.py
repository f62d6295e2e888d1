#!/usr/bin/env python3
"""Writes tools/devodizo/content/dew_hollow_data.cpp: the dew hollow's stored terrain and
decorations. The hollow is shaped here by hand-chosen levels and regions; the output is committed,
so run this again only to change the map: python3 scripts/gen-dew-hollow.py"""
import base64
import math
import os
import struct

NX, NZ, CELL, MIN_X, MIN_Z = 193, 153, 25, -2400, -1900
COUNT = NX * NZ
WATER_RUNS, MATERIAL_RUNS = 512, 3940
CORNERS = {(False, False): 608, (True, False): 642, (False, True): 677, (True, True): 718}
# Vertices per palette entry; the regions below are grown or shrunk along their borders to these.
MATERIAL_COUNTS = [4381, 4429, 572, 1247, 2026, 4749, 319, 1080, 1315, 9411]
WET, WET_ON_BASIN = 2571, 2552
ANCHORS = {1: (-300, -1200)}
LANDING = [(-300, -1200), (-50, -1250), (300, -1100)]


def rect(x, z, x0, x1, z0, z1):
    return x0 <= x <= x1 and z0 <= z <= z1


def rim_depth(x, z):
    return min(x - MIN_X, 2400 - x, z - MIN_Z, 1900 - z)


def height(x, z):
    d = rim_depth(x, z)
    if d < 300:
        # The rim climbs from 220 at its foot to 795 at the map's edge, sinking towards each corner
        # to the corner's own height there.
        corner_x, corner_z = (MIN_X if x < 0 else 2400), (MIN_Z if z < 0 else 1900)
        near = math.hypot(x - corner_x, z - corner_z)
        peak = 795
        if near < 900:
            peak = CORNERS[(x > 0, z > 0)] + (795 - CORNERS[(x > 0, z > 0)]) * near / 900
        return int(round(220 + (peak - 220) * (1 - d / 300) ** 1.5))
    if rect(x, z, 1175, 2075, 725, 1650):
        return 150
    if rect(x, z, -1575, -1100, -450, 0):
        return 80
    if rect(x, z, -2175, 800, -825, 1600) and z > 375:
        return 40
    if rect(x, z, 925, 2150, -750, 775):
        return 40
    return 0


def material(x, z, h):
    if h >= 430:
        return 0
    if h >= 223:
        return 9
    if rect(x, z, 1175, 2075, 725, 1650):
        return 7
    if rect(x, z, -1575, -1100, -450, 0):
        return 6
    if rect(x, z, -2125, -1250, -1650, -1125):
        return 2
    if rect(x, z, -2050, 825, 500, 1625) and x < -1300:
        return 3
    if rect(x, z, -2175, 800, 375, 1600):
        return 5
    if rect(x, z, 925, 2150, -750, 775):
        return 4
    if h > 0:
        return 9
    if abs(z + 225) < 40 or abs(x - 1000) < 40:
        return 8  # paths between the levels
    return 1


def neighbours(i):
    x, z = i % NX, i // NX
    if x > 0:
        yield i - 1
    if x < NX - 1:
        yield i + 1
    if z > 0:
        yield i - NX
    if z < NZ - 1:
        yield i + NX


def middle(materials, m):
    cells = [i for i in range(COUNT) if materials[i] == m]
    return (sum(MIN_X + CELL * (i % NX) for i in cells) / len(cells),
            sum(MIN_Z + CELL * (i // NX) for i in cells) / len(cells))


def balance(materials, locked):
    """Moves border vertices between touching materials until each has its count: along the
    shortest chain of touching materials from one with too many to one with too few."""
    count = [materials.count(m) for m in range(10)]
    while count != MATERIAL_COUNTS:
        touching = [set() for _ in range(10)]
        for i in range(COUNT):
            for j in neighbours(i):
                if materials[j] != materials[i]:
                    touching[materials[i]].add(materials[j])
        short = next(m for m in range(10) if count[m] < MATERIAL_COUNTS[m])
        came = {short: None}
        queue = [short]
        while queue:
            m = queue.pop(0)
            if count[m] > MATERIAL_COUNTS[m]:
                break
            for n in sorted(touching[m]):
                if n not in came:
                    came[n] = m
                    queue.append(n)
        chain = [m]
        while came[chain[-1]] is not None:
            chain.append(came[chain[-1]])
        amount = min(count[chain[0]] - MATERIAL_COUNTS[chain[0]], MATERIAL_COUNTS[short] - count[short])
        # Hand over from the end of the chain backwards, so each step gives what it just got.
        for giver, taker in reversed(list(zip(chain, chain[1:]))):
            moved = 0
            while moved < amount:
                border = [i for i in range(COUNT) if materials[i] == giver and not locked[i]
                          and any(materials[j] == taker for j in neighbours(i))]
                assert border, (giver, taker)
                # The farthest from the material's middle go first; the landing floor keeps the ship.
                cx, cz = ANCHORS.get(giver) or middle(materials, giver)
                border.sort(key=lambda i: -math.hypot(MIN_X + CELL * (i % NX) - cx, MIN_Z + CELL * (i // NX) - cz))
                for i in border[:amount - moved]:
                    materials[i] = taker
                moved += min(len(border), amount - moved)
            count[giver] -= amount
            count[taker] += amount


def runs(values, total):
    out = []
    i = 0
    while i < len(values):
        j = i
        while j < len(values) and values[j] == values[i] and j - i < 255:
            j += 1
        out.append((values[i], j - i))
        i = j
    assert len(out) <= total, len(out)
    out += [(0, 0)] * (total - len(out))  # a pair with count 0 adds nothing
    return bytes(b for pair in out for b in pair)


def pieces(text, size):
    return [text[i:i + size] for i in range(0, len(text), size)]


def cpp_strings(name, parts):
    lines = [f"const char* const {name}[] = {{"]
    for p in parts:
        lines.append(f'    "{p}",')
    lines.append("};")
    return "\n".join(lines)


def main():
    xs = [MIN_X + CELL * (i % NX) for i in range(COUNT)]
    zs = [MIN_Z + CELL * (i // NX) for i in range(COUNT)]
    heights = [height(xs[i], zs[i]) for i in range(COUNT)]

    # The pond: the 2,571 vertices of the basin band nearest its centre, the inner 2,315 full.
    band = [i for i in range(COUNT) if heights[i] == 40 and rect(xs[i], zs[i], -1850, 800, 350, 1600)]
    band.sort(key=lambda i: (math.hypot((xs[i] + 525) / 1325, (zs[i] - 975) / 625), i))
    water = [0] * COUNT
    for k, i in enumerate(band[:2571]):
        water[i] = 255 if k < 2315 else 254 - (k - 2315) * 253 // 255
    materials = [material(xs[i], zs[i], heights[i]) for i in range(COUNT)]
    # The basin carries the wet vertices but the outermost few, which lie on the northern shelf.
    locked = [False] * COUNT
    for k, i in enumerate(band[:WET]):
        materials[i] = 5 if k < WET_ON_BASIN else 3
        locked[i] = True
    # The landing floor stays under the ship, the captain and the red Onion.
    for i in range(COUNT):
        if materials[i] == 1 and any(math.hypot(xs[i] - x, zs[i] - z) < 300 for x, z in LANDING):
            locked[i] = True
    balance(materials, locked)

    height_text = base64.b64encode(struct.pack(f"<{COUNT}h", *heights)).decode()
    water_text = base64.b64encode(runs(water, WATER_RUNS)).decode()
    material_text = base64.b64encode(runs(materials, MATERIAL_RUNS)).decode()

    counts = [("objects/weeds/weed1.mod", 220), ("objects/plants/hutaba.mod", 156), ("objects/plants/ine.mod", 84),
              ("objects/weeds/stone3.mod", 74), ("objects/plants/wakame_l.mod", 72), ("objects/weeds/stone2.mod", 54),
              ("objects/weeds/stone1.mod", 50), ("objects/plants/tanpopo.mod", 36),
              ("objects/plants/kinokolt.mod", 19), ("objects/plants/wakame_s.mod", 18),
              ("objects/plants/ooinu_s.mod", 16), ("objects/plants/clover.mod", 11), ("piece:helecho_2", 10),
              ("objects/plants/mizukusa.mod", 10), ("piece:helecho", 8), ("objects/plants/ooinu_l.mod", 8),
              ("piece:tronco_y", 6), ("piece:raiz_arco", 4), ("piece:rama_curva", 3),
              ("objects/plants/chidome.mod", 2), ("piece:ramita_alta", 1)]
    seed = 20240611
    rows = ['    {"piece:tocon_grande", 0, 13, -50, 231, 1.25f, 1},']
    for name, n in counts:
        for _ in range(n):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            vx = 8 + seed % (NX - 16)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            vz = 8 + seed % (NZ - 16)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            yaw = seed % 360
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            scale = 0.6 + (seed % 800) / 1000
            i = vz * NX + vx
            rows.append(f'    {{"{name}", {xs[i]}, {heights[i]}, {zs[i]}, {yaw}, {scale:.3f}f, 0}},')
    assert len(rows) == 863

    out = os.path.join(os.path.dirname(__file__), "..", "tools", "devodizo", "content", "dew_hollow_data.cpp")
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Generated by scripts/gen-dew-hollow.py; edit the script, not this file.\n")
        f.write("// clang-format off\n")
        f.write('#include "tools/devodizo/content/dew_hollow_data.h"\n\nnamespace am {\n\n')
        parts = pieces(height_text, 2000)
        f.write(cpp_strings("dewHeightPieces", parts) + "\n")
        f.write("const std::span<const char* const> dewHeightText{dewHeightPieces};\n\n")
        f.write(f'const char* const dewWaterRuns = "{water_text}";\n\n')
        f.write(cpp_strings("dewMaterialPieces", pieces(material_text, 2000)) + "\n")
        f.write("const std::span<const char* const> dewMaterialRuns{dewMaterialPieces};\n\n")
        f.write("const DewDecoration dewDecorationRows[] = {\n" + "\n".join(rows) + "\n};\n")
        f.write("const std::span<const DewDecoration> dewDecorations{dewDecorationRows};\n\n")
        f.write("}  // namespace am\n")


main()
