"""The PNG writer of the picture scripts: 8-bit RGBA, no filter, deflate level 9."""
import struct
import zlib


def png_data(w, h, px):
    """The file bytes of a w x h picture; px holds its RGBA bytes row by row."""
    raw = b"".join(b"\x00" + bytes(px[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    return data + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def png(path, w, h, px):
    """Writes the picture to path."""
    with open(path, "wb") as f:
        f.write(png_data(w, h, px))
