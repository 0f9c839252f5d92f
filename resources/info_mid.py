#!/usr/bin/env python3
"""Writes info.mid, the tune of the information window: eight bars in C major at 120 beats a minute,
a vibraphone melody over a fingered bass and a warm pad. Standard MIDI file, format 0.

    python3 resources/info_mid.py resources/info.mid
"""
import struct
import sys

DIVISION = 480  # ticks per quarter note
TEMPO_US = 500000  # 120 beats a minute

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """"E5" -> 76."""
    return 12 * (int(name[1:]) + 1) + NOTE[name[0]]


# (bar, beat, length in beats, note), bars and beats from 0.
MELODY = [
    (0, 0, 1, "E5"), (0, 1, 1, "G5"), (0, 2, 2, "C6"),
    (1, 0, 1, "B5"), (1, 1, 1, "A5"), (1, 2, 2, "E5"),
    (2, 0, 1, "F5"), (2, 1, 1, "A5"), (2, 2, 1, "C6"), (2, 3, 1, "A5"),
    (3, 0, 3, "G5"), (3, 3, 1, "D5"),
    (4, 0, 1, "E5"), (4, 1, 1, "G5"), (4, 2, 1, "C6"), (4, 3, 1, "E6"),
    (5, 0, 1, "D6"), (5, 1, 1, "C6"), (5, 2, 2, "A5"),
    (6, 0, 1, "F5"), (6, 1, 1, "A5"), (6, 2, 1, "G5"), (6, 3, 1, "B5"),
    (7, 0, 4, "C6"),
]
BASS = [
    (0, 0, 2, "C3"), (0, 2, 2, "G2"), (1, 0, 2, "A2"), (1, 2, 2, "E3"),
    (2, 0, 2, "F2"), (2, 2, 2, "C3"), (3, 0, 2, "G2"), (3, 2, 2, "D3"),
    (4, 0, 2, "C3"), (4, 2, 2, "G2"), (5, 0, 2, "A2"), (5, 2, 2, "E3"),
    (6, 0, 2, "F2"), (6, 2, 2, "G2"), (7, 0, 4, "C3"),
]
CHORDS = [
    (0, 0, 4, "C4 E4 G4"), (1, 0, 4, "A3 C4 E4"), (2, 0, 4, "F3 A3 C4"), (3, 0, 4, "G3 B3 D4"),
    (4, 0, 4, "C4 E4 G4"), (5, 0, 4, "A3 C4 E4"), (6, 0, 2, "F3 A3 C4"), (6, 2, 2, "G3 B3 D4"),
    (7, 0, 4, "E4 G4 C5"),
]

# channel: (program, volume, velocity)
VIBRAPHONE, FINGERED_BASS, WARM_PAD = 11, 33, 89
CHANNELS = {0: (VIBRAPHONE, 110, 100), 1: (FINGERED_BASS, 100, 90), 2: (WARM_PAD, 70, 60)}


def ticks(bar, beat):
    return (bar * 4 + beat) * DIVISION


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def events():
    ev = []  # (tick, order, bytes); note-offs sort before note-ons at the same tick
    ev.append((0, 0, b"\xff\x51\x03" + TEMPO_US.to_bytes(3, "big")))
    ev.append((0, 0, b"\xff\x58\x04\x04\x02\x18\x08"))
    for ch, (program, volume, _) in CHANNELS.items():
        ev.append((0, 1, bytes([0xC0 | ch, program])))
        ev.append((0, 1, bytes([0xB0 | ch, 7, volume])))
        ev.append((0, 1, bytes([0xB0 | ch, 91, 40])))  # reverb send

    def notes(ch, rows, gap):
        velocity = CHANNELS[ch][2]
        for bar, beat, length, names in rows:
            start, end = ticks(bar, beat), ticks(bar, beat + length) - gap
            for name in names.split():
                p = pitch(name)
                ev.append((start, 3, bytes([0x90 | ch, p, velocity])))
                ev.append((end, 2, bytes([0x80 | ch, p, 0])))

    notes(0, MELODY, 40)
    notes(1, BASS, 20)
    notes(2, CHORDS, 0)
    last = max(t for t, _, _ in ev)
    ev.append((last + DIVISION, 9, b"\xff\x2f\x00"))  # end of track a beat after the last note
    return sorted(ev, key=lambda e: (e[0], e[1]))


def track():
    out, now = bytearray(), 0
    for tick, _, data in events():
        out += varlen(tick - now) + data
        now = tick
    return bytes(out)


def main():
    data = track()
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, DIVISION)
    with open(sys.argv[1], "wb") as f:
        f.write(header + b"MTrk" + struct.pack(">I", len(data)) + data)


if __name__ == "__main__":
    main()
