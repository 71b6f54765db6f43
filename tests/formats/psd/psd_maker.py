#!/usr/bin/env python3
"""Makes the Photoshop files the reader's tests open: records laid out by hand, byte for byte as
the published file format describes them, so that each file shows one thing (a blend key, a layer
effect, a mask, a group, a slice, a hostile count). Usage: psd_maker.py NAME OUT_FILE, psd_maker.py thumbnail OUT_FILE
JPEG_FILE, or psd_maker.py --list."""
import struct
import sys


def be16(v):
    return struct.pack(">H", v & 0xFFFF)


def be32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def packbits(row):
    """PackBits of one row: literal runs of up to 128 bytes and repeats of 3 to 128."""
    out, i = bytearray(), 0
    while i < len(row):
        j = i
        while j + 1 < len(row) and row[j + 1] == row[i] and j - i < 127:
            j += 1
        if j - i >= 2:
            out += bytes([(257 - (j - i + 1)) & 0xFF, row[i]])
            i = j + 1
            continue
        start = i
        while i < len(row) and i - start < 128 and not (i + 2 < len(row) and row[i] == row[i + 1] == row[i + 2]):
            i += 1
        out += bytes([i - start - 1]) + bytes(row[start:i])
    return bytes(out)


def channel_data(rows, compression):
    """The compression field and the rows of one channel."""
    if compression == 0:
        return be16(0) + b"".join(rows)
    packed = [packbits(r) for r in rows]
    return be16(1) + b"".join(be16(len(p)) for p in packed) + b"".join(packed)


def pascal(name, pad):
    raw = bytes([len(name)]) + name
    while len(raw) % pad:
        raw += b"\0"
    return raw


def block(key, data):
    return b"8BIM" + key + be32(len(data)) + data


def layer_record(layer):
    top, left, bottom, right = layer["rect"]
    channels = layer["channels"]
    out = b"".join(be32(v) for v in (top, left, bottom, right)) + be16(len(channels))
    for cid, data in channels:
        out += struct.pack(">h", cid) + be32(len(data))
    out += b"8BIM" + layer.get("blend", b"norm") + bytes([layer.get("opacity", 255), 0, layer.get("flags", 0), 0])
    extra = b""
    mask = layer.get("mask")
    if mask is None:
        extra += be32(0)
    else:
        mt, ml, mb, mr, default = mask
        extra += be32(20) + b"".join(be32(v) for v in (mt, ml, mb, mr)) + bytes([default, 0, 0, 0])
    extra += be32(0) + pascal(layer.get("name", b"Layer"), 4)
    for key, data in layer.get("blocks", []):
        extra += block(key, data)
    return out + be32(len(extra)) + extra


def plane(width, height, value):
    return [bytes([value(x, y) for x in range(width)]) for y in range(height)]


def rgb_layer(rect, colour, alpha=None, compression=0, **more):
    """A layer of one colour per channel over its rectangle, with a transparency channel when alpha
    is given (a function of x, y or a number)."""
    top, left, bottom, right = rect
    w, h = right - left, bottom - top
    chans = []
    if alpha is not None:
        a = alpha if callable(alpha) else (lambda x, y: alpha)
        chans.append((-1, channel_data(plane(w, h, a), compression)))
    for i, c in enumerate(colour):
        chans.append((i, channel_data(plane(w, h, lambda x, y, c=c: c), compression)))
    return dict(rect=rect, channels=chans, **more)


def psd(width, height, layers=(), mode=3, depth=8, resources=b"", merged_channels=3, merged=None,
        mode_data=b"", merged_compression=0, layer_count=None):
    head = b"8BPS" + be16(1) + b"\0" * 6 + be16(merged_channels) + be32(height) + be32(width) + be16(depth) + be16(mode)
    out = head + be32(len(mode_data)) + mode_data + be32(len(resources)) + resources
    if layers:
        info = struct.pack(">h", len(layers) if layer_count is None else layer_count)
        info += b"".join(layer_record(l) for l in layers)
        info += b"".join(d for l in layers for _, d in l["channels"])
        if len(info) % 2:
            info += b"\0"
        section = be32(len(info)) + info + be32(0)
        out += be32(len(section)) + section
    else:
        out += be32(0)
    if merged is None:
        merged = [plane(width, height, lambda x, y: 0)] * merged_channels
    out += be16(merged_compression)
    if merged_compression == 1:
        packed = [[packbits(r) for r in ch] for ch in merged]
        out += b"".join(be16(len(p)) for ch in packed for p in ch) + b"".join(p for ch in packed for p in ch)
    elif merged_compression == 0:
        out += b"".join(r for ch in merged for r in ch)
    return out


def resource(rid, data):
    data_padded = data + (b"\0" if len(data) % 2 else b"")
    return b"8BIM" + be16(rid) + b"\0\0" + be32(len(data)) + data_padded


def unicode(text):
    return be32(len(text)) + text.encode("utf-16-be")


def slice_entry(sid, name, rect, origin=0):
    top, left, bottom, right = rect
    out = be32(sid) + be32(0) + be32(origin) + (be32(7) if origin == 1 else b"") + unicode(name) + be32(0)
    out += b"".join(be32(v) for v in (left, top, right, bottom))
    out += unicode("http://x") + unicode("") + unicode("msg") + unicode("alt") + b"\0" + unicode("cell")
    return out + be32(0) + be32(0) + bytes([255, 1, 2, 3])


def slices(version=6, entries=(), count=None):
    out = be32(version)
    if version != 6:
        return out + b"\0" * 20
    out += be32(0) + be32(0) + be32(100) + be32(200) + unicode("group")
    out += be32(len(entries) if count is None else count)
    return out + b"".join(entries)


def colour10(r, g, b, space=0):
    return be16(space) + be16(r * 257) + be16(g * 257) + be16(b * 257) + be16(0)


def fixed(v):
    return be16(v) + be16(0)


def drop_shadow(enabled=1, key=b"dsdw", blur=5, intensity=30, angle=120, distance=5, opacity=191):
    data = be32(2) + fixed(blur) + fixed(intensity) + fixed(angle) + fixed(distance) + colour10(0, 0, 0)
    data += b"8BIMnorm" + bytes([enabled, 1, opacity]) + colour10(0, 0, 0)
    return b"8BIM" + key + be32(len(data)) + data


def glow(key=b"oglw", blur=7, intensity=12, opacity=128, enabled=1):
    data = be32(2) + fixed(blur) + fixed(intensity) + colour10(255, 255, 0) + b"8BIMscrn" + bytes([enabled, opacity])
    if key == b"iglw":
        data += b"\0"
    data += colour10(255, 255, 0)
    return b"8BIM" + key + be32(len(data)) + data


def bevel(angle=30, strength=4, blur=9, highlight=204, enabled=1):
    data = be32(2) + fixed(angle) + fixed(strength) + fixed(blur) + b"8BIMscrn" + b"8BIMmul "
    data += colour10(255, 255, 255) + colour10(0, 0, 0) + bytes([1, highlight, 100, enabled, 0, 1])
    data += colour10(255, 255, 255) + colour10(0, 0, 0)
    return b"8BIM" + b"bevl" + be32(len(data)) + data


def solid_fill(r, g, b, opacity=153, enabled=1, space=0):
    data = be32(2) + b"norm" + colour10(r, g, b, space) + bytes([opacity, enabled]) + colour10(r, g, b, space)
    return b"8BIM" + b"sofi" + be32(len(data)) + data


def effects(*items, count=None):
    common = b"8BIMcmnS" + be32(7) + be32(0) + bytes([1]) + be16(0)
    body = common + b"".join(items)
    return be16(0) + be16(len(items) + 1 if count is None else count) + body


def hue2(master=(0, 0, 0), colorization=(0, 0, 0), colorize=0, version=2):
    return be16(version) + bytes([colorize, 0]) + b"".join(struct.pack(">h", v) for v in colorization + master)


def luni(text_units):
    return be32(len(text_units)) + b"".join(be16(u) for u in text_units)


RED = (200, 30, 40)


def fixtures():
    f = {}
    # Geometry: inside the canvas, and reaching out of it on the left and top.
    f["inside"] = psd(200, 100, [rgb_layer((20, 10, 60, 60), RED, alpha=255, name=b"inside")])
    f["outside"] = psd(200, 100, [rgb_layer((-5, -10, 90, 220), RED, alpha=255, name=b"outside")])
    f["no_alpha"] = psd(200, 100, [rgb_layer((20, 10, 60, 60), RED, compression=1, name=b"opaque")])
    # Opacity, flags and the blend keys.
    f["blend"] = psd(8, 8, [
        rgb_layer((0, 0, 8, 8), RED, alpha=255, opacity=128, blend=b"diss", flags=1, name=b"chess"),
        rgb_layer((0, 0, 8, 8), RED, alpha=255, blend=b"norm", flags=2, name=b"normal"),
        rgb_layer((0, 0, 8, 8), RED, alpha=255, blend=b"zzzz", name=b"unknown"),
        rgb_layer((0, 0, 8, 8), RED, alpha=255, blend=b"mul ", name=b"multiply"),
        rgb_layer((0, 0, 8, 8), RED, alpha=255, blend=b"lum ", name=b"luminosity"),
    ])
    # Unicode names: accents, a pair, a lone surrogate, an empty name, a name past 255 bytes.
    f["names"] = psd(4, 4, [
        rgb_layer((0, 0, 4, 4), RED, name=b"plain", blocks=[(b"luni", luni([0x4C, 0xE4, 0x79, 0x20AC]))]),
        rgb_layer((0, 0, 4, 4), RED, name=b"pair", blocks=[(b"luni", luni([0x41, 0xD83D, 0xDE00]))]),
        rgb_layer((0, 0, 4, 4), RED, name=b"lone", blocks=[(b"luni", luni([0xD800, 0x42]))]),
        rgb_layer((0, 0, 4, 4), RED, name=b"kept", blocks=[(b"luni", luni([]))]),
        rgb_layer((0, 0, 4, 4), RED, name=b"long", blocks=[(b"luni", luni([0x20AC] * 100))]),
    ])
    # Layer effects.
    f["effects"] = psd(16, 16, [
        rgb_layer((2, 2, 14, 14), RED, alpha=255, name=b"shadow", blocks=[(b"lrFX", effects(drop_shadow()))]),
        rgb_layer((2, 2, 14, 14), RED, alpha=255, name=b"off",
                  blocks=[(b"lrFX", effects(drop_shadow(enabled=0), glow(enabled=0)))]),
        rgb_layer((2, 2, 14, 14), RED, alpha=255, name=b"many",
                  blocks=[(b"lrFX", effects(drop_shadow(key=b"isdw", blur=2, intensity=0, angle=90, distance=3,
                                                        opacity=255),
                                            glow(), glow(key=b"iglw", blur=3, intensity=40, opacity=51), bevel(),
                                            solid_fill(10, 200, 30), solid_fill(9, 9, 9, space=2)))]),
    ])
    f["effects_grey"] = psd(16, 16, [rgb_layer((2, 2, 14, 14), RED[:1], alpha=255, name=b"grey",
                                               blocks=[(b"lrFX", effects(drop_shadow()))])], mode=1,
                            merged_channels=1)
    # Hue and saturation layers.
    empty = dict(rect=(0, 0, 0, 0), channels=[])
    f["hue"] = psd(8, 8, [
        rgb_layer((0, 0, 8, 8), RED, name=b"base"),
        dict(empty, name=b"master", blocks=[(b"hue2", hue2(master=(-30, -50, 0)))]),
        dict(empty, name=b"colorize", blocks=[(b"hue2", hue2(master=(5, 5, 5), colorization=(90, 25, -10),
                                                            colorize=1))]),
        dict(empty, name=b"old", blocks=[(b"hue2", hue2(master=(40, 0, 0), version=1))]),
        dict(empty, name=b"positive", blocks=[(b"hue2", hue2(master=(180, 100, -100)))]),
    ])
    # Groups: two groups, one hidden; a member hidden on its own.
    group = lambda name, hidden=False: dict(empty, name=name, flags=0x18 | (2 if hidden else 0))
    f["groups"] = psd(8, 8, [
        rgb_layer((0, 0, 8, 8), RED, name=b"below"),
        group(b"</Layer group>"),
        rgb_layer((0, 0, 8, 8), RED, name=b"a1"),
        rgb_layer((0, 0, 8, 8), RED, name=b"a2", flags=2),
        group(b"Group A"),
        group(b"</Layer group>"),
        rgb_layer((0, 0, 8, 8), RED, name=b"b1"),
        group(b"Group B", hidden=True),
        rgb_layer((0, 0, 8, 8), RED, name=b"above"),
    ])
    f["only_dividers"] = psd(8, 8, [group(b"</Layer group>"), group(b"</Layer group>")],
                             merged=[plane(8, 8, lambda x, y: 99)] * 3)
    # For the real program: a box without a transparency channel at 20, 10 over an empty canvas, and
    # a hidden red layer over everything.
    f["e2e"] = psd(200, 120, [rgb_layer((10, 20, 90, 80), (100, 150, 200), compression=1, name=b"box"),
                              rgb_layer((0, 0, 120, 200), (250, 20, 20), alpha=255, flags=2, name=b"hidden")])
    f["raster_empty"] = psd(8, 6, [dict(empty, name=b"empty raster", flags=0x08)])
    # Masks: inside the layer, reaching outside it, and a default colour of 0.
    mask_rows = lambda w, h: channel_data(plane(w, h, lambda x, y: 17 * (x % 15)), 1)
    layer = rgb_layer((0, 0, 30, 40), RED, alpha=255, name=b"m", mask=(5, 6, 15, 16, 0))
    layer["channels"].append((-2, mask_rows(10, 10)))
    f["mask_inside"] = psd(40, 30, [layer])
    layer = rgb_layer((0, 0, 30, 40), RED, alpha=255, name=b"m", mask=(-4, -3, 10, 50, 255))
    layer["channels"].append((-2, mask_rows(53, 14)))
    f["mask_outside"] = psd(40, 30, [layer])
    # Dimensions refused.
    f["zero_width"] = psd(20, 20, [rgb_layer((0, 0, 10, 0), RED, name=b"flat")])
    f["too_wide"] = psd(20, 20, [dict(rect=(0, 0, 10, 16001), channels=[], name=b"wide")])
    f["far_offset"] = psd(20, 20, [dict(rect=(0, -16500, 10, -16490), channels=[], name=b"far")])
    # Slices: two user slices, one all zero between them, and an old version.
    one, two = slice_entry(1, "one", (10, 20, 30, 60)), slice_entry(3, "two", (40, 50, 90, 150), origin=1)
    zero = slice_entry(2, "none", (0, 0, 0, 0))
    f["slices"] = psd(200, 100, resources=resource(1050, slices(entries=[one, two, zero])))
    f["slices_gap"] = psd(200, 100, resources=resource(1050, slices(entries=[one, zero, two])))
    f["slices_old"] = psd(20, 10, resources=resource(1050, slices(version=5)))
    # Header refusals.
    for name, mode, depth in (("bitmap", 0, 8), ("multichannel", 7, 8), ("duotone", 8, 8), ("one_bit", 3, 1),
                              ("float", 3, 32)):
        f[name] = psd(4, 4, mode=mode, depth=depth)
    # Merged image variants.
    grad = lambda w, h, k: [bytes([(x * 37 + y * 11 + k * 50) % 256 for x in range(w)]) for y in range(h)]
    f["merged_rgb"] = psd(9, 7, merged=[grad(9, 7, k) for k in range(3)], merged_compression=1)
    f["merged_rgba"] = psd(9, 7, merged_channels=5, merged=[grad(9, 7, k) for k in range(5)])
    f["merged_lab"] = psd(9, 7, mode=9, merged=[grad(9, 7, 0), plane(9, 7, lambda x, y: 128 + x - 4),
                                                plane(9, 7, lambda x, y: 128 - y)], merged_compression=1)
    palette = bytes(range(256)) + bytes(255 - i for i in range(256)) + bytes((i * 3) % 256 for i in range(256))
    f["merged_indexed"] = psd(9, 7, mode=2, merged_channels=1, mode_data=palette, merged=[grad(9, 7, 0)])
    f["merged_zip"] = psd(9, 7, merged_compression=2)
    # Hostile counts and lengths.
    base = rgb_layer((0, 0, 4, 4), RED, alpha=255, compression=1, name=b"x")
    f["count_ffff"] = psd(4, 4, [base], layer_count=-1)
    f["count_many"] = psd(4, 4, [base], layer_count=32767)
    f["slices_many"] = psd(20, 10, resources=resource(1050, slices(entries=[slice_entry(1, "a", (1, 1, 2, 2))],
                                                                    count=0xFFFFFFFF)))
    f["effects_many"] = psd(8, 8, [rgb_layer((0, 0, 8, 8), RED, alpha=255, name=b"x",
                                             blocks=[(b"lrFX", effects(drop_shadow(), count=0xFFFF))])])
    wide = rgb_layer((0, 0, 4, 4), RED, alpha=255, name=b"x")
    wide["channels"][1] = (0, be16(1) + be16(200) * 4 + bytes([0x81, 7]) * 200 * 4)
    f["rle_past_row"] = psd(4, 4, [wide])
    huge = dict(rect=(-2000000000, -2000000000, 2000000000, 2000000000), channels=[], name=b"huge")
    f["huge_rect"] = psd(4, 4, [huge])
    f["zip_layer"] = psd(4, 4, [rgb_layer((0, 0, 4, 4), RED, alpha=255, name=b"zip")])
    z = f["zip_layer"]
    # The first channel's compression field becomes 3 (ZIP with prediction).
    at = z.index(be16(0) + bytes([255]) * 4 * 4, len(z) - 200)
    f["zip_layer"] = z[:at] + be16(3) + z[at + 2:]
    return f


def thumbnail(jpeg_path):
    """A document with a JPEG thumbnail resource (the JPEG's bytes from the file named) and a profile."""
    jpeg = open(jpeg_path, "rb").read()
    head = be32(1) + be32(16) + be32(12) + be32(48) + be32(48 * 12) + be32(len(jpeg)) + be16(24) + be16(1)
    return psd(20, 10, resources=resource(1039, b"profile!" * 3) + resource(1036, head + jpeg))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "thumbnail":
        with open(sys.argv[2], "wb") as file:
            file.write(thumbnail(sys.argv[3]))
        return
    f = fixtures()
    if sys.argv[1:] == ["--list"]:
        print("\n".join(sorted(f)))
        return
    name, out = sys.argv[1], sys.argv[2]
    with open(out, "wb") as file:
        file.write(f[name])


if __name__ == "__main__":
    main()
