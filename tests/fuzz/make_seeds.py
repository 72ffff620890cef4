#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: datagrams of the unit tests (datagram_fixtures.h),
the requests and configs the tests use, and the cases of earlier findings. Run again after a
fixture changes; files of the same name are overwritten, others are left alone."""
import pathlib
import re
import struct

here = pathlib.Path(__file__).resolve().parent
fixtures = (here.parent / "unit" / "datagram_fixtures.h").read_text()
hexes = {name: "".join(re.findall(r'"([0-9a-f]*)"', body))
         for name, body in re.findall(r"kFixture\w*|k(\w+)Hex =(.*?);", fixtures, re.S) if name}
plain = bytes.fromhex(hexes["PlainDiscoverReply"])
extended = bytes.fromhex(hexes["ExtendedDiscoverReply"])
volumes = bytes.fromhex(hexes["VolumesReply"])
login = bytes.fromhex(hexes["LoginAdminRequest"])
echo = bytes.fromhex("5a17c3089e4100000000")


def write(target, name, data):
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data.encode() if isinstance(data, str) else data)


def piece(data, how=0):
    """One datagram of a scripted LAN: how (interface, error, own echo), length, bytes."""
    return bytes([how]) + struct.pack("<H", len(data)) + data


def reply(kind, addr, value=b""):
    return bytes([kind]) + echo + bytes(6) + bytes(addr) + bytes(7) + value


def set_request(subcode, value=b"", netmask=b"255.255.255.0", gateway=b"10.0.0.1"):
    head = bytes([5]) + echo + bytes.fromhex("0014fd2a3b4c") + bytes([10, 0, 0, 5, subcode]) + bytes(2)
    return (head + netmask.ljust(16, b"\0") + gateway.ljust(16, b"\0") +
            struct.pack("<I", len(value)) + value)


for name, data in [("plain", plain), ("extended", extended), ("volumes", volumes),
                   ("set-reply", reply(6, [10, 0, 0, 20])), ("login-request", login)]:
    write("message_replies", name, data)

write("discovery_round", "two-kinds", bytes([0]) + piece(plain) + piece(extended, 1))
write("discovery_round", "same-address-twice", bytes([3]) + piece(plain) + piece(plain, 1) +
      piece(b"", 8) + piece(extended))
write("discovery_round", "stream", bytes([0]) + piece(volumes) * 40 + piece(plain))

write("operations", "login", bytes([0]) + piece(reply(4, [10, 0, 0, 20], b"\x01")))
write("operations", "volumes", bytes([1]) + piece(reply(4, [10, 0, 0, 20], b"HDD_1:HDD_2::HDD_1")))
write("operations", "workgroup-from-another", bytes([2]) + piece(reply(4, [10, 0, 0, 21], b"X")) +
      piece(reply(4, [10, 0, 0, 20], b"HOME")))
write("operations", "static-address", bytes([8]) + piece(reply(6, [10, 0, 0, 20])) +
      piece(reply(6, [10, 0, 0, 50])))
# SetDhcp answered first from another record's address: taken, it gave two records one address.
write("operations", "dhcp-answer-from-another-record", bytes([9]) +
      piece(reply(6, [10, 0, 0, 21])) + piece(reply(6, [10, 0, 0, 77])))
write("operations", "codepage", bytes([12]) + piece(reply(6, [10, 0, 0, 20])))

for name, text in [("two", "HDD_1:HDD_a"), ("runs-and-twins", "::a::b:a:"),
                   ("widest", "v" * 131 + ":" + "w" * 132)]:
    write("volume_list", name, text)

for name, text in [("plain", "192.168.1.20"), ("short", "10.1"), ("hex", "0x7f.1"),
                   ("octal", "010.0.0.1"), ("nine", "09"), ("empty", ""), ("five", "1.2.3.4.5"),
                   ("too-big", "1.2.3.256"), ("trailing", "1.2.3.4 \t\n"), ("junk", "1.2.3.4 x")]:
    write("dotted_quad", name, text)

write("nasemu_requests", "discover", bytes([1]) + echo)
write("nasemu_requests", "login", login)
write("nasemu_requests", "query-volumes", login[:21] + bytes([3]) + bytes(6))
write("nasemu_requests", "set-static", set_request(1, b"10.0.0.50"))
write("nasemu_requests", "set-dhcp", set_request(2, netmask=b"", gateway=b""))
write("nasemu_requests", "set-workgroup", set_request(7, b"HOME"))

for name, head in [("get", "\x10GET / HTTP/1.1\r\nHost: nas\r\n\r\n"), ("head", "\x00HEAD /x HTTP/1.0\n\n"),
                   ("post", "\x05POST / HTTP/1.1\r\n\r\n"), ("bad", "\x3fGET /\r\n\r\n")]:
    write("nasemu_web_head", name, head)

minimal = '{"device_id": "0014fd2a3b4c", "ip": "10.0.0.5", "netmask": "255.0.0.0", "name": "Archive"'
write("nasemu_config", "minimal", minimal + "}")
write("nasemu_config", "rich", minimal + ', "gateway": "10.0.0.1", "discovery": ["plain", "extended"],'
      ' "reply_to": "host", "reply_delay_ms": 5, "extra_datagrams": [{"hex": "0400", "count": 2}],'
      ' "login": {"password": "pw", "reply": "late", "delay_ms": 10}, "volumes": "HDD_1:HDD_2",'
      ' "codepage": {"value": "850", "times": 1, "then": "437"}, "static_move": "old",'
      ' "dhcp_pool": ["10.0.0.7"], "silent_sets": ["dhcp"], "share_folders": ["HDD_1"]}')
write("nasemu_config", "smb", minimal + ', "volumes": "HDD_1:HDD_a", "shares": "/tmp/s",'
      ' "smb": {"folder": "/tmp/f", "user": "admin", "password": "pw", "read_only": ["HDD_a"],'
      ' "max_protocol": "NT1"}}')
# Earlier findings: numbers beyond a double, addresses cut by a zero byte, deep nesting shown.
write("nasemu_config", "number-beyond-double", "1e999")
write("nasemu_config", "delay-beyond-double", minimal + ', "reply_delay_ms": 1e400}')
write("nasemu_config", "ip-with-zero-byte", minimal.replace('"10.0.0.5"', '"10.0.0.5\\u0000junk"') + "}")
write("nasemu_config", "pool-with-zero-byte", minimal + ', "dhcp_pool": ["10.0.0.7\\u0000 junk"]}')
write("nasemu_config", "nested-pool-entry", minimal + ', "dhcp_pool": [' + "[" * 20000 + "]" * 20000 + "]}")
write("nasemu_config", "nested-silent-set", minimal + ', "silent_sets": [' + '{"a": [' * 10000 + ']}' * 10000 + ']}')

write("lan_description", "demo", (here.parent.parent / "testbed" / "demo-lan.json").read_text())
write("lan_description", "two-addresses", '{"name": "t", "pc": {"interfaces": [{"lan": 0, "addresses":'
      ' ["10.77.1.2/24", "10.77.1.3/24"]}], "host_addresses": ["10.77.1.3", "10.77.1.2"]},'
      ' "devices": [{"lan": 0, "nasemu": {"ip": "10.77.1.10", "netmask": "255.255.255.0"}}]}')
# A crowd beside twins: the rules that keep addresses and ids apart.
write("lan_description", "crowd-and-twins", '{"name": "t", "lans": 2, "pc": {"interfaces": [{"lan": 0,'
      ' "addresses": ["10.77.1.2/24"]}]}, "devices": [{"lan": 0, "nasemu": {"device_id": "00d0b801000a",'
      ' "ip": "10.77.1.250", "netmask": "255.255.255.0", "hostile": {"crowd": 8}}}, {"lan": 1,'
      ' "nasemu": {"device_id": "00d0b8010014", "ip": "10.77.1.20", "netmask": "255.255.255.0"}},'
      ' {"lan": 0, "nasemu": {"device_id": "00d0b8010014", "ip": "10.77.1.20",'
      ' "netmask": "255.255.255.0"}}]}')
