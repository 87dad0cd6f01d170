#!/usr/bin/env python3
"""Shows the instruments of a VISA configuration written by pmsim, end to end:
identification, channels and a few readings over raw SCPI sockets."""
import socket
import sys


def read_conf(path):
    """Resources in file order and the hosts with their own portmapper port."""
    out = []
    own_pmap = set()
    section = None
    for line in open(path, encoding="utf-8"):
        line = line.split(";")[0].split("#")[0].strip()
        if line.startswith("["):
            section = line.strip("[]").strip()
        elif section == "resources" and "=" in line:
            out.append(line.split("=", 1)[1].strip())
        elif section and section.startswith("host ") and line.startswith("portmapper_port"):
            own_pmap.add(section[5:].strip())
    return out, own_pmap


def show_vxi11(rsrc):
    """Through PyVISA's pure-Python backend, which only knows the portmapper on port 111."""
    try:
        import pyvisa
        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource(rsrc, read_termination="\n", write_termination="\n", timeout=3000)
        print(f"{rsrc}: {inst.query('*IDN?')} (VXI-11)")
        inst.close()
        rm.close()
    except Exception as e:  # pyvisa missing or the instrument unreachable: say so, go on
        print(f"{rsrc}: VXI-11 instrument, not shown here ({e.__class__.__name__})")


def query(f, sock, cmd):
    sock.sendall(cmd.encode() + b"\n")
    return f.readline().decode("latin-1").strip()


def main():
    rsrcs, own_pmap = read_conf(sys.argv[1])
    for rsrc in rsrcs:
        parts = rsrc.split("::")
        if not rsrc.endswith("::SOCKET"):
            if parts[1] in own_pmap:
                print(f"{rsrc}: VXI-11 instrument (portmapper on its own port: open it through libvisa32)")
            else:
                show_vxi11(rsrc)
            continue
        host, port = parts[1], int(parts[2])
        with socket.create_connection((host, port), timeout=3) as s:
            f = s.makefile("rb")
            idn = query(f, s, "*IDN?")
            mask = int(query(f, s, "STAT:DEV:COND?") or 0)
            print(f"{rsrc}: {idn}")
            for pos, bit in ((1, 0x02), (2, 0x04), (3, 0x20), (4, 0x40)):
                if mask & bit:
                    sensor = query(f, s, f"SERV:SENS{pos}:TYPE?")
                    print(f"  channel {pos}: {sensor}")
            for meas in (1, 2):
                cmd = f"FETC{meas}:DIR?" if "R304" in idn else f"FETC{meas}?"
                print(f"  {cmd} -> {query(f, s, cmd)} dBm")
            print(f"  SYST:ERR? -> {query(f, s, 'SYST:ERR?')}")


if __name__ == "__main__":
    main()
