#!/usr/bin/env python3
"""Makes the add-on payloads that quenby.exe carries, and the resource script that packs them.

Written into --out:
- codepage.NNN: the file server's code page definition file for DOS code page NNN: which
  characters above 127 are lower case letters and their upper case partners; for the Cyrillic
  code page 866 in the server's own layout, the ASCII letters first and then every character
  without case that a DOS file name may hold;
- unicode_map.NNN, unicode_map.KOI8-R: the file server's map between the code page and 16-bit
  unicode, both ways;
- a stand-in for each kernel module and for the BitTorrent client when no real file of that
  name is given (the real ones cannot be built here);
- payloads.rc: one resource per payload id, `ID TYPE "file"`; the watchdog (220) is packed
  straight from --revivd, the build of the device program;
- linked_payloads.cpp: the same files as read-only data of a program without resources (the
  Linux quenbyctl), one `.incbin` each, and the table of install/linked_payloads.h.

Both file formats are the file server's own (little-endian throughout):

codepage.NNN    u16 version 1, u16 code page, u32 byte count of the entries, then 4 bytes per
                entry: lower, upper, upper-to-lower flag, lower-to-upper flag (0 or 1); a
                character without case has upper 0 and neither flag.
unicode_map.X   u16 version 0x8001, the code page's name in 20 bytes (zero padded), u32 byte
                count of the code page -> unicode table, u32 byte count of the unicode -> code
                page table (131072), then the two tables of u16: 256 entries for a single-byte
                code page, 65536 for a double-byte one (indexed by lead << 8 | trail); a code
                without a character maps to 0, a character without a code to '_', a character
                with several codes to the last.

The tables come from Python's codecs, which carry the code pages' published character tables.
"""

import argparse
import codecs
import struct
import sys
from pathlib import Path

# Payload ids of the language pack, by the file's name on the device.
CODEPAGE_DEFINITIONS = {143: 850, 151: 950, 157: 936, 161: 932, 165: 949, 169: 866}
UNICODE_MAPS = {148: "850", 156: "950", 160: "936", 164: "932", 168: "949", 171: "866",
                184: "KOI8-R"}
KERNEL_MODULES = {
    145: "nls_cp850.o", 153: "nls_cp950.o", 155: "nls_big5.o", 158: "nls_cp936.o",
    159: "nls_gb2312.o", 162: "nls_cp932.o", 163: "nls_euc-jp.o", 166: "nls_cp949.o",
    167: "nls_euc-kr.o", 170: "nls_cp866.o", 172: "nls_sjis.o", 185: "nls_koi8-r.o",
    173: "nls_cp932.ko", 174: "nls_cp950.ko", 175: "nls_cp936.ko", 176: "nls_cp949.ko",
    177: "nls_cp866.ko", 178: "nls_euc-jp.ko", 179: "nls_cp850.ko", 183: "nls_koi8-r.ko",
    187: "nls_cp850_12.ko", 188: "nls_cp866_12.ko", 189: "nls_cp932_12.ko",
    190: "nls_cp936_12.ko", 191: "nls_cp949_12.ko", 192: "nls_cp950_12.ko",
    193: "nls_euc-jp_12.ko", 194: "nls_koi8-r_12.ko",
}
BITTORRENT_CLIENT = (215, "bt")
WATCHDOG_ID = 220

CODEC = {"850": "cp850", "866": "cp866", "932": "cp932", "936": "cp936", "949": "cp949",
         "950": "cp950", "KOI8-R": "koi8_r"}
DOUBLE_BYTE = {"932", "936", "949", "950"}

STAND_IN_LABEL = b"QUENBY STAND-IN PAYLOAD"


def decode_one(data, codec):
    """The one BMP character that `data` is in the code page, or None."""
    try:
        text = data.decode(codec)
    except UnicodeDecodeError:
        return None
    if len(text) != 1 or ord(text) > 0xFFFF:
        return None
    return text


def code_page_characters(name):
    """Every (code, character) of the code page, in code order."""
    codec = CODEC[name]
    singles = [(b, decode_one(bytes([b]), codec)) for b in range(256)]
    pairs = [(b, c) for b, c in singles if c is not None]
    if name in DOUBLE_BYTE:
        leads = [b for b, c in singles if c is None]
        for lead in leads:
            for trail in range(256):
                c = decode_one(bytes([lead, trail]), codec)
                if c is not None:
                    pairs.append((lead << 8 | trail, c))
        pairs.sort()
    return pairs


def code_of(text, codec):
    """The code page's own code for `text` (one or two bytes as a number), or None."""
    try:
        data = text.encode(codec)
    except UnicodeEncodeError:
        return None
    if len(data) == 1:
        return data[0]
    if len(data) == 2:
        return data[0] << 8 | data[1]
    return None


# Code pages whose definition the file server lays out as its own Cyrillic DOS ones do: the ASCII
# letters, the code page's letters, then every other character a DOS file name may hold.
CYRILLIC_LAYOUT = {866}
# Characters that a DOS file name may not hold, besides the blank and the control characters.
NOT_IN_FILE_NAMES = b'"*+,./:;<=>?[\\]|'


def case_pairs(codec, codes):
    """(lower, upper, upper-to-lower flag) for each lower case letter among `codes` whose capital
    is in the code page, in code order."""
    pairs = []
    for b in codes:
        lower = decode_one(bytes([b]), codec)
        if lower is None or not lower.islower():
            continue
        upper = lower.upper()
        if upper == lower:
            continue
        code = code_of(upper, codec) if len(upper) == 1 else None
        # A letter whose capital the code page lacks (or is two letters, like sharp s) has no
        # partner to name.
        if code is None or code > 0xFF:
            continue
        pairs.append((b, code, upper.lower() == lower))
    return pairs


def codepage_definition(number):
    codec = CODEC[str(number)]
    if number in CYRILLIC_LAYOUT:
        letters = (case_pairs(codec, range(ord("a"), ord("z") + 1)) +
                   case_pairs(codec, range(0x80, 0x100)))
        cased = {code for lower, upper, _ in letters for code in (lower, upper)}
        # Characters without case: upper 0, neither flag.
        others = [(b, 0, False, False) for b in range(33, 256)
                  if b not in cased and b not in NOT_IN_FILE_NAMES]
        entries = [(lower, upper, both, both) for lower, upper, both in letters] + others
    else:
        entries = [(lower, upper, both, True)
                   for lower, upper, both in case_pairs(codec, range(0x80, 0x100))]
    body = b"".join(struct.pack("<BBBB", *entry) for entry in entries)
    return struct.pack("<HHI", 1, number, len(body)) + body


def unicode_map(name):
    pairs = code_page_characters(name)
    size = 65536 if name in DOUBLE_BYTE else 256
    to_unicode = [0] * size
    to_code = [ord("_")] * 65536
    to_code[0] = 0
    # In code order, so that a character with several codes maps back to the last of them, as
    # the file server's own map compiler leaves it when it reads a code page table.
    for code, char in pairs:
        to_unicode[code] = ord(char)
        to_code[ord(char)] = code
    header = struct.pack("<H20sII", 0x8001, name.encode("ascii"), 2 * size, 2 * 65536)
    return (header + struct.pack(f"<{size}H", *to_unicode) +
            struct.pack("<65536H", *to_code))


def module_kind(name):
    if name.endswith("_12.ko"):
        return "Linux 2.6.12.6 NLS kernel module for ARM"
    if name.endswith(".ko"):
        return "Linux 2.6.6 NLS kernel module for ARM"
    return "Linux 2.4.21 NLS kernel module for PowerPC"


def stand_in(name, kind):
    return (STAND_IN_LABEL + b"\n" +
            f'This file stands in for "{name}" ({kind}).\n'
            f"It is not that file and does nothing on a device. The build packs the real one\n"
            f"when it lies at resources/payloads/real/{name}.\n".encode("ascii"))


def rc_path(path):
    """The path as the resource script names it; one the script cannot spell is an error."""
    text = str(path)
    if '"' in text or "\\" in text or not text.isascii():
        sys.exit(f"make_payloads: cannot name {text} in a resource script")
    return text


def linked_payloads_source(resources):
    """The C++ source that links every payload's file into the program, with its table."""
    blobs, declarations, rows = [], [], []
    for pid, (rtype, path) in sorted(resources.items()):
        symbol = f"quenby_payload_{pid}"
        blobs += [f'    "  .balign 16\\n"\n',
                  f'    "  .globl {symbol}, {symbol}_end\\n"\n',
                  f'    "  .hidden {symbol}, {symbol}_end\\n"\n',
                  f'    "{symbol}:\\n"\n',
                  f'    "  .incbin \\"{rc_path(path)}\\"\\n"\n',
                  f'    "{symbol}_end:\\n"\n']
        declarations.append(f"extern const std::uint8_t {symbol}[], {symbol}_end[];\n")
        rows.append(f'    {{"{rtype}", {pid}, {symbol}, {symbol}_end}},\n')
    return ("// The add-on payloads as data of the program. Made by make_payloads.py; do not edit.\n"
            '#include "install/linked_payloads.h"\n\n'
            "// Each payload's file between two symbols, in read-only data.\n"
            'asm(".pushsection .rodata.quenby_payloads, \\"a\\"\\n"\n'
            + "".join(blobs) +
            '    ".popsection\\n");\n\n'
            'extern "C" {\n' + "".join(declarations) + "}\n\n"
            "namespace quenby {\n\n"
            "namespace {\n"
            "const LinkedPayload kPayloads[] = {\n" + "".join(rows) + "};\n"
            "}  // namespace\n\n"
            "std::span<const LinkedPayload> LinkedPayloads() { return kPayloads; }\n\n"
            "}  // namespace quenby\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--revivd", type=Path, required=True)
    parser.add_argument("real", type=Path, nargs="*", help="real files, named as on the device")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    if not args.revivd.is_file():
        sys.exit(f"make_payloads: {args.revivd} is missing: the device build makes it first")

    resources = {}  # id -> (type, file)
    for pid, number in CODEPAGE_DEFINITIONS.items():
        path = args.out / f"codepage.{number}"
        path.write_bytes(codepage_definition(number))
        resources[pid] = ("CODEPAGE", path)
    for pid, name in UNICODE_MAPS.items():
        path = args.out / f"unicode_map.{name}"
        path.write_bytes(unicode_map(name))
        resources[pid] = ("CODEPAGE", path)

    real_files = {path.name: path for path in args.real}
    stand_ins = []
    packed = [(pid, "CODEPAGE", name, module_kind(name)) for pid, name in KERNEL_MODULES.items()]
    client_id, client_name = BITTORRENT_CLIENT
    packed.append((client_id, "BT", client_name,
                   "BitTorrent client program for the device, ARM Linux executable"))
    for pid, rtype, name, kind in packed:
        real = real_files.pop(name, None)
        if real is not None:
            resources[pid] = (rtype, real.resolve())
            continue
        path = args.out / "stand-in" / name
        path.parent.mkdir(exist_ok=True)
        path.write_bytes(stand_in(name, kind))
        resources[pid] = (rtype, path)
        stand_ins.append(name)
    resources[WATCHDOG_ID] = ("BT", args.revivd.resolve())
    for name in sorted(real_files):
        print(f"payloads: {name} ignored: only kernel modules and the BitTorrent client are taken")

    lines = ["// The add-on payloads, one file per id. Made by make_payloads.py; do not edit.\n"]
    for pid, (rtype, path) in sorted(resources.items()):
        lines.append(f'{pid} {rtype} "{rc_path(path)}"\n')
    (args.out / "payloads.rc").write_text("".join(lines), encoding="ascii")
    (args.out / "linked_payloads.cpp").write_text(linked_payloads_source(resources),
                                                  encoding="ascii")
    if stand_ins:
        print(f"payloads: {len(stand_ins)} stand-ins packed (not for a real device): "
              + " ".join(sorted(stand_ins)))


if __name__ == "__main__":
    main()
