#!/usr/bin/env python3
# Checks a shipped keyboard layout against Unicode's own composition (NFC): every dead key is one
# of the ten spacing accents; every composed entry "<letter><accent>" gives the character that the
# letter and the accent's combining mark compose to; and no ASCII letter that composes with an
# accent into one character is missing. Usage: keyboard_nfc_check.py <layout file>
import sys
import unicodedata

COMBINING = {
    "acute": (0x00B4, 0x0301), "caron": (0x02C7, 0x030C), "circumflex": (0x02C6, 0x0302),
    "dieresis": (0x00A8, 0x0308), "tilde": (0x02DC, 0x0303), "cedilla": (0x00B8, 0x0327),
    "grave": (0x02CB, 0x0300), "ring": (0x02DA, 0x030A), "breve": (0x02D8, 0x0306),
    "ogonek": (0x02DB, 0x0328),
}
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def main(path):
    faults = []
    dead, composed = {}, {}
    with open(path, "rb") as f:
        for raw in f.read().decode("ascii").splitlines():
            if not raw or raw.startswith(";"):
                continue
            key, produced, name = raw[0:6], raw[7:13], raw[14:]
            key, produced = int(key, 16), int(produced, 16)
            if name in COMBINING:
                dead[name] = key
            elif name.startswith(" ") and name[1:] in COMBINING:
                continue  # the accent itself after a blank
            elif len(name) > 1 and name[0] in LETTERS and name[1:] in COMBINING:
                composed[(name[0], name[1:])] = (key, produced)
            else:
                faults.append("unknown entry: " + raw)
    for name, (spacing, _) in COMBINING.items():
        if dead.get(name) != spacing:
            faults.append("dead key %s is not U+%04X" % (name, spacing))
    for name, (_, mark) in COMBINING.items():
        for letter in LETTERS:
            nfc = unicodedata.normalize("NFC", letter + chr(mark))
            entry = composed.get((letter, name))
            if len(nfc) == 1:
                if entry is None:
                    faults.append("missing %s%s (U+%04X)" % (letter, name, ord(nfc)))
                elif entry != (ord(nfc), ord(nfc)):
                    faults.append("%s%s gives U+%04X, not U+%04X" % (letter, name, entry[1], ord(nfc)))
            elif entry is not None:
                faults.append("%s%s does not compose to one character" % (letter, name))
    for fault in faults:
        print(fault)
    print("%d composed entries, %d faults" % (len(composed), len(faults)))
    return 1 if faults or not composed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
