#!/usr/bin/env python3
"""Writes a seed corpus for the discovery fuzz target into the given folder:
crafted responses and the datagrams captured from python3-zeroconf."""
import os
import struct
import sys

out = sys.argv[1]
# The captured datagrams lie beside this script.
data_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
os.makedirs(out, exist_ok=True)


def name(dotted: str) -> bytes:
    b = b""
    for label in dotted.split("."):
        if label:
            b += bytes([len(label)]) + label.encode()
    return b + b"\0"


def rec(owner: bytes, rtype: int, data: bytes) -> bytes:
    return owner + struct.pack(">HHIH", rtype, 1, 120, len(data)) + data


def response(records, flags=0x8400) -> bytes:
    return struct.pack(">HHHHHH", 0, flags, 0, len(records), 0, 0) + b"".join(records)


inst = name("PM A._lxi._tcp.local")
txt = b"".join(bytes([len(s)]) + s for s in [b"txtvers=1", b"Model=PM1", b"ExpandInfo=x"])
answer = response([
    rec(name("_lxi._tcp.local"), 12, inst),
    rec(inst, 33, struct.pack(">HHH", 0, 0, 5025) + name("pm.local")),
    rec(inst, 16, txt),
    rec(name("pm.local"), 1, bytes([192, 168, 1, 5])),
])
# Same answer with compression: owner names point back at the PTR's name.
compressed = response([
    rec(name("_lxi._tcp.local"), 12, b"\x04PM A\xc0\x0c"),
    rec(b"\xc0\x27", 33, struct.pack(">HHH", 0, 0, 80) + b"\x02pm\xc0\x16"),
    rec(b"\xc0\x27", 16, txt),
    rec(b"\x02pm\xc0\x16", 1, bytes([10, 0, 0, 2])),
])


def response_q(questions, records, flags=0x8400) -> bytes:
    head = struct.pack(">HHHHHH", 0, flags, len(questions), len(records), 0, 0)
    return head + b"".join(name(q) + struct.pack(">HH", 12, 1) for q in questions) + b"".join(records)


# Hostile responses that must change nothing: an A and a PTR record that
# would add an instrument, then a last record that cannot be read.
good = [rec(name("m.local"), 1, bytes([192, 168, 1, 5])), rec(name("_lxi._tcp.local"), 12, inst)]
head_len = len(response(good))


def with_last(owner: bytes, data_len: int = 0, data: bytes = b"") -> bytes:
    out = bytearray(response(good))
    out[7] = 3
    return bytes(out) + owner + struct.pack(">HHIH", 99, 1, 120, data_len) + data


wrapped = bytearray(response(good))
wrapped[6:10] = b"\xff\xff\x00\x01"
hostile = {
    "last_owner_loops": with_last(bytes([0xC0, head_len])),
    "last_owner_forward": with_last(bytes([0xC0, head_len + 2])),
    "last_owner_out_of_range": with_last(b"\xff\xff"),
    "last_owner_reserved_label": with_last(b"\x80abc"),
    "last_owner_label_past_end": with_last(b"\x3fabc"),
    "last_data_past_end": with_last(name("x.local"), 40, b"ab"),
    "questions_echoed": response_q(["_lxi._tcp.local", "_scpi-raw._tcp.local"], good),
    "questions_past_end": response_q(["_lxi._tcp.local"] * 9, good),
    "count_wraps": bytes(wrapped),
    "line_feed_host": response([rec(name("_lxi._tcp.local"), 12, inst),
                                rec(name("inst\n1\nforged.local"), 1, bytes([10, 0, 0, 9]))]),
    "line_feed_txt": response([rec(name("_lxi._tcp.local"), 12, inst),
                               rec(inst, 16, b"\x14Model=PM\n1\nforged.x"),
                               rec(name("pm.local"), 1, bytes([10, 0, 0, 9]))]),
}
seeds = {
    "answer": b"\0\0\0" + answer,
    "compressed": b"\0\0\0" + compressed,
    "name_plain": b"\1\0\x0c" + answer,
    "name_pointer": b"\1\0\x1d" + compressed,
    "query": b"\0\0\0" + struct.pack(">HHHHHH", 0, 0, 1, 0, 0, 0) + name("_lxi._tcp.local") + b"\0\x0c\0\1",
}
for key, data in hostile.items():
    seeds["hostile_" + key] = b"\0\0\0" + data
for fname in sorted(os.listdir(data_dir)):
    with open(os.path.join(data_dir, fname), "rb") as f:
        seeds["captured_" + fname] = b"\0\0\0" + f.read()
for key, data in seeds.items():
    with open(os.path.join(out, key), "wb") as f:
        f.write(data)
