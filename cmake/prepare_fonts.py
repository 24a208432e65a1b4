"""Copies the shipped fonts into Resources under the names the program reads and writes their digests.

Inter comes from Debian's .otf files (FreeType and HarfBuzz read fonts by content, not by
extension); the Simplified Chinese face is taken out of the Noto Sans CJK collection as a
single-face file. The digests are those of the files actually written.
"""
import argparse
import hashlib
import json
import os
import shutil
import tempfile

INTER_FACES = {
    "Inter-Regular.ttf": "Inter-Regular.otf",
    "Inter-Medium.ttf": "Inter-Medium.otf",
    "Inter-SemiBold.ttf": "Inter-SemiBold.otf",
}
CJK_FILE = "NotoSansCJKsc-Regular.otf"
CJK_POSTSCRIPT_NAME = "NotoSansCJKsc-Regular"
DEFAULT_FONT = "Inter-Regular.ttf"


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, "r", encoding="utf-8") as stream:
            if stream.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="\n") as stream:
        stream.write(text)


def extract_cjk_face(collection_path, target):
    from fontTools.ttLib import TTCollection

    # The face keeps the collection's own modification time, so that every build writes the same
    # bytes: the face's digest goes into every scene digest of a label that shows its glyphs.
    collection = TTCollection(collection_path, recalcTimestamp=False)
    faces = [f for f in collection.fonts if f["name"].getDebugName(6) == CJK_POSTSCRIPT_NAME]
    if not faces:
        raise SystemExit(f"{collection_path} has no face named {CJK_POSTSCRIPT_NAME}")
    # Written beside the target and renamed, so that an interrupted build leaves no half file.
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(target), suffix=".tmp")
    os.close(handle)
    faces[0].save(temporary)
    os.chmod(temporary, 0o644)
    os.replace(temporary, target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--inter-dir", required=True)
    parser.add_argument("--noto-collection", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--header", required=True)
    args = parser.parse_args()

    os.makedirs(args.resources, exist_ok=True)
    os.makedirs(os.path.dirname(args.header), exist_ok=True)
    for shipped, source in INTER_FACES.items():
        shutil.copyfile(os.path.join(args.inter_dir, source), os.path.join(args.resources, shipped))
    extract_cjk_face(args.noto_collection, os.path.join(args.resources, CJK_FILE))

    digests = {name: sha256_of(os.path.join(args.resources, name))
               for name in sorted(list(INTER_FACES) + [CJK_FILE])}
    write_if_changed(os.path.join(args.resources, "font-hashes.json"),
                     json.dumps(digests, indent=2) + "\n")
    write_if_changed(args.header,
                     "// Generated at build time from the shipped default font; do not edit.\n"
                     "#pragma once\n\n"
                     "namespace Orvane::Rendering {\n"
                     f"inline constexpr const char* BuiltInDefaultFontDigest = \"{digests[DEFAULT_FONT]}\";\n"
                     "}\n")


if __name__ == "__main__":
    main()
