#!/usr/bin/env python3
"""pmsim against an independent client: PyVISA with its pure-Python backend
(pyvisa-py), over raw SCPI sockets and VXI-11. Loopback only.

usage: pyvisa_interop.py <path to pmsim>
pyvisa-py always asks the portmapper on port 111; the VXI-11 cases run only
when port 111 can be bound on the loopback addresses, else they are skipped."""
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import pyvisa
from pyvisa import errors

PMSIM = None
ADDRESSES = ("127.0.0.2", "127.0.0.3", "127.0.0.4")


def can_bind(addr, port):
    try:
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((addr, port))
        s.close()
        return True
    except OSError:
        return False


class PmSim:
    def __init__(self, extra):
        self.dir = tempfile.TemporaryDirectory()
        conf = os.path.join(self.dir.name, "visa.ini")
        self.proc = subprocess.Popen(
            [PMSIM, "--any-port", "--deterministic", "--visa-conf", conf] + extra,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []
        deadline = time.time() + 20
        while time.time() < deadline:
            line = self.proc.stdout.readline()
            if not line:
                break
            self.lines.append(line.strip())
            if line.startswith("pmsim ready"):
                break
        if not self.lines or self.lines[-1] != "pmsim ready":
            raise RuntimeError("pmsim did not start:\n" + "\n".join(self.lines))

    def resource(self, name, kind):
        for line in self.lines:
            parts = line.split()
            if parts[:2] == ["instrument", name]:
                for p in parts:
                    if p.endswith("::" + kind):
                        return p
        raise KeyError(name)

    def control(self, obj):
        self.proc.stdin.write(json.dumps(obj) + "\n")
        self.proc.stdin.flush()
        time.sleep(0.3)

    def stop(self):
        self.proc.terminate()
        rc = self.proc.wait(10)
        self.proc.stdin.close()
        self.proc.stdout.close()
        self.dir.cleanup()
        return rc


class Common:
    """Cases shared by both transports; subclasses set KIND and open()."""

    def open(self, name="peak1"):
        inst = self.rm.open_resource(self.sim.resource(name, self.KIND))
        inst.timeout = 3000
        inst.read_termination = "\n"
        inst.write_termination = "\n"
        return inst

    def test_identification_and_channels(self):
        inst = self.open()
        self.assertEqual(inst.query("*IDN?"), "Tarvek Technology,R314Q,ZKPR014001,2.3.1")
        self.assertEqual(inst.query("STAT:DEV:COND?"), "38")
        self.assertEqual(inst.query("SERV:SENS2:TYPE?"), "R316A")
        self.assertEqual(inst.query(":SENS1:FREQ?;:SENS1:FREQ? MAX;"), "1000000000;4e+10")
        self.assertEqual(inst.query("SYST:ERR?"), '0,"No Error"')
        inst.close()

    def test_blocks(self):
        inst = self.open()
        trace = inst.query_binary_values("TRAC1?", datatype="f", is_big_endian=True)
        self.assertEqual(len(trace), 501)
        self.assertAlmostEqual(max(trace), -4.7, delta=0.15)
        self.assertAlmostEqual(min(trace), -60.0, delta=0.15)
        gates = inst.query_binary_values("DIAG:SETT? 2000", datatype="f", is_big_endian=False)
        self.assertEqual(len(gates), 16)
        ccdf = inst.query_binary_values("PST2:CCDF:DATA?", datatype="f", is_big_endian=True)
        self.assertEqual(len(ccdf), 501)
        inst.close()

    def test_settings_and_errors(self):
        inst = self.open()
        inst.write("SENS2:FREQ 3e9")
        self.assertEqual(inst.query("SENS2:FREQ?"), "3000000000")
        inst.write("SENS2:FREQ 1e15")
        self.assertEqual(inst.query("SYST:ERR?"), '-222,"Data out of range"')
        inst.write("*RST")
        self.assertEqual(inst.query("SENS2:FREQ?"), "1000000000")
        inst.close()

    def test_no_reply_times_out(self):
        inst = self.open()
        inst.timeout = 500
        self.sim.control({"instrument": "peak1", "noReply": True})
        try:
            with self.assertRaises(errors.VisaIOError) as ctx:
                inst.query("*IDN?")
            self.assertEqual(ctx.exception.error_code, pyvisa.constants.StatusCode.error_timeout)
        finally:
            self.sim.control({"instrument": "peak1", "clear": True})
        inst.close()

    def test_pushed_error(self):
        inst = self.open("avg1")
        self.sim.control({"instrument": "avg1", "pushError": {"code": -310, "text": "System error"}})
        self.assertEqual(inst.query("SYST:ERR?"), '-310,"System error"')
        inst.close()


class SocketTests(Common, unittest.TestCase):
    KIND = "SOCKET"

    @classmethod
    def setUpClass(cls):
        cls.sim = PmSim(["--no-visa-conf"])
        cls.rm = pyvisa.ResourceManager("@py")

    @classmethod
    def tearDownClass(cls):
        cls.rm.close()
        cls.assert_stopped(cls.sim.stop())

    @staticmethod
    def assert_stopped(rc):
        if rc != 0:
            raise AssertionError(f"pmsim exited with {rc}")


@unittest.skipUnless(all(can_bind(a, 111) for a in ADDRESSES),
                     "VXI-11 through pyvisa-py needs the portmapper on port 111, which cannot be bound here")
class Vxi11Tests(Common, unittest.TestCase):
    KIND = "INSTR"

    @classmethod
    def setUpClass(cls):
        cls.sim = PmSim(["--portmapper-port", "111", "--no-visa-conf"])
        cls.rm = pyvisa.ResourceManager("@py")

    @classmethod
    def tearDownClass(cls):
        cls.rm.close()
        rc = cls.sim.stop()
        if rc != 0:
            raise AssertionError(f"pmsim exited with {rc}")

    def test_status_byte_and_clear(self):
        inst = self.open()
        inst.write("BOGUS")
        self.assertEqual(inst.read_stb() & 0x04, 0x04)
        inst.write("*IDN?")
        inst.clear()
        self.assertEqual(inst.query("SYST:ERR?"), '-113,"Undefined header"')
        inst.close()


if __name__ == "__main__":
    PMSIM = sys.argv.pop(1)
    unittest.main(verbosity=2)
