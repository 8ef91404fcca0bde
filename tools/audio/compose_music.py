#!/usr/bin/env python3
"""The game's music, written as scores, and the tool that puts them into the audio project.

Each piece is a score: a tempo, a bar length, a chord per bar, hand-written melodies and
counter-lines, and rhythm figures that the helpers below lay over the chords (bass lines,
arpeggios, pads, drums). Running this file rewrites the `music` of the four music events of
assets/audio/project.json (and adds the instruments they use); everything else in the project
is left alone. The mixer plays a piece as a loop, so a note ringing past the end of the last
bar sounds on over the first one: the loops join without a seam.

How each piece follows the game is in its tracks' `mix`: per "GameState" value a gain (1 where
not given), and "Player Life" curves for the heartbeat and the strings that come in when the
hero is down to a last life.

    python3 tools/audio/compose_music.py        # rewrite the project
    python3 tools/audio/compose_music.py --check  # fail if the project is not up to date
"""

import json
import re
import sys
from pathlib import Path

PROJECT = Path(__file__).resolve().parents[2] / "assets" / "audio" / "project.json"

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(note):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", note)
    if not m:
        raise ValueError(f"not a note: {note}")
    value = NAMES[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return value + 12 * (int(m.group(3)) + 1)


SHARP = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]


def name(number):
    return f"{SHARP[number % 12]}{number // 12 - 1}"


def up(note, semitones):
    return name(midi(note) + semitones)


# --- Chords ---------------------------------------------------------------------------------

QUALITIES = {"": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "m7": [0, 3, 7, 10],
             "maj7": [0, 4, 7, 11], "sus4": [0, 5, 7], "sus2": [0, 2, 7], "dim": [0, 3, 6],
             "5": [0, 7], "add9": [0, 4, 7, 14], "m9": [0, 3, 7, 14]}


class Chord:
    """A chord symbol such as "Am", "G7" or "C/E" (a bass note under it)."""

    def __init__(self, symbol):
        main, _, bass = symbol.partition("/")
        m = re.fullmatch(r"([A-G][#b]?)(.*)", main)
        self.root = m.group(1)
        self.intervals = QUALITIES[m.group(2)]
        self.bass = bass or self.root

    def tones(self, octave):
        """The chord's notes upward from its root in the given octave."""
        base = midi(f"{self.root}{octave}")
        return [name(base + i) for i in self.intervals]

    def bass_note(self, octave):
        return f"{self.bass}{octave}"


def chords(text):
    return [Chord(s) for s in text.split()]


# --- Bars -----------------------------------------------------------------------------------


def line(text, steps):
    """A hand-written line: "A4:3 C5:1 E5!:4 r:2 ..." (note or chord, then its length in steps;
    r rests). Bars are separated by "|"; every bar must fill `steps`."""
    bars = []
    for bar_text in text.split("|"):
        tokens = []
        for item in bar_text.split():
            note, _, length = item.rpartition(":")
            length = int(length)
            if note == "r":
                tokens += ["."] * length
            else:
                tokens += [note] + ["-"] * (length - 1)
        if len(tokens) != steps:
            raise ValueError(f"a bar of {len(tokens)} steps, not {steps}: {bar_text}")
        bars.append(" ".join(tokens))
    return bars


def figure(progression, template, octave, steps):
    """Lays a rhythm figure over each bar's chord. Template tokens: 0-3 the chord's tones
    (4-7 the same an octave up), B its bass note, F the fifth above the bass, O the bass an
    octave up, C the whole chord; "-" holds, "." rests; "!" and "?" accent and soften."""
    tokens = template.split()
    if len(tokens) != steps:
        raise ValueError(f"a figure of {len(tokens)} steps, not {steps}")
    bars = []
    for chord in progression:
        tones = chord.tones(octave) + [up(t, 12) for t in chord.tones(octave)]
        out = []
        for token in tokens:
            mark = token[-1] if token[-1] in "!?" else ""
            core = token.rstrip("!?")
            if core in ("-", "."):
                out.append(core)
                continue
            if core == "B":
                note = chord.bass_note(octave)
            elif core == "F":
                note = up(chord.bass_note(octave), 7)
            elif core == "O":
                note = up(chord.bass_note(octave), 12)
            elif core == "C":
                note = "+".join(chord.tones(octave))
            else:
                index = int(core)
                count = len(chord.intervals)
                note = tones[index % count + (count if index >= 4 else 0)]
            out.append(note + mark)
        bars.append(" ".join(out))
    return bars


def held(progression, octave, steps, voicing=None):
    """A pad: each bar's chord held for the bar."""
    bars = []
    for chord in progression:
        tones = chord.tones(octave)[:4] if voicing is None else voicing(chord)
        bars.append(" ".join(["+".join(tones)] + ["-"] * (steps - 1)))
    return bars


def drums(*bars):
    return [" ".join(bar.split()) for bar in bars]


def track(name, instrument, gain, pattern, pan=0.0, mix=None):
    t = {"name": name, "instrument": instrument, "gain": gain}
    if pan:
        t["pan"] = pan
    t["pattern"] = pattern
    if mix:
        t["mix"] = mix
    return t


def states(**gains):
    return {"GameState": gains}


# The two reactions every dungeon theme shares: a heartbeat under the last life, and a high
# trembling string chord that adds its unease.
def last_life(mix_states):
    return {"Player Life": [[0, 1], [1, 1], [2, 0.2], [3, 0]], "GameState": mix_states}


QUIET_DRUMS = dict(Menu=0, Shop=0, Victory=0)

# How the main parts of a dungeon theme follow the game state: the tune leads in the shop and
# is held back in fights, gone for the boss and the gauntlet, whose own layers take over.
TUNE = dict(Menu=0, Fight=0.6, Boss=0, Gauntlet=0, Shop=1.0, Victory=0.7)
PAD = dict(Menu=1.0, Fight=0.4, Boss=0.3, Gauntlet=0.2, Shop=0.7, Victory=0.8)
BASS = dict(Menu=0.6, Fight=1.0, Boss=0.6, Gauntlet=0, Shop=0.5, Victory=0.8)
ACCOMPANIMENT = dict(Menu=1.0, Fight=1.0, Boss=0.5, Gauntlet=0.6, Shop=0.4, Victory=0.5)
FIGHT_DRUMS = dict(Menu=0, Fight=1.0, Boss=0.7, Gauntlet=0.5, Shop=0, Victory=0.3)
ONLY = dict(Menu=0, Fight=0, Boss=0, Gauntlet=0, Shop=0, Victory=0)


def only(**gains):
    return states(**{**ONLY, **gains})


def state_layers(prog, s, boss_voice, fanfare_voice, fanfare_figure, bells_figure,
                 boss_figure="B! - - - - - F - B - - - O - - -"):
    """The layers every dungeon theme brings in for one state: war drums and a low call for the
    boss, a driven riff and a running pulse for the gauntlet, a fanfare on the victory floor,
    music-box bells in the shop; and for the last life, a heartbeat and trembling strings a
    semitone apart."""
    if s == 12:  # six-eight
        beat = "X . . . . . X . . . . ."
        war = ("X . . x . . X . . x . x", "X . x x . . X . . X x X")
        riff = "B! B . F . B O! . F . B ."
        roll = "x? x? x x? x? x x? x? x x x x"
        heart = "x . . x? . . . . . . . ."
    else:
        beat = "X . . . X . . . X . . . X . . ."
        war = ("X . . x . . x . X . . . x . . .", "X . . x . . x . X . x . x . x .")
        riff = "B! B . B F . B . O! . F . B . F ."
        roll = "x? x? x x? x? x? x x? x? x? x x? x x x x"
        heart = "x . . x? . . . . . . . . . . . ."
    return [
        track("war drums", "taiko", 0.22, drums(*war), mix=only(Boss=1.0, Gauntlet=0.35)),
        track("boss call", boss_voice, 0.12, figure(prog, boss_figure, 3, s), pan=-0.2,
              mix=only(Boss=1.0)),
        track("gauntlet riff", "grit", 0.11, figure(prog, riff, 2, s), pan=0.15,
              mix=only(Gauntlet=1.0)),
        track("gauntlet pulse", "kick", 0.2, drums(beat), mix=only(Gauntlet=1.0)),
        track("gauntlet roll", "roll", 0.06, drums(roll), pan=0.3, mix=only(Gauntlet=1.0)),
        track("fanfare", fanfare_voice, 0.12, figure(prog, fanfare_figure, 4, s), pan=0.1,
              mix=only(Victory=1.0)),
        track("shop bells", "celesta", 0.1, figure(prog, bells_figure, 5, s), pan=0.4,
              mix=only(Shop=1.0, Victory=0.3)),
        track("strings", "strings", 0.06,
              held(prog, 4, s, voicing=lambda ch: [ch.tones(4)[0], up(ch.tones(4)[0], 1)]),
              mix=last_life(dict(Menu=0, Shop=0, Victory=0))),
        track("heartbeat", "heartbeat", 0.3, drums(heart), mix=last_life(dict(Menu=0, Victory=0))),
    ]

# --- Instruments ----------------------------------------------------------------------------

INSTRUMENTS = {
    "strings": {"layers": [
        {"wave": "saw", "attack": 0.25, "decay": 0.4, "sustain": 0.8, "release": 0.6,
         "tremoloRate": 9, "tremoloDepth": 0.45, "vibratoRate": 5, "vibratoDepth": 0.06,
         "filter": {"type": "lowpass", "cutoff": 2400, "q": 0.9}, "gain": 0.3},
        {"wave": "saw", "ratio": 1.005, "attack": 0.3, "decay": 0.4, "sustain": 0.8,
         "release": 0.6, "tremoloRate": 8.5, "tremoloDepth": 0.45,
         "filter": {"type": "lowpass", "cutoff": 2200, "q": 0.9}, "gain": 0.3}]},
    "flute": {"layers": [
        {"wave": "sine", "attack": 0.06, "decay": 0.2, "sustain": 0.8, "release": 0.18,
         "vibratoRate": 4.8, "vibratoDepth": 0.12, "gain": 0.75},
        {"wave": "triangle", "ratio": 2, "attack": 0.08, "decay": 0.2, "sustain": 0.5,
         "release": 0.15, "gain": 0.12},
        {"wave": "noise", "attack": 0.04, "decay": 0.12, "sustain": 0.25, "release": 0.1,
         "filter": {"type": "bandpass", "cutoff": 2200, "q": 1.5}, "gain": 0.06}]},
    "grit": {"layers": [
        {"wave": "saw", "attack": 0.004, "decay": 0.2, "sustain": 0.6, "release": 0.06,
         "filter": {"type": "lowpass", "cutoff": 1400, "cutoffEnd": 500, "q": 2.0},
         "drive": 0.55, "gain": 0.55},
        {"wave": "square", "ratio": 0.5, "duty": 0.5, "attack": 0.004, "decay": 0.2,
         "sustain": 0.6, "release": 0.06, "filter": {"type": "lowpass", "cutoff": 400},
         "gain": 0.35}]},
    "horn": {"layers": [
        {"wave": "saw", "attack": 0.05, "decay": 0.25, "sustain": 0.75, "release": 0.3,
         "filter": {"type": "lowpass", "cutoff": 700, "cutoffEnd": 1500, "q": 0.9},
         "vibratoRate": 5, "vibratoDepth": 0.05, "gain": 0.4},
        {"wave": "triangle", "ratio": 0.5, "attack": 0.05, "decay": 0.25, "sustain": 0.7,
         "release": 0.3, "gain": 0.3}]},
    "choir": {"layers": [
        {"wave": "triangle", "attack": 0.35, "decay": 0.3, "sustain": 0.85, "release": 0.7,
         "vibratoRate": 4.5, "vibratoDepth": 0.1, "gain": 0.5},
        {"wave": "saw", "ratio": 1.003, "attack": 0.4, "decay": 0.3, "sustain": 0.8,
         "release": 0.7, "filter": {"type": "bandpass", "cutoff": 800, "q": 1.6},
         "vibratoRate": 4.2, "vibratoDepth": 0.08, "gain": 0.3},
        {"wave": "saw", "ratio": 0.997, "attack": 0.45, "decay": 0.3, "sustain": 0.8,
         "release": 0.7, "filter": {"type": "bandpass", "cutoff": 1250, "q": 2.0},
         "gain": 0.18}]},
    "celesta": {"layers": [
        {"wave": "sine", "attack": 0.002, "decay": 0.6, "sustain": 0, "release": 0.35,
         "fmRatio": 4, "fmIndex": 1.2, "fmIndexEnd": 0, "gain": 0.55},
        {"wave": "sine", "ratio": 4, "attack": 0.002, "decay": 0.15, "sustain": 0,
         "release": 0.1, "gain": 0.08}]},
    "rim": {"layers": [
        {"wave": "noise", "length": 0.03, "attack": 0.001, "decay": 0.03, "sustain": 0,
         "release": 0.015, "filter": {"type": "bandpass", "cutoff": 3200, "q": 2.5},
         "gain": 0.7},
        {"wave": "triangle", "length": 0.03, "freq": 820, "attack": 0.001, "decay": 0.03,
         "sustain": 0, "release": 0.015, "gain": 0.35}]},
    "roll": {"layers": [
        {"wave": "noise", "length": 0.07, "attack": 0.001, "decay": 0.07, "sustain": 0,
         "release": 0.03, "filter": {"type": "bandpass", "cutoff": 2300, "q": 0.9},
         "gain": 0.55}]},
    "timpani": {"layers": [
        {"wave": "sine", "attack": 0.002, "decay": 0.9, "sustain": 0, "release": 0.4,
         "gain": 0.9},
        {"wave": "sine", "ratio": 1.5, "attack": 0.002, "decay": 0.3, "sustain": 0,
         "release": 0.2, "gain": 0.2},
        {"wave": "noise", "length": 0.05, "attack": 0.001, "decay": 0.05, "sustain": 0,
         "release": 0.03, "filter": {"type": "lowpass", "cutoff": 600}, "gain": 0.35}]},
}

# --- Menu: a waltz by the hearth, A minor turning to C major -------------------------------
#
# 3/4 at 84 beats a minute, twelve sixteenths a bar, 32 bars (68.6 s): a harp waltz
# accompaniment, a celesta tune, a soft bass on the downbeats and a warm pad.


def menu():
    s = 12
    a = chords("Am F C G Am F E E")
    a2 = chords("Am F C G Am Dm E Am")
    b = chords("F G Em Am Dm G C E")
    c = chords("F G C Am Dm E Am Am")
    prog = a + a2 + b + c
    tune = line(
        "E5:6 D5:2 C5:2 B4:2 | A4:6 C5:2 F5:4 | E5:8 D5:2 C5:2 | D5:12 |"
        "E5:6 D5:2 C5:2 B4:2 | A4:4 C5:4 A4:4 | G#4:6 A4:2 B4:4 | E4:12 |"
        "E5:6 D5:2 C5:2 B4:2 | A4:6 C5:2 F5:4 | G5:8 E5:2 C5:2 | D5:8 B4:4 |"
        "C5:6 B4:2 A4:2 E5:2 | F5:4 E5:4 D5:4 | B4:6 C5:2 D5:4 | A4:12 |"
        "A5:6 G5:2 F5:2 E5:2 | D5:6 E5:2 G5:4 | E5:6 D5:2 B4:4 | C5:4 E5:4 A5:4 |"
        "F5:6 E5:2 D5:2 C5:2 | B4:4 D5:4 G5:4 | G5:6 F5:2 E5:2 D5:2 | E5:8 G#4:4 |"
        "A4:4 C5:4 F5:4 | D5:4 G5:4 F5:4 | E5:6 D5:2 C5:2 E5:2 | A5:8 E5:4 |"
        "F5:6 E5:2 D5:2 C5:2 | B4:6 C5:2 D5:2 B4:2 | A4:12 | r:12", s)
    counter = line(
        "r:12 | r:12 | r:12 | r:12 | r:12 | r:12 | r:12 | r:12 |"
        "r:12 | r:12 | r:12 | r:12 | r:12 | r:12 | r:12 | r:12 |"
        "C5:12 | B4:12 | G4:12 | A4:12 | A4:12 | G4:12 | E4:12 | G#4:12 |"
        "A4:12 | B4:12 | C5:12 | C5:12 | A4:12 | G#4:12 | E4:12 | r:12", s)
    return {
        "bpm": 84, "stepsPerBeat": 4, "steps": s * len(prog), "glide": 1.5,
        "tracks": [
            track("bass", "softbass", 0.26, figure(prog, "B - - - . . F - - - . .", 2, s)),
            track("waltz", "harp", 0.15,
                  figure(prog, ". . . . 0? - 1 - 2? - 1 -", 4, s), pan=0.3),
            track("pad", "pad", 0.1, held(prog, 3, s), pan=-0.25),
            track("tune", "celesta", 0.22, tune, pan=-0.1),
            track("counter", "flute", 0.09, counter, pan=0.35),
            track("shaker", "shaker", 0.07,
                  drums(". . x? . . . x . . . x? .", ". . x? . . . x . . . x? . "), pan=0.45),
        ]}


# --- Tutorial: first steps on the board, G major --------------------------------------------
#
# 4/4 at 104, 32 bars (73.8 s): a bouncing plucked bass, a pizzicato off-beat figure, a bell
# tune that asks and answers, light drums while there is something to fight.


def tutorial():
    s = 16
    a = chords("G D Em C G D C D")
    a2 = chords("G D Em C Am D G G")
    b = chords("C D Bm Em Am D G G")
    c = chords("Em C G D C Am D D")
    prog = a + a2 + b + c
    tune = line(
        "B4:2 D5:2 G5:4 F#5:2 E5:2 D5:4 | A4:4 D5:4 F#5:6 r:2 | G5:2 F#5:2 E5:4 B4:8 |"
        "C5:2 D5:2 E5:4 G5:6 r:2 | B4:2 D5:2 G5:4 A5:2 G5:2 F#5:4 | A5:6 F#5:2 D5:8 |"
        "E5:4 G5:4 C5:4 E5:4 | D5:12 r:4 |"
        "B4:2 D5:2 G5:4 F#5:2 E5:2 D5:4 | A4:4 D5:4 F#5:6 r:2 | G5:2 F#5:2 E5:4 B4:4 G4:4 |"
        "C5:4 E5:4 G5:6 r:2 | A5:4 G5:2 F#5:2 E5:4 C5:4 | D5:4 F#5:4 A5:6 C5:2 |"
        "B4:2 A4:2 G4:4 B4:4 D5:4 | G5:12 r:4 |"
        "E5:4 G5:2 E5:2 C5:8 | D5:4 F#5:2 D5:2 A4:8 | B4:2 D5:2 F#5:4 D5:4 B4:4 |"
        "E5:6 G5:2 B5:8 | A5:4 G5:4 E5:4 C5:4 | F#5:4 E5:4 D5:4 A4:4 | B4:4 D5:4 G5:8 |"
        "G5:12 r:4 |"
        "G5:4 F#5:4 E5:4 B4:4 | C5:4 E5:4 G5:8 | D5:4 G5:4 B5:8 | A5:6 G5:2 F#5:8 |"
        "E5:4 G5:4 C6:4 G5:4 | E5:4 C5:4 A4:4 C5:4 | D5:6 E5:2 F#5:4 A5:4 | D5:12 r:4", s)
    victory = line(
        "r:16 | r:16 | r:16 | r:16 | r:16 | r:16 | r:16 | r:16 |"
        "r:16 | r:16 | r:16 | r:16 | r:16 | r:16 | r:16 | r:16 |"
        "G4:8 E4:8 | F#4:8 D4:8 | F#4:8 B4:8 | G4:8 B4:8 | C5:8 A4:8 | A4:8 F#4:8 |"
        "G4:8 D5:8 | B4:16 |"
        "B4:8 G4:8 | G4:8 E4:8 | D5:8 B4:8 | A4:8 F#4:8 | G4:8 E4:8 | C5:8 E5:8 |"
        "F#4:8 A4:8 | D5:16", s)
    return {
        "bpm": 104, "stepsPerBeat": 4, "steps": s * len(prog), "glide": 1.2,
        "tracks": [
            track("bass", "bass", 0.22,
                  figure(prog, "B! - . B? F - . . O - . F B - F .", 2, s), mix=states(**BASS)),
            track("offbeat", "pluck", 0.1,
                  figure(prog, ". . C? . . . C . . . C? . . . C .", 4, s), pan=0.3,
                  mix=states(**ACCOMPANIMENT)),
            track("pad", "pad", 0.08, held(prog, 3, s), pan=-0.3, mix=states(**PAD)),
            track("tune", "bell", 0.2, tune, pan=-0.1, mix=states(**TUNE)),
            track("answer", "horn", 0.1, victory, pan=0.2, mix=states(**TUNE)),
            track("kick", "kick", 0.24, drums("X . . . . . . . x . . . . . . ."),
                  mix=states(**FIGHT_DRUMS)),
            track("rim", "rim", 0.1, drums(". . . . x . . . . . . . x . . x?"),
                  mix=states(**FIGHT_DRUMS)),
            track("hat", "hat", 0.08, drums(". . x . . . x . . . x . . . x x?"), pan=0.4,
                  mix=states(**FIGHT_DRUMS)),
        ] + state_layers(prog, s, "brass", "horn", "0! - - 1 2 - - - 4! - - - 2 - - -",
                         ". . 4 . . . 5 . . . 6 . . . . .")}


# --- Caves: the dripping deep, D dorian -----------------------------------------------------
#
# 4/4 at 84, 24 bars (68.6 s): a drone, slow harp arpeggios, a breathy flute that wanders, and
# water dripping in the dark; hand drums in fights, taiko and a gritty ostinato for the boss.


def caves():
    s = 16
    a = chords("Dm G/D Dm G/D Bb C Dm Dm")
    b = chords("F C Bb A Dm G Bb A")
    c = chords("Gm Dm Bb C Dm C Bb A")
    prog = a + b + c
    flute = line(
        "A4:6 G4:2 F4:4 E4:4 | D4:8 B4:8 | A4:6 C5:2 D5:8 | B4:12 r:4 |"
        "D5:6 C5:2 Bb4:4 A4:4 | G4:8 C5:8 | A4:16 | r:16 |"
        "C5:6 A4:2 F4:8 | E4:4 G4:4 C5:8 | D5:6 C5:2 Bb4:4 D5:4 | C#5:12 r:4 |"
        "D5:4 E5:4 F5:8 | D5:4 B4:4 G4:8 | F4:6 G4:2 Bb4:8 | A4:12 r:4 |"
        "Bb4:6 A4:2 G4:8 | A4:6 F4:2 D4:8 | F4:4 G4:4 Bb4:8 | C5:8 E5:8 |"
        "D5:12 A4:4 | G4:8 E4:8 | F4:4 D4:4 Bb3:8 | A3:12 r:4", s)
    ostinato = [
        "D2! . D2 D3 . D2 C3 . D2! . D2 F3 . D2 E3 .",
    ]
    boss_line = line(
        "r:16 | r:16 | r:16 | r:16 | Bb3:8 A3:8 | C4:8 E4:8 | D4:16 | r:16 |"
        "F4:8 E4:8 | E4:8 G4:8 | F4:8 D4:8 | C#4:16 | D4:8 F4:8 | G4:8 B4:8 | Bb4:8 F4:8 |"
        "E4:16 | G4:8 D4:8 | F4:8 A4:8 | Bb4:8 D5:8 | C5:8 G4:8 | A4:16 | G4:16 |"
        "F4:8 D4:8 | E4:16", s)
    return {
        "bpm": 84, "stepsPerBeat": 4, "steps": s * len(prog), "glide": 1.5,
        "tracks": [
            track("drone", "drone", 0.16,
                  ["D2 - - - - - - - - - - - - - - -"] + ["- - - - - - - - - - - - - - - -"] * 3,
                  mix=states(Boss=0.6, Gauntlet=0.6)),
            track("bass", "bass", 0.22,
                  figure(prog, "B - - - - - - - - - F - B - - -", 2, s), mix=states(**BASS)),
            track("arpeggio", "harp", 0.14,
                  figure(prog, "0! - 2 - 4 - 2 - 1 - 2 - 4 - 5 -", 3, s), pan=0.3,
                  mix=states(**ACCOMPANIMENT)),
            track("pad", "pad", 0.1, held(prog, 3, s), pan=-0.2, mix=states(**PAD)),
            track("flute", "flute", 0.16, flute, pan=-0.1, mix=states(**TUNE)),
            track("deep horn", "horn", 0.1, boss_line, pan=-0.2,
                  mix=states(Menu=0, Fight=0.5, Boss=0.8, Gauntlet=0, Shop=0, Victory=0.5)),
            track("ostinato", "grit", 0.08, ostinato, pan=0.15, mix=only(Boss=0.7)),
            track("hand drum", "kick", 0.2, drums("X . . . . . x? . . . x . . . . ."),
                  mix=states(**FIGHT_DRUMS)),
            track("shaker", "shaker", 0.12, drums("x? . x . x? . x . x? . x . x? . x x?"),
                  pan=0.45, mix=states(**FIGHT_DRUMS)),
            track("rim", "rim", 0.08, drums(". . . . x . . . . . . . x . . ."), pan=-0.4,
                  mix=states(**FIGHT_DRUMS)),
            track("drips", "drip", 0.1,
                  drums(". . . A5 . . . . . . . D6 . . . .", ". . . . . . F5 . . . . . . . . .",
                        ". . . . . C6 . . . . . . . A5 . .", ". . . . . . . . . . E6 . . . . .",
                        ". A5 . . . . . . . . . . . . G5 .", ". . . . . . . . D6 . . . . . . ."),
                  pan=0.5, mix=states(Boss=0.4, Gauntlet=0.4)),
        ] + state_layers(prog, s, "brass", "brass", "0! - - - 2 - 1 - 4! - - - - - 2 -",
                         "4 . . . . . 6 . . . . . 5 . . .")}


# --- Fortress: walls of iron, E minor --------------------------------------------------------
#
# A march in 4/4 at 116, 32 bars (66.2 s): snare drums and timpani, a driving eighth-note bass,
# a plucked ostinato, a horn tune with a brass answer; the boss brings war drums and a gritty
# riff, the victory floor a fanfare in the major.


def fortress():
    s = 16
    a = chords("Em C D B Em Am B B")
    a2 = chords("Em C D B C Am B Em")
    b = chords("C D Em Em Am F B B")
    c = chords("Em D C B Em Am B7 Em")
    prog = a + a2 + b + c
    horn = line(
        "E4:6 F#4:2 G4:4 B4:4 | C5:6 B4:2 A4:4 G4:4 | F#4:6 G4:2 A4:4 D5:4 | B4:12 r:4 |"
        "E5:6 D5:2 B4:4 G4:4 | A4:4 C5:4 E5:8 | D#5:6 C5:2 B4:4 A4:4 | B4:12 r:4 |"
        "E4:6 F#4:2 G4:4 B4:4 | C5:6 B4:2 A4:4 G4:4 | F#4:4 A4:4 D5:4 F#5:4 | D#5:12 r:4 |"
        "E5:4 C5:4 G4:4 E5:4 | E5:6 D5:2 C5:4 A4:4 | B4:4 D#5:4 F#5:4 D#5:4 | E5:12 r:4 |"
        "C5:8 E5:8 | D5:8 F#5:8 | G5:12 F#5:2 E5:2 | B4:16 |"
        "A4:4 C5:4 E5:4 A5:4 | F5:8 A4:8 | B4:4 D#5:4 F#5:4 A5:4 | F#5:16 |"
        "G5:6 F#5:2 E5:4 B4:4 | A4:6 F#4:2 D4:4 F#4:4 | G4:6 A4:2 B4:4 E5:4 | D#5:12 r:4 |"
        "E5:4 B4:4 G4:4 B4:4 | C5:6 B4:2 A4:4 C5:4 | B4:4 A4:4 F#4:4 D#4:4 | E4:12 r:4", s)
    answer = line(
        "r:16 | r:16 | r:16 | r:4 F#4:2 F#4:2 B4:8 | r:16 | r:16 | r:16 | r:4 B3:2 D#4:2 F#4:8 |"
        "r:16 | r:16 | r:16 | r:4 F#4:2 F#4:2 B4:8 | r:16 | r:16 | r:16 | r:4 B3:2 B3:2 E4:8 |"
        "G4:16 | A4:16 | B4:16 | G4:16 | E4:16 | F4:16 | F#4:16 | D#4:16 |"
        "r:16 | r:16 | r:16 | r:4 F#4:2 F#4:2 B4:8 | r:16 | r:16 | r:16 | r:4 B3:2 B3:2 E4:8", s)
    fanfare = line(
        "E4:4 G#4:2 B4:2 E5:8 | C5:4 E5:2 G5:2 C6:8 | D5:4 F#5:2 A5:2 D6:8 | B4:4 D#5:4 F#5:8 |"
        "E5:4 G#5:4 B5:8 | A4:4 C5:4 E5:8 | B4:4 D#5:4 F#5:8 | B5:16 |"
        "E4:4 G#4:2 B4:2 E5:8 | C5:4 E5:2 G5:2 C6:8 | D5:4 F#5:2 A5:2 D6:8 | B4:4 D#5:4 F#5:8 |"
        "C5:4 E5:4 G5:8 | A4:4 C5:4 E5:8 | B4:4 D#5:4 F#5:8 | G#5:16 |"
        "C5:8 G5:8 | D5:8 A5:8 | B5:16 | G#5:16 | A5:8 E5:8 | F5:8 C5:8 | F#5:8 D#5:8 | B4:16 |"
        "E5:4 G#5:4 B5:8 | D5:4 F#5:4 A5:8 | C5:4 E5:4 G5:8 | B4:4 D#5:4 F#5:8 |"
        "E5:4 G#5:4 B5:8 | A5:8 E5:8 | F#5:4 A5:4 B5:8 | G#5:16", s)
    riff = ["E2! E2 . E2 G2 . E2 . Bb2! . A2 . G2 . F#2 .",
            "E2! E2 . E2 G2 . E2 . B2! . A2 . G2 . D2 ."]
    return {
        "bpm": 116, "stepsPerBeat": 4, "steps": s * len(prog), "glide": 1.0,
        "tracks": [
            track("bass", "bass", 0.2,
                  figure(prog, "B! . B . B? . B . F! . F . O? . F .", 2, s), mix=states(**BASS)),
            track("ostinato", "pluck", 0.1,
                  figure(prog, "0! . 1 . 2 . 1 . 4 . 2 . 1 . 2 .", 3, s), pan=0.35,
                  mix=states(**ACCOMPANIMENT)),
            track("pad", "pad", 0.09, held(prog, 3, s), pan=-0.3, mix=states(**PAD)),
            track("horn", "horn", 0.15, horn, pan=-0.1, mix=states(**TUNE)),
            track("answer", "brass", 0.1, answer, pan=0.25,
                  mix=states(Menu=0.5, Fight=1.0, Boss=0.6, Gauntlet=0, Shop=0.6, Victory=0)),
            track("victory tune", "brass", 0.1, fanfare, pan=0.2, mix=only(Victory=1.0)),
            track("riff", "grit", 0.08, riff, pan=-0.15, mix=only(Boss=0.8)),
            track("march", "snare", 0.12,
                  drums("X . . x? x . x? . X . x? . x . x x", "X . . x? x . x? . X . x . X x X x"),
                  mix=states(**FIGHT_DRUMS)),
            track("kick", "kick", 0.22, drums("X . . . x . . . X . . . x . . ."),
                  mix=states(**FIGHT_DRUMS)),
            track("timpani", "timpani", 0.16,
                  figure(prog, "B! . . . . . . . F . . . B . . .", 2, s),
                  mix=states(Menu=0, Fight=0.5, Boss=1.0, Gauntlet=0, Shop=0, Victory=0.8)),
            track("hat", "hat", 0.07, drums("x x? x x? x x? x x? x x? x x? x x? x x?"),
                  pan=0.45, mix=only(Boss=0.6)),
        ] + state_layers(prog, s, "horn", "horn", "0! - - 0 1 - - - 2! - - - 4 - - -",
                         "4 . . 5 . . 6 . . . . . 4 . . .")}


# --- Abyss: the void that looks back, C# phrygian -------------------------------------------
#
# A slow 6/8 (twelve sixteenths a bar, 90 quarter notes a minute), 32 bars (64 s): a wordless
# choir over a sub-bass that breathes, glass bells that glint and vanish, the flat second
# (D over C#) pulling everything down; a dragging pulse of hand drums in fights.


def abyss():
    s = 12
    a = chords("C#m D C#m D A Bm G#sus4 G#")
    b = chords("F#m G#m A D C#m D Bm G#")
    c = chords("A E/G# F#m D C#m D G#7 C#m")
    d = chords("D C#m Bm C#m A D G#sus4 G#")
    prog = a + b + c + d
    choir = line(
        "G#4:6 E4:6 | F#4:6 A4:6 | G#4:12 | F#4:6 D4:6 |"
        "E4:6 C#4:3 E4:3 | F#4:6 D4:6 | C#4:6 D#4:6 | C4:12 |"
        "C#4:6 F#4:6 | D#4:6 B3:6 | C#4:6 E4:6 | F#4:6 A4:6 |"
        "G#4:8 E4:4 | F#4:6 A4:6 | B4:6 F#4:6 | C5:12 |"
        "C#5:6 B4:6 | B4:6 G#4:6 | A4:6 F#4:6 | F#4:6 D4:6 |"
        "E4:12 | F#4:6 A4:6 | G#4:6 F#4:3 D#4:3 | E4:12 |"
        "F#4:6 A4:6 | G#4:6 E4:6 | F#4:6 D4:6 | E4:6 G#4:6 |"
        "A4:6 C#5:6 | D5:6 A4:6 | G#4:6 C#5:6 | C5:12", s)
    glass = line(
        "r:3 C#6:3 r:6 | r:6 D6:3 r:3 | r:3 G#5:3 r:6 | r:9 A5:3 |"
        "r:6 E6:3 r:3 | r:3 F#6:3 r:6 | r:6 C#6:3 r:3 | r:3 C6:3 r:6 |"
        "r:3 A5:3 r:6 | r:6 B5:3 r:3 | r:3 C#6:3 r:6 | r:9 F#6:3 |"
        "r:6 G#5:3 r:3 | r:3 D6:3 r:6 | r:6 F#6:3 r:3 | r:3 C6:3 r:6 |"
        "r:3 E6:3 r:6 | r:6 D#6:3 r:3 | r:3 C#6:3 r:6 | r:9 A5:3 |"
        "r:6 G#5:3 r:3 | r:3 D6:3 r:6 | r:6 C6:3 r:3 | r:3 C#6:3 r:6 |"
        "r:3 F#6:3 r:6 | r:6 E6:3 r:3 | r:3 D6:3 r:6 | r:9 C#6:3 |"
        "r:6 A5:3 r:3 | r:3 F#6:3 r:6 | r:6 G#5:3 r:3 | r:3 C6:3 r:6", s)
    return {
        "bpm": 90, "stepsPerBeat": 4, "steps": s * len(prog), "glide": 1.8,
        "tracks": [
            track("sub", "softbass", 0.3, figure(prog, "B - - - - - . . F - . .", 1, s),
                  mix=states(**BASS)),
            track("choir", "choir", 0.13, choir, pan=-0.15, mix=states(**TUNE)),
            track("pad", "pad", 0.09, held(prog, 3, s), pan=0.2, mix=states(**PAD)),
            track("undertow", "harp", 0.12, figure(prog, "0! - 1 - 2 - 4 - 2 - 1 -", 3, s),
                  pan=-0.3, mix=states(**ACCOMPANIMENT)),
            track("glass", "celesta", 0.11, glass, pan=0.45,
                  mix=states(Menu=1.0, Fight=0.6, Boss=0.3, Gauntlet=0.3, Shop=1.0,
                             Victory=0.8)),
            track("pulse", "kick", 0.22, drums("X . . . . . x . . x? . ."),
                  mix=states(**FIGHT_DRUMS)),
            track("hand drum", "timpani", 0.1, figure(prog, ". . . . . . F? . . . . .", 2, s),
                  mix=states(**FIGHT_DRUMS)),
            track("shaker", "shaker", 0.1, drums("x? . x . x? . x? . x . x? ."), pan=-0.45,
                  mix=states(**FIGHT_DRUMS)),
        ] + state_layers(prog, s, "horn", "brass", "0! - - - - - 2 - - 4 - -",
                         ". . 4 . . . . . 6 . . .", boss_figure="B! - - - - - O - - F - -")}


PIECES = {"Music/Menu": menu, "Music/Tutorial": tutorial, "Music/Caves": caves,
          "Music/Fortress": fortress, "Music/Abyss": abyss}

# What each piece is, for the project's readers.
DESCRIPTIONS = {
    "Music/Menu": "The title: a waltz by the hearth in A minor turning to C major, a celesta "
                  "tune over harp and a soft bass, a flute joining in the second half.",
    "Music/Tutorial": "The tutorial: G major and bouncing, a plucked bass, off-beat chords and "
                      "a bell tune that asks and answers.",
    "Music/Caves": "The caves: D dorian, dark and dripping, a drone, slow harp arpeggios and a "
                   "breathy flute that wanders.",
    "Music/Fortress": "The fortress: an E minor march, snare drums and timpani, a horn tune "
                      "with a brass answer.",
    "Music/Abyss": "The abyss: C# phrygian in a slow 6/8, a wordless choir over a breathing "
                   "sub-bass, glass bells that glint and vanish.",
}
# Every dungeon theme: drums in fights; war drums and a low call for the boss; a driven riff
# and a running pulse in the gauntlet; music-box bells in the shop; a fanfare on the victory
# floor; the main parts softer or away where those take over; a heartbeat and trembling
# strings at one life left.
THEME_REACTION = (" GameState: drums in fights, war drums and a low call for the boss, a "
                  "driven riff in the gauntlet, bells and the full tune in the shop, a fanfare "
                  "on the victory floor; Player Life: a heartbeat and trembling strings at the "
                  "last life.")
ABYSS_ID = "{d3a5e2c7-5b1f-4e8a-9c61-2f7b0e4a8d19}"


def pretty(value, indent):
    """The project's own layout: two-space indents, a short value or a synthesiser layer on one
    line, pattern bars one a line."""
    flat = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or len(flat) + indent <= 100 or (
            isinstance(value, dict) and "wave" in value):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + pretty(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [f"{pad}{json.dumps(k)}: {pretty(v, indent + 2)}" for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def value_end(text, start):
    """The index just past the JSON object or array that opens at `start`."""
    depth = 0
    in_string = False
    i = start
    while True:
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
        elif c in "{[":
            depth += 1
        elif c in "}]":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1


def replace_member(text, after, key, value, indent):
    """Replaces the value of the first `"key": {` at or after `after`."""
    at = text.index(f'"{key}": ', after) + len(key) + 4
    return text[:at] + pretty(value, indent) + text[value_end(text, at):]


def compose(text):
    instruments_at = text.index('"instruments": {')
    for key, recipe in INSTRUMENTS.items():
        block_end = value_end(text, instruments_at + len('"instruments": '))
        if f'\n    "{key}": ' in text[instruments_at:block_end]:
            text = replace_member(text, instruments_at, key, recipe, 4)
        else:
            close = text.rindex("}", instruments_at, block_end)
            entry = f',\n    "{key}": {pretty(recipe, 4)}\n  '
            text = text[:close].rstrip() + entry + text[close:]
    if '"name": "Music/Abyss"' not in text:
        # A new event goes after the last piece of music.
        at = text.index('"name": "Music/Fortress"')
        start = text.rindex("\n    {", 0, at) + len("\n    ")
        end = value_end(text, start)
        entry = {"id": ABYSS_ID, "name": "Music/Abyss", "description": "", "bus": "Music",
                 "volume": 1.0, "fadeOut": 2.0, "maxInstances": 1, "music": {}}
        text = text[:end] + ",\n    " + pretty(entry, 4) + text[end:]
    for event, piece in PIECES.items():
        at = text.index(f'"name": "{event}"')
        text = replace_member(text, at, "music", piece(), 6)
        description = DESCRIPTIONS[event] + ("" if event == "Music/Menu" else THEME_REACTION)
        begin = text.index('"description": ', at) + len('"description": ')
        finish = text.index("\n", begin)
        text = text[:begin] + json.dumps(description, ensure_ascii=False) + "," + text[finish:]
    return text


def main():
    text = PROJECT.read_text()
    out = compose(text)
    json.loads(out)
    if "--check" in sys.argv:
        if out != text:
            print(f"{PROJECT} is not up to date; run {Path(__file__).name}")
            return 1
        return 0
    PROJECT.write_text(out)
    for event in json.loads(out)["events"]:
        if "music" in event:
            m = event["music"]
            seconds = m["steps"] * 60 / m["bpm"] / m["stepsPerBeat"]
            print(f"{event['name']}: {m['steps']} steps, {seconds:.1f} s, "
                  f"{len(m['tracks'])} tracks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
