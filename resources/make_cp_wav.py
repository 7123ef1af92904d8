#!/usr/bin/env python3
"""Writes cp.wav, the default copy sound: a short, quiet click (0.1 s of a
1.2 kHz sine with a fast fade-out), 16-bit mono at 22.05 kHz."""
import math
import struct
import wave

RATE = 22050
SECONDS = 0.1
FREQUENCY = 1200.0
PEAK = 0.25 * 32767

frames = bytearray()
count = int(RATE * SECONDS)
for n in range(count):
    fade = min(1.0, n / 40) * (1.0 - n / count) ** 2
    frames += struct.pack("<h", int(PEAK * fade * math.sin(2 * math.pi * FREQUENCY * n / RATE)))

with wave.open("cp.wav", "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(bytes(frames))
