#!/usr/bin/python3
"""mDNS responder for the discovery tests, on python3-zeroconf.

Run inside the test's private network namespace. The argument is a JSON list
of responders; each is a list of services that one Zeroconf instance
registers on loopback:
  {"type": "_lxi._tcp.local.", "name": "PM A", "host": "pm-a.local.",
   "address": "127.0.0.2", "port": 80, "txt": {"Model": "PM1"}}
Prints "ready" once everything is registered and runs until stdin closes.
"""
import json
import socket
import sys

from zeroconf import IPVersion, ServiceInfo, Zeroconf


def main() -> int:
    spec = json.loads(sys.argv[1])
    instances = []
    for services in spec:
        zc = Zeroconf(interfaces=["127.0.0.1"], ip_version=IPVersion.V4Only)
        instances.append(zc)
        for s in services:
            info = ServiceInfo(
                s["type"],
                "%s.%s" % (s["name"], s["type"]),
                addresses=[socket.inet_aton(s["address"])],
                port=s["port"],
                properties=s.get("txt", {}),
                server=s["host"],
            )
            zc.register_service(info, allow_name_change=False)
    print("ready", flush=True)
    sys.stdin.read()
    for zc in instances:
        zc.unregister_all_services()
        zc.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
