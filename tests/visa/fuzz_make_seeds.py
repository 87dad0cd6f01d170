#!/usr/bin/env python3
"""Writes the seed corpus for the libvisa32 fuzz target into the given folder.
The first byte picks the entry: 0 the matcher against std::regex (spelled
from small alphabets), 1 an expression and texts as they come, 2 a
configuration file."""
import os
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

seeds = {
    'pattern_raw_groups': b'\x01(GPIB|USB)?*INSTR|ASRL\\?*\nGPIB0::12::INSTR\nASRL?1',
    'pattern_raw_search': b'\x01?*INSTR\nTCPIP0::127.0.0.2::inst0::INSTR\nUSB0::0x1234::0x5678::SN1::INSTR',
    'pattern_raw_sets': b'\x01TCPIP[0-9]::?*::[^:]+::SOCKET\nTCPIP0::127.0.0.3::5025::SOCKET\nGPIB0::12::INSTR',
    'pattern_regex_group': b'\x00\x08\x06\x00\x05\x01\x07\x03\x04\x01\x00\x01\x00\x01',
    'pattern_regex_star': b'\x00\x06\x00\x02\x03\x01\x03\t\x00\x01\x02\x03\x04\x00',
    'config_hosts': b'\x02\xef\xbb\xbf[host 127.0.0.1]\nvxi11_port = 40123\nportmapper_port = 70000\n[HOST localhost]\r\nvxi11_port=x\r\n',
    'config_resources': b'\x02; bench\n[resources]\nrsrc = TCPIP0::127.0.0.2::inst0::INSTR   ; first\nrsrc = TCPIP0::127.0.0.3::5025::SOCKET\n# comment\n\n[aliases]\nmeter1 = TCPIP0::127.0.0.2::inst0::INSTR\n',
    'config_vendor': b'\x02[vendor]\nlibrary = /opt/vendor/libvisa.so\n[resources]\nrsrc =\nrsrc\n=\n[',
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
