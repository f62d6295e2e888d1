#!/usr/bin/env python3
"""Makes the Windows release package from a Windows build: its programs with their DLLs, as the
folder ambrel-windows and the archive ambrel-windows.zip (the release asset the launcher updates from).

  make-windows-package.py [--build build/windows-release] [--out BUILD/package]
                          [--key KEYFOLDER/release.key --version TAG]

The build puts every program of the package into one folder (game/shell/entry of the build); the
package takes the game (both editions) and the launcher, which it needs, and the map maker, the
model maker, the second game's programs, the icon and every DLL found there. With --key and
--version the archive is signed for that release (scripts/sign-release.py).
"""
import argparse
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
PACKAGE_NAME = "ambrel-windows"
NEEDED = ["ambrel.exe", "ambrel-pal.exe", "ambrel-launcher.exe"]
OPTIONAL = ["ambrel-devodizo.exe", "ambrel-rozodevoda.exe", "budlet2_pc.exe", "budlet2_pc-usa.exe", "free_ambrel.png"]


def main():
    parser = argparse.ArgumentParser(description="The Windows release package of a Windows build.")
    parser.add_argument("--build", default="build/windows-release", help="the Windows build folder")
    parser.add_argument("--out", help="where the folder and the zip go (default: BUILD/package)")
    parser.add_argument("--key", help="sign the zip with this release.key")
    parser.add_argument("--version", help="the release's tag the signature names")
    args = parser.parse_args()
    if bool(args.key) != bool(args.version):
        sys.exit("make-windows-package: --key and --version go together")

    programs = Path(args.build) / "game" / "shell" / "entry"
    missing = [name for name in NEEDED if not (programs / name).is_file()]
    if missing:
        sys.exit("make-windows-package: %s has no %s (build the Windows release first)" % (programs, ", ".join(missing)))
    out = Path(args.out) if args.out else Path(args.build) / "package"
    folder = out / PACKAGE_NAME
    archive = out / (PACKAGE_NAME + ".zip")
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    files = [programs / name for name in NEEDED + OPTIONAL if (programs / name).is_file()]
    files += sorted(p for p in programs.iterdir() if p.is_file() and p.suffix.lower() == ".dll")
    for source in files:
        shutil.copy2(source, folder / source.name)

    # Written beside, then moved over the old archive: a half-written zip never carries the name.
    partial = archive.with_name(archive.name + ".part")
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as z:
        for source in sorted(folder.iterdir()):
            z.write(source, PACKAGE_NAME + "/" + source.name)
    partial.replace(archive)
    for stale in (archive.with_name(archive.name + ".sig"),):
        if stale.exists():
            stale.unlink()
    print("package folder: %s (%d files)" % (folder, len(files)))
    print("package archive: %s" % archive)
    if args.key:
        subprocess.run([sys.executable, str(HERE / "sign-release.py"), "sign", "--key", args.key, "--version",
                        args.version, str(archive)], check=True)


if __name__ == "__main__":
    main()
