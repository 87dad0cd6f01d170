#!/usr/bin/env python3
"""Writes a small seed corpus for the decoder fuzz target into the given folder."""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def block(data: bytes) -> bytes:
    n = str(len(data)).encode()
    return b"#" + str(len(n)).encode() + n + data + b"\n"


def image(points: int) -> bytes:
    img = bytearray(max(100 + 14 + 8 * points, 95))
    img[16] = 2
    struct.pack_into("<hH3B", img, 17, 40, 1, 2, 3, 4)
    struct.pack_into("<hH3B", img, 24, 100, 1, 2, 3, 4)
    img[40:56] = b"ABCDEFGHIJKLMNOP"
    struct.pack_into("<HIIHH", img, 100, points, 2, 6, 10, 12)
    for i in range(points):
        struct.pack_into("<IHH", img, 114 + 8 * i, 1000 + i, i, 2 * i)
    return bytes(img)


trace = b"".join(struct.pack(">f", -30.0 + i * 0.1) for i in range(16))
seeds = {
    "block_be": bytes([(17 << 2) | 0]) + block(trace),  # block decoder, capacity 17
    "block_small": bytes([0]) + block(trace),           # block decoder, capacity 0
    "eeprom_reply": bytes([1]) + block(image(3)),
    "eeprom_tables": bytes([2]) + image(5),
    "not_block": bytes([0]) + b"1.25,2.5\n",
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
