#!/usr/bin/env python3
"""PyVISA, pointed at libvisa32.so as its VISA library, lists, opens, queries
and closes loopback instruments: a SCPI socket instrument served by this
script and a VXI-11 instrument run by the test's loopback program."""
import os
import socket
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, "/usr/lib/python3/dist-packages")
import pyvisa  # noqa: E402


def serve(listener, stop):
    listener.settimeout(0.2)
    while not stop.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


def handle(conn):
    buf = b""
    with conn:
        while True:
            data = conn.recv(4096)
            if not data:
                return
            buf += data
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                cmd = line.strip().upper()
                if cmd == b"*IDN?":
                    conn.sendall(b"Loopback Inc,PM1,SN42,1.0\n")
                elif cmd == b"DATA?":
                    payload = b"ab\ncd\nef"
                    conn.sendall(b"#1%d" % len(payload) + payload + b"\n")
                elif cmd.endswith(b"?"):
                    conn.sendall(line.strip() + b"\n")


def check_vxi11(rm, rsrc):
    inst = rm.open_resource(rsrc, read_termination="\n", write_termination="\n")
    inst.timeout = 2000
    assert inst.resource_class == "INSTR", inst.resource_class
    assert inst.query("*IDN?") == "Loopback,VX1,7,1.0"
    inst.chunk_size = 4
    assert inst.query("VOLT:RANGE?") == "VOLT:RANGE?"
    assert inst.read_stb() == 0
    inst.clear()
    inst.close()


def main():
    lib = sys.argv[1]
    instr = subprocess.Popen([sys.argv[2]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    tag, core, pmap = instr.stdout.readline().split()
    assert tag == "VXI11"
    vxi = "TCPIP0::127.0.0.1::inst0::INSTR"
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    port = listener.getsockname()[1]
    stop = threading.Event()
    threading.Thread(target=serve, args=(listener, stop), daemon=True).start()

    rsrc = "TCPIP0::127.0.0.1::%d::SOCKET" % port
    with tempfile.NamedTemporaryFile("w", suffix=".ini", delete=False) as conf:
        conf.write("[resources]\nrsrc = %s\nrsrc = %s\n[aliases]\nbench = %s\n"
                   "[host 127.0.0.1]\nportmapper_port = %s\n" % (rsrc, vxi, rsrc, pmap))
    os.environ["VANTREL_VISA_CONF"] = conf.name
    try:
        rm = pyvisa.ResourceManager(lib)
        found = rm.list_resources("?*")
        assert rsrc in found, found
        assert vxi in rm.list_resources(), rm.list_resources()
        check_vxi11(rm, vxi)
        info = rm.resource_info("bench")
        assert info.resource_class == "SOCKET", info
        inst = rm.open_resource(rsrc, read_termination="\n", write_termination="\n")
        inst.timeout = 2000
        assert inst.resource_name == rsrc, inst.resource_name
        assert inst.interface_type == pyvisa.constants.InterfaceType.tcpip
        idn = inst.query("*IDN?")
        assert idn == "Loopback Inc,PM1,SN42,1.0", idn
        # A definite-length block whose data hold line feeds arrives whole.
        inst.write("DATA?")
        raw = inst.read_raw()
        assert raw == b"#18ab\ncd\nef\n", raw
        # A short read chunk forces buffer-full continuation inside PyVISA's loop.
        inst.chunk_size = 3
        assert inst.query("LONGER:QUERY?") == "LONGER:QUERY?"
        inst.close()
        try:
            rm.open_resource("TCPIP0::127.0.0.1::notaport::SOCKET::extra")
            raise AssertionError("malformed resource opened")
        except pyvisa.errors.VisaIOError as e:
            assert e.error_code == pyvisa.constants.StatusCode.error_invalid_resource_name, e
        rm.close()
    finally:
        stop.set()
        instr.stdin.close()
        instr.wait(timeout=30)
        os.unlink(conf.name)
    print("pyvisa interop OK")


if __name__ == "__main__":
    main()
