#!/usr/bin/env python3
"""Synthesises the game's sound clips into content/audio/*.wav.

Everything is made here from sine waves and envelopes (no recordings, nothing downloaded),
mono 16-bit at 22050 Hz, and the output is the same on every run, so the committed files can
be checked against it: `scripts/make-audio.py && git diff --stat content/audio`.
"""
import math
import pathlib
import struct
import wave

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "audio"


def note(name):
    """Frequency of a note such as 'A4' or 'C#5' (equal temperament, A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


def tone(buffer, start, seconds, frequency, volume, attack=0.005, overtones=(1.0,)):
    """Adds a tone with a quick attack and an exponential decay that reaches silence at its end."""
    first = int(start * RATE)
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-5.0 * t / seconds) * (1.0 - i / count)
        value = sum(a * math.sin(2 * math.pi * frequency * (k + 1) * t) for k, a in enumerate(overtones))
        if first + i < len(buffer):
            buffer[first + i] += volume * envelope * value


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def click_at(frequency):
    buffer = silence(0.05)
    tone(buffer, 0.0, 0.05, frequency, 0.6, attack=0.001, overtones=(1.0, 0.3))
    return buffer


def click():
    return click_at(1800.0)


def click_low():
    """The click a fourth lower: a pool alternates the two, so quick clicks do not drone."""
    return click_at(1350.0)


def coin():
    buffer = silence(0.35)
    tone(buffer, 0.0, 0.08, note("B5"), 0.5, overtones=(1.0, 0.2))
    tone(buffer, 0.07, 0.28, note("E6"), 0.5, overtones=(1.0, 0.2))
    return buffer


def win_jingle():
    buffer = silence(1.4)
    for i, name in enumerate(["C5", "E5", "G5"]):
        tone(buffer, i * 0.14, 0.3, note(name), 0.4, overtones=(1.0, 0.4, 0.15))
    for name in ["C5", "E5", "G5", "C6"]:
        tone(buffer, 0.42, 0.95, note(name), 0.22, overtones=(1.0, 0.4, 0.15))
    return buffer


def win_fanfare():
    """Two short calls and a held chord, as a brass call would sound."""
    buffer = silence(1.6)
    for start, name in [(0.0, "G4"), (0.12, "G4"), (0.24, "C5"), (0.5, "E5")]:
        tone(buffer, start, 0.22, note(name), 0.35, attack=0.01, overtones=(1.0, 0.6, 0.35, 0.2))
    for name in ["C5", "E5", "G5"]:
        tone(buffer, 0.7, 0.9, note(name), 0.2, attack=0.02, overtones=(1.0, 0.6, 0.35, 0.2))
    return buffer


def win_chime():
    """A falling then rising run of bell tones."""
    buffer = silence(1.3)
    for i, name in enumerate(["E6", "C6", "G5", "C6", "E6", "G6"]):
        tone(buffer, i * 0.1, 0.6, note(name), 0.3, attack=0.002, overtones=(1.0, 0.0, 0.25, 0.0, 0.1))
    return buffer


def arpeggio_loop(chords, beat):
    """Chords of two beats each, a bass note held under four arpeggiated notes; every note dies
    away inside the loop, so it loops cleanly."""
    buffer = silence(len(chords) * 2 * beat)
    for bar, chord in enumerate(chords):
        tone(buffer, bar * 2 * beat, 2 * beat, note(chord[0]) / 2, 0.25, attack=0.02, overtones=(1.0, 0.5))
        for step in range(4):
            start = bar * 2 * beat + step * beat / 2
            tone(buffer, start, beat / 2, note(chord[step % 4]), 0.18, overtones=(1.0, 0.3, 0.1))
    return buffer


def menu_music():
    """Four chords at 120 bpm (4 s)."""
    return arpeggio_loop([["C4", "E4", "G4", "E4"], ["A3", "C4", "E4", "C4"], ["F3", "A3", "C4", "A3"], ["G3", "B3", "D4", "B3"]], 0.5)


def menu_music_2():
    """A second menu track, four other chords at 100 bpm (4.8 s)."""
    return arpeggio_loop([["A3", "C4", "E4", "C4"], ["F3", "A3", "C4", "A3"], ["C4", "E4", "G4", "E4"], ["E3", "G#3", "B3", "G#3"]], 0.6)


def write(name, buffer):
    peak = max(1.0, max(abs(s) for s in buffer))
    frames = b"".join(struct.pack("<h", int(round(32767 * s / peak))) for s in buffer)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)
    print(f"make-audio: {name}.wav, {len(buffer) / RATE:.2f} s")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in [("click", click), ("click_low", click_low), ("coin", coin), ("win_jingle", win_jingle), ("win_fanfare", win_fanfare),
                       ("win_chime", win_chime), ("menu_music", menu_music), ("menu_music_2", menu_music_2)]:
        write(name, make())


if __name__ == "__main__":
    main()
