#!/usr/bin/env python3
"""The release side of the launcher's self-update: the signing key pair and the package signatures.

  sign-release.py keygen FOLDER
      Makes an Ed25519 key pair in FOLDER (outside the source tree): release.key (the secret key,
      readable by its owner only) and release.pub (the public key, 64 hex digits). Prints the CMake
      setting that builds the launcher with that public key. An existing key is never replaced.

  sign-release.py sign --key FOLDER/release.key --version TAG PACKAGE.zip
      Writes PACKAGE.zip.sig: the 64-byte signature that the launcher checks before it unpacks an
      update. TAG is the release's tag exactly as published (the launcher reads it from the
      release), so a package signed for one release is refused when served as another.

Uses libsodium through ctypes (Debian: libsodium-dev or libsodium23).
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import os
import sys
from pathlib import Path

TREE = Path(__file__).resolve().parent.parent
PUBLIC_BYTES = 32
SECRET_BYTES = 64
SIGNATURE_BYTES = 64


def sodium():
    name = ctypes.util.find_library("sodium")
    if not name:
        sys.exit("sign-release: libsodium was not found (install libsodium-dev)")
    lib = ctypes.CDLL(name)
    if lib.sodium_init() < 0:
        sys.exit("sign-release: libsodium could not start")
    return lib


def signed_message(version, package):
    """What the launcher verifies: the release's version and the package's SHA-512."""
    digest = hashlib.sha512()
    with open(package, "rb") as f:
        for block in iter(lambda: f.read(1 << 16), b""):
            digest.update(block)
    return ("Free Ambrel release package\nversion=%s\nsha512=%s\n" % (version, digest.hexdigest())).encode("utf-8")


def inside_tree(folder):
    folder = folder.resolve()
    return folder == TREE or TREE in folder.parents


def keygen(args):
    folder = Path(args.folder)
    if inside_tree(folder):
        sys.exit("sign-release: keep the key outside the source tree (%s is inside %s)" % (folder, TREE))
    secret_file = folder / "release.key"
    public_file = folder / "release.pub"
    if secret_file.exists() or public_file.exists():
        sys.exit("sign-release: %s already holds a key; it is not replaced" % folder)
    folder.mkdir(parents=True, exist_ok=True)
    lib = sodium()
    public = ctypes.create_string_buffer(PUBLIC_BYTES)
    secret = ctypes.create_string_buffer(SECRET_BYTES)
    if lib.crypto_sign_keypair(public, secret) != 0:
        sys.exit("sign-release: no key pair was made")
    descriptor = os.open(secret_file, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, "w") as f:
        f.write(secret.raw.hex() + "\n")
    public_file.write_text(public.raw.hex() + "\n")
    print("public key: %s" % public.raw.hex())
    print("build the launcher with: -DAMBREL_UPDATE_PUBLIC_KEY=%s" % public.raw.hex())


def sign(args):
    secret = bytes.fromhex(Path(args.key).read_text().strip())
    if len(secret) != SECRET_BYTES:
        sys.exit("sign-release: %s is not a secret key of this script" % args.key)
    if not args.version:
        sys.exit("sign-release: the release's version (its tag) is needed")
    message = signed_message(args.version, args.package)
    lib = sodium()
    signature = ctypes.create_string_buffer(SIGNATURE_BYTES)
    length = ctypes.c_ulonglong(0)
    if lib.crypto_sign_detached(signature, ctypes.byref(length), message, ctypes.c_ulonglong(len(message)),
                                secret) != 0:
        sys.exit("sign-release: the package could not be signed")
    out = Path(str(args.package) + ".sig")
    out.write_bytes(signature.raw[:length.value])
    print("signed %s for release %s: %s" % (args.package, args.version, out))


def main():
    parser = argparse.ArgumentParser(description="Signing keys and signatures of the launcher's release packages.")
    commands = parser.add_subparsers(dest="command", required=True)
    make = commands.add_parser("keygen", help="make a key pair in a folder outside the tree")
    make.add_argument("folder")
    make.set_defaults(run=keygen)
    put = commands.add_parser("sign", help="sign a release package for its version")
    put.add_argument("--key", required=True)
    put.add_argument("--version", required=True)
    put.add_argument("package")
    put.set_defaults(run=sign)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
