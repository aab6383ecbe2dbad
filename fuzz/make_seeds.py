#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzzers into corpus/book and corpus/journal.

The shipped book is copied as it is; the rest are small files made to reach the edges of the
two formats. Run from anywhere: python3 fuzz/make_seeds.py
"""
import math
import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent
BOOK = HERE / "corpus" / "book"
JOURNAL = HERE / "corpus" / "journal"

PHRASES = [" all'inizio", " al secondo posto", " al terzo posto",
           " al quarto posto", " al quinto posto", " alla fine"]
SUITS = ["Cuori", "Quadri", "Fiori", "Picche"]


def section(number, name, suits_of_headers, sentence=2, image=1):
    lines = [f"[{number}]", name, "il Creativo, il cielo", "il Ricettivo, la terra",
             "il Creativo e il Ricettivo", "Sentenza"]
    lines += [f"Riga {i + 1} della sentenza del segno {number}." for i in range(sentence)]
    lines.append("[Immagine]")
    lines += [f"Riga {i + 1} dell'immagine del segno {number}." for i in range(image)]
    for position, suit in enumerate(suits_of_headers):
        lines.append(f"[{suit}{PHRASES[position]}]")
        lines.append(f"Testo del segno {number}, posizione {position + 1}.")
    return lines


def crlf(lines):
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def books():
    yield "small.txt", crlf(["Libro di prova: tre sezioni."] +
                            section(1, "2. Il Ricettivo (Kun)", ["Cuori"] * 6) +
                            section(7, "8. La Solidariet\u00e0 (Bi)", ["Cuori", "Fiori"] * 3, 3, 2) +
                            section(64, "1. Il Creativo (Qian)", ["Fiori"] * 6, 12, 11))
    # Every kind of line end, a Ctrl-Z and what comes after it.
    yield "line-ends.txt", (b"[1]\rNome\nSopra\r\nSotto\n\rIntrinseci\r\r\nSentenza\n"
                            b"Una riga\r[Immagine]\nImmagine\r\n[Cuori all'inizio]\n\x1a[2]\r\nDopo la fine\r\n")
    # The marker as the last line: the queries look beyond the end of the book.
    yield "marker-last.txt", crlf(["Intestazione", "[5]", "Nome", "[64]"])
    # Markers that differ from the real one only by blanks or case, and lines over 255 bytes.
    yield "near-markers.txt", crlf([" [3]", "[3] ", "[03]", "[3]", "N" * 300, "S" * 256, "s", "i",
                                    "Sentenza", "x" * 255 + "[Immagine]", "[Immagine]", "inizio]"])
    # A section without Immagine or line headers, and NUL bytes inside lines.
    yield "no-headers.txt", crlf(["[2]", "Nome\x00nascosto", "Sopra", "Sotto", "Intrinseci", "Sentenza",
                                  "Solo la sentenza."]) + b"\x00\x00\r\n"
    # Headers in the wrong order and a key found on a one-character line.
    yield "odd-headers.txt", crlf(["[10]", "Nome", "Sopra", "Sotto", "Intrinseci", "Sentenza", "Sentenza.",
                                   "[Immagine]", "Immagine.", "[", "fine]", "[Fiori alla fine]", "Fine.",
                                   "[Cuori all'inizio]", "Inizio.", "]"])
    yield "empty.txt", b""


def record(saved_at, question=b"", sign=0, changed=0, moving=0, suits=None, lengths=None):
    """One 130-byte record; `lengths` overrides the length bytes of the question and suits."""
    suits = suits or ["Cuori", "Quadri", "Fiori", "Picche", "Quadri", "Cuori"]
    lengths = lengths or {}
    out = bytearray(struct.pack("<d", saved_at))
    q = question[:64]
    out += bytes([lengths.get("question", len(q))]) + q + bytes(64 - len(q))
    out += bytes([sign, changed, moving])
    for i, suit in enumerate(suits):
        s = suit.encode("cp1252")[:8]
        out += bytes([lengths.get(i, len(s))]) + s + bytes(8 - len(s))
    assert len(out) == 130
    return bytes(out)


def xor(text, code):
    return bytes(c ^ code[i % len(code)] for i, c in enumerate(text))


def journals():
    noon2000 = 730120.5
    a = record(noon2000, "Andr\u00e0 bene?".encode("cp1252"), 42, 11, 1)
    b = record(729451.588194, b"Domanda senza mutamento", 5, 5, 0,
               ["Quadri", "Picche", "Quadri", "Picche", "Picche", "Quadri"])
    c = record(738000.999999, xor("Segreta: lavoro nuovo?".encode("cp1252"), b"chiave"), 63, 0, 1,
               ["Cuori", "Fiori", "Cuori", "Fiori", "Cuori", "Fiori"])
    yield "empty.log", b""
    yield "one.log", a
    yield "three.log", a + b + c
    yield "damaged-tail.log", a + b + c[:57]
    yield "short.log", a[:1]
    # Beside the impossible ones: a time of day a hair below midnight, which rounds up to the
    # next day, and the last half millisecond of 9999, which rounds up past the calendar.
    dates = [math.nan, math.inf, -math.inf, -1.0, 0.0, 0.5, 1.0, 0.99999999999, 3652059.0,
             3652059.9999999999, 3652060.0, 1e300, 5e-324, -0.0, 2**63,
             730120.9999999999, 3652059.999999998]
    yield "absurd-dates.log", b"".join(record(d, b"data?", i % 64, i % 64) for i, d in enumerate(dates))
    # Length bytes beyond their fields, indices beyond 63, a Moving byte other than 0 and 1.
    yield "long-lengths.log", (record(noon2000, b"q" * 64, 200, 255, 7, lengths={"question": 255, 0: 9, 5: 255})
                               + record(noon2000, b"", 64, 64, 1, ["", "", "", "", "", ""],
                                        lengths={"question": 65, 1: 200, 2: 8}))
    yield "all-ff.log", b"\xff" * 130


def main():
    BOOK.mkdir(parents=True, exist_ok=True)
    JOURNAL.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(HERE.parent / "book" / "QEL.TXT", BOOK / "QEL.TXT")
    for name, data in books():
        (BOOK / name).write_bytes(data)
    for name, data in journals():
        (JOURNAL / name).write_bytes(data)


if __name__ == "__main__":
    main()
