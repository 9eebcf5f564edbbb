#!/usr/bin/python3
"""Assembles the web site from the page's sources, the game's build and its assets.

    web_site.py --page web --game DIR --icons DIR --assets DIR --order DIR --out SITE

Every file but the two with fixed addresses (the page itself and its service
worker) is named by its contents' hash: a new
version fetches only what changed, and a page never mixes two versions'
files. Beside each file that compresses, a `.br` and a `.gz` for servers that
send them as they are (scripts/web_server.py does)."""

import argparse
import ctypes
import gzip
import hashlib
import json
import os
import shutil
import struct

GAME = "korvel-zamra"
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".ttf", ".txt", ".wav")


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:16]


# A file whose contents are in another form than its name says (the web's
# smaller copy of the assets) is served under its form's extension.
FORMS = ((b"\xff\xd8\xff", ".jpg"), (b"OggS", ".ogg"))


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    ext = next((form for magic, form in FORMS if data.startswith(magic)), ext)
    return "%s.%s%s" % (stem, content_hash(data), ext)


_brotli = None


def brotli(data):
    """Brotli at its best quality, through the system's libbrotlienc."""
    global _brotli
    if _brotli is None:
        _brotli = ctypes.CDLL("libbrotlienc.so.1")
        _brotli.BrotliEncoderMaxCompressedSize.restype = ctypes.c_size_t
        _brotli.BrotliEncoderCompress.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_size_t,
                                                  ctypes.c_char_p, ctypes.POINTER(ctypes.c_size_t), ctypes.c_char_p]
    size = ctypes.c_size_t(_brotli.BrotliEncoderMaxCompressedSize(ctypes.c_size_t(len(data))) or len(data) + 1024)
    out = ctypes.create_string_buffer(size.value)
    if not _brotli.BrotliEncoderCompress(11, 22, 0, len(data), data, ctypes.byref(size), out):
        raise RuntimeError("brotli could not compress")
    return out.raw[:size.value]


def write(site, name, data):
    """Writes a file of the site, and its compressed forms where they are smaller."""
    path = os.path.join(site, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if name.endswith(COMPRESSIBLE):
        for ext, packed in ((".gz", gzip.compress(data, 9, mtime=0)), (".br", brotli(data))):
            if len(packed) < len(data) * 0.95:
                with open(path + ext, "wb") as f:
                    f.write(packed)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def picture_size(data):
    """A PNG's or a JPEG's width and height from its header, else None."""
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    at = 2 if data[:2] == b"\xff\xd8" else len(data)
    while at + 9 <= len(data) and data[at] == 0xFF:
        marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):  # a start of frame
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        at += 2 + length
    return None


SCREENS = ("title", "hub", "map", "fight")  # the first minutes, in order: each dump lists the pictures drawn so far


# The sound effects' bank and its index: small, and heard from the first tap after the title.
EFFECTS = ("audios/effects.txt", "audios/effects.ogg")


def stream_order(assets, order):
    """The game's files in the order a new player's first minutes need them, and where each
    screen's files end in it: the font and the title's pictures first; then the sound effects,
    the hub's, the map's and the first fight's pictures, the music, and the rest."""
    names = sorted(os.path.relpath(os.path.join(d, f), assets).replace(os.sep, "/")
                   for d, _, fs in os.walk(assets) for f in fs if not f.endswith(".stamp"))
    screens = [json.load(open(os.path.join(order, screen + ".json")))["pictures"] for screen in SCREENS]
    ordered = ["font.ttf"] if "font.ttf" in names else []
    ends = []
    for screen, shown in zip(SCREENS, screens):
        if screen == "hub":
            ordered += [name for name in EFFECTS if name in names]
        ordered += [name for name in shown if name in names and name not in ordered]
        ends.append(len(ordered))
    ordered += [name for name in names if name.startswith("audios/") and name not in ordered]
    ordered += [name for name in names if name not in ordered]
    return ordered, ends


def assemble(page, game, icons, out, assets, order):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    files = {}  # what the page fetches: its name in the build -> its address on the site, and its size

    def add(name, data):
        address = hashed_name(name, data)
        write(out, address, data)
        files[name] = {"url": address, "size": len(data)}

    for ext in (".js", ".wasm"):
        add(GAME + ext, read(os.path.join(game, GAME + ext)))
    stream, ends = stream_order(assets, order)
    for name in stream:
        data = read(os.path.join(assets, name))
        add("assets/" + name, data)
        size = picture_size(data)
        if size:
            files["assets/" + name].update(width=size[0], height=size[1])
    for icon in sorted(os.listdir(icons)):
        add("icons/" + icon, read(os.path.join(icons, icon)))

    def named(text):
        """The text with each file of the site it names by its hashed address."""
        for name in sorted(files, key=len, reverse=True):
            text = text.replace('"%s"' % name, '"%s"' % files[name]["url"])
        return text

    add("manifest.webmanifest", named(read(os.path.join(page, "manifest.webmanifest")).decode()).encode())
    script = read(os.path.join(page, "page.js")).decode().replace("@KZ_FILES@", json.dumps(files, sort_keys=True))
    script = script.replace("@KZ_STREAM@", json.dumps(["assets/" + name for name in stream]))
    script = script.replace("@KZ_ENDS@", json.dumps(dict(zip(SCREENS, ends))))
    # The page's script is in the page itself: one round trip fewer before the downloads start.
    html = named(read(os.path.join(page, "index.html")).decode()).replace("@KZ_PAGE_SCRIPT@", script)
    write(out, "index.html", html.encode())
    shell = ["./"]

    # The version is the page's own file, which names every other by its hash.
    version = content_hash(html.encode())
    worker = read(os.path.join(page, "sw.js")).decode()
    worker = worker.replace("@KZ_SITE_VERSION@", version)
    worker = worker.replace("@KZ_SHELL@", json.dumps(shell)).replace("@KZ_FILES@", json.dumps(
        sorted(f["url"] for f in files.values())))
    write(out, "sw.js", worker.encode())
    return version


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the page's sources (web/)")
    parser.add_argument("--game", required=True, help="where the game's .js, .wasm and .data were linked")
    parser.add_argument("--icons", required=True, help="the web app's icons")
    parser.add_argument("--assets", required=True, help="the game's pictures, music and font")
    parser.add_argument("--order", required=True, help="the dumps of a first minutes' run (%s.json)" % ", ".join(SCREENS))
    parser.add_argument("--out", required=True, help="the site's folder, made anew")
    options = parser.parse_args()
    version = assemble(options.page, options.game, options.icons, options.out, options.assets, options.order)
    print("The site's version is %s" % version)


if __name__ == "__main__":
    main()
