#!/usr/bin/env python3
"""The built Gyrelles VST3 or LV2 in Ardour 7, headless.

Lets Ardour scan a copy of the bundle (--format vst3; an LV2 needs no scan, Ardour reads its
Turtle files from LV2_PATH), then runs session.lua in ardour7-lua, which inserts the
plug-in on a MIDI track, lists its parameters, sets a few, records its MIDI output on other MIDI
tracks at 120, 150 and 112 BPM (and logs it, stopped blocks included, with event_logger.lua), plays
four notes into the plug-in with "Sequencer Record" on (note_source.lua), then saves, closes and
reopens the session. This script checks the parameter list against the plug-in's own table,
compares each recording with what gyrelles_render produces for the same settings, checks that no
note is left on after the transport stops, that Ardour sees the recorded notes as parameter changes,
and that the reopened session has the values back.

With --format lv2 the session is saved and closed in one run of ardour7-lua and reopened in a
second. Between them this script reads the plug-in's state from the saved session (LV2 state, the
plug-in's chunk as JUCE's LV2 client stores it), checks the parameter values in it and writes
three stored states of its own into it; after reopening, the plug-in saves its state once more,
which must hold the same parameter values and exactly those stored states. The render tool, the
reference, loads the VST3 build of the same plug-in (--render-bundle).

Exit status 0 passed, 1 failed, 77 skipped (Ardour missing outside CI).
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import juce_state

RATE = 48000
BLOCK = 1024  # samples per engine cycle, in Ardour and in the render
TICKS_PER_BEAT = 1920  # Ardour's MIDI time resolution
BARS = 8
COMPARED_BEATS = BARS * 4
# The logger stops the transport in the engine cycle that reaches half a beat past the compared
# range: every note that starts inside the range has ended by then (compare_run checks it), and
# with these settings a legato note still sounds at the stop at each tempo.
STOP_BEATS = COMPARED_BEATS + 0.5
DECOY = 0.3125  # written over Ardour's own copy of the parameter values before reopening

# Timing tolerances, in samples, against the render's exact positions. Ardour hands the plug-in
# each block's start position in quarter notes rounded to the nearest 1/1920 beat (6.25 samples
# either way at 120 BPM, 5 at 150, 6.7 at 112), so the sample on which the plug-in finds a
# sixteenth boundary, taken as the next whole sample, moves by up to half a 1/1920 beat plus one
# sample, and every event of that tick, its note-off included, moves with it: the tolerance for
# what the plug-in sends (7.25, 6 and 7.7 samples; measured 6, 4 and 7, seen by the logger). The
# recording then stores each event on the nearest 1/1920 beat, another half step either way: the
# tolerance for the recorded notes is one 1/1920 beat plus one sample (13.5, 11 and 14.4;
# measured 11.5, 9 and 13.2). Both are deterministic from run to run, and replaying the block
# positions with these two roundings reproduces every recorded time exactly.
def step_samples(bpm):
    return 60.0 / bpm * RATE / TICKS_PER_BEAT


def sent_tolerance(bpm):
    return step_samples(bpm) / 2 + 1.0


def recorded_tolerance(bpm):
    return step_samples(bpm) + 1.0


# Plain values, as the editor shows them. Humanise 0 makes the output deterministic. Path 7 (three
# forward, two back with step size 3) keeps no state across a sequence reset, so each pass of the
# one plug-in instance in Ardour starts as the render's fresh instance does. 11 pulses in 16 give
# runs of neighbouring sixteenths; ratchets (3 notes) on two pitch steps and legato on two
# neighbouring steps exercise the note lengths and the overlapping legato release.
SETTINGS = [
    ("midiControl8", 0),
    ("midiControl4", 7),
    ("stepSize", 3),
    ("EuclideanSteps_1", 11),
    ("ratchetValue", 3),
    ("midiRatchet_2", 1),
    ("midiRatchet_7", 1),
    ("midiLegato_4", 1),
    ("midiLegato_5", 1),
]
# At 120 and 150 BPM every sixteenth boundary lies 16 or more samples from a block start. At
# 112 BPM the boundaries of sixteenths 18 and 36 lie 2.3 and 4.6 samples after a block's start,
# and Ardour's rounding reports those block starts exactly on the boundaries: the host jitter the
# tick search has to absorb without doubling or losing a tick.
TEMPI = [120, 150, 112]

# Sequencer Record with four pitch steps: four notes played into the plug-in, one at a time, fill
# steps 1 to 4 with their note numbers and velocities, and the last release switches recording off.
# Ardour must see each write as a parameter change of the plug-in, and save it.
RECORD_BPM = 120
RECORD_NOTES = [61, 64, 67, 71]
RECORD_VELOCITY = 90
RECORD_STOP_BEATS = 6


# The host's units: normalised 0..1 for the VST3's parameters, plain for the LV2's properties.
HOST = {"format": "vst3"}
LV2_URI = "https://tolvane.example/plugins/gyrelles"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(cmd, env=None, timeout=60):
    result = subprocess.run(cmd, env=env, timeout=timeout, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def read_table(table_tool):
    code, text = run([table_tool])
    check(code == 0, "parameter table tool failed:\n" + text)
    table = []
    for line in text.splitlines():
        index, pid, name, kind, lo, hi, default = line.split("\t")
        table.append({"id": pid, "name": name, "switch": kind == "switch",
                      "min": float(lo), "max": float(hi), "default": float(default)})
        check(int(index) == len(table) - 1, "parameter table out of order")
    return table


def normalised(entry, plain):
    if entry["switch"]:
        return 1.0 if plain else 0.0
    if HOST["format"] == "lv2":
        return float(plain)
    return (plain - entry["min"]) / (entry["max"] - entry["min"])


def same(a, b):
    """Two values in the host's units, as Ardour prints them (six decimals)."""
    return abs(a - b) < (1e-4 if HOST["format"] == "vst3" else 1e-3)


def render(render_tool, bundle, bpm, workdir):
    """Notes of the render tool for the settings: (onset sample, length or -1 when open, note,
    velocity), read from its table, which has whole samples (its MIDI file has 1/960 beat)."""
    cmd = [render_tool, "--plugin", bundle, "--bars", str(BARS + 1), "--tempo", str(bpm),
           "--rate", str(RATE), "--block", str(BLOCK),
           "--out", os.path.join(workdir, "render-%d.mid" % bpm)]
    for pid, value in SETTINGS:
        cmd += ["--set", "%s=%g" % (pid, value)]
    code, text = run(cmd)
    check(code == 0, "render tool failed:\n" + text)
    notes = []
    row = re.compile(r"^\s+\d+\.\d+\.\d+\s+(\d+)\s+\S+\s+(\d+)\s+(\d+)\s+(\d+|open)\s*$")
    for line in text.splitlines():
        m = row.match(line)
        if m:
            length = -1 if m.group(4) == "open" else int(m.group(4))
            notes.append((int(m.group(1)), length, int(m.group(2)), int(m.group(3))))
    total = re.search(r"blocks: (\d+) notes", text)
    check(notes and total and int(total.group(1)) == len(notes),
          "could not read the render tool's note table:\n" + text)
    return notes


def sixteenth_counts(onsets, samples_per_sixteenth, tolerance):
    counts = {}
    for onset in onsets:
        k = int((onset + tolerance) // samples_per_sixteenth)
        counts[k] = counts.get(k, 0) + 1
    return counts


def compare_run(bpm, expected, recorded):
    """Compares the recorded notes of one tempo with the render."""
    samples_per_beat = 60.0 / bpm * RATE
    limit = COMPARED_BEATS * samples_per_beat - samples_per_beat / 64
    expected = sorted(n for n in expected if n[0] < limit)
    got = sorted((t * samples_per_beat / TICKS_PER_BEAT, length * samples_per_beat / TICKS_PER_BEAT,
                  note, velocity) for t, length, note, velocity in recorded)
    got = [n for n in got if n[0] < limit]
    for onset, length, _, _ in expected:
        check(length >= 0, "at %d BPM the render left the note at sample %d open" % (bpm, onset))
        check(onset + length < STOP_BEATS * samples_per_beat - samples_per_beat / 8,
              "at %d BPM a compared note ends too close to the stop; change the settings" % bpm)

    tolerance = recorded_tolerance(bpm)
    want = sixteenth_counts([n[0] for n in expected], samples_per_beat / 4, tolerance)
    have = sixteenth_counts([n[0] for n in got], samples_per_beat / 4, tolerance)
    wrong = ["sixteenth %d: %d notes, render %d" % (k, have.get(k, 0), want.get(k, 0))
             for k in sorted(set(want) | set(have)) if want.get(k, 0) != have.get(k, 0)]
    check(not wrong, "at %d BPM sixteenths doubled or lost:\n  " % bpm + "\n  ".join(wrong[:20]))
    check(len(got) == len(expected),
          "at %d BPM Ardour recorded %d notes, the render has %d" % (bpm, len(got), len(expected)))

    worst_on = worst_off = 0.0
    for i, (want_note, have_note) in enumerate(zip(expected, got)):
        e_on, e_len, e_num, e_vel = want_note
        g_on, g_len, g_num, g_vel = have_note
        where = "at %d BPM note %d (render sample %d)" % (bpm, i + 1, e_on)
        check((g_num, g_vel) == (e_num, e_vel),
              "%s: Ardour recorded note %d velocity %d, the render note %d velocity %d"
              % (where, g_num, g_vel, e_num, e_vel))
        on_error = g_on - e_on
        off_error = (g_on + g_len) - (e_on + e_len)
        worst_on = max(worst_on, abs(on_error))
        worst_off = max(worst_off, abs(off_error))
        check(abs(on_error) <= tolerance, "%s: note-on %.1f samples off" % (where, on_error))
        check(abs(off_error) <= tolerance,
              "%s: note-off %.1f samples off, length %.1f against %d (a note-off lost or moved)"
              % (where, off_error, g_len, e_len))
    print("  %d BPM: recorded %d notes as rendered; largest deviation %.1f samples in note-ons, "
          "%.1f in note-offs (tolerance %.1f)" % (bpm, len(got), worst_on, worst_off, tolerance))


def compare_sent(bpm, expected, events):
    """Compares the note-ons the plug-in sent during one pass, as the logger saw them, with the
    render: same notes and velocities in the same order, times within half a 1/1920 beat."""
    samples_per_beat = 60.0 / bpm * RATE
    limit = COMPARED_BEATS * samples_per_beat - samples_per_beat / 64
    starts = [(clock, position) for clock, status, rolling, position in events
              if status == 0 and rolling == 1]
    check(starts, "at %d BPM the event logger saw no start" % bpm)
    clock0, position0 = starts[0]
    sent = sorted((clock - clock0 + position0, number, velocity)
                  for clock, status, number, velocity in events
                  if status & 0xF0 == 0x90 and velocity > 0)
    sent = [n for n in sent if n[0] < limit]
    expected = sorted((on, number, velocity) for on, _, number, velocity in expected if on < limit)
    check(len(sent) == len(expected),
          "at %d BPM the plug-in sent %d notes in Ardour, %d in the render" % (bpm, len(sent), len(expected)))
    tolerance = sent_tolerance(bpm)
    worst = 0
    for i, ((s_on, s_num, s_vel), (e_on, e_num, e_vel)) in enumerate(zip(sent, expected)):
        check((s_num, s_vel) == (e_num, e_vel) and abs(s_on - e_on) <= tolerance,
              "at %d BPM sent note %d is %d velocity %d at sample %d; the render's is %d velocity %d "
              "at %d" % (bpm, i + 1, s_num, s_vel, s_on, e_num, e_vel, e_on))
        worst = max(worst, abs(s_on - e_on))
    print("  %d BPM: the plug-in sent %d note-ons as rendered; largest deviation %d samples "
          "(tolerance %.1f)" % (bpm, len(sent), worst, tolerance))


def check_released(bpm, events):
    """Every note-on the plug-in sent during a pass, or in the blocks after the stop, is followed by
    its note-off (velocity 0, as the plug-in sends them). Note-offs with a velocity are Ardour's
    own, sent when the transport stops for notes it saw start; they are not counted. The logger
    marks the transport's start and stop with status 0."""
    sounding = {}
    at_stop = None
    for _, status, number, velocity in events:
        kind = status & 0xF0
        if status == 0 and number == 0 and at_stop is None:
            at_stop = sum(sounding.values())
        elif kind == 0x90 and velocity > 0:
            sounding[number] = sounding.get(number, 0) + 1
        elif kind in (0x80, 0x90) and velocity == 0 and sounding.get(number, 0) > 0:
            sounding[number] -= 1
    check(at_stop is not None, "at %d BPM the event logger saw no stop" % bpm)
    hanging = sorted(n for n, count in sounding.items() if count > 0)
    check(not hanging, "at %d BPM the plug-in left notes %s on after the transport stopped"
          % (bpm, hanging))
    print("  %d BPM: notes sounding when the transport stopped: %d; the plug-in ended them"
          % (bpm, at_stop))
    return at_stop


def lua_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lua", required=True)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--format", choices=["vst3", "lv2"], default="vst3")
    parser.add_argument("--render-bundle", help="the VST3 bundle the render tool loads (--bundle)")
    parser.add_argument("--render", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    args = parser.parse_args()
    HOST["format"] = args.format
    lv2 = args.format == "lv2"
    render_bundle = args.render_bundle or args.bundle

    lua = shutil.which("ardour7-lua")
    scanner = "/usr/lib/ardour7/ardour-vst3-scanner"
    if lua is None or (not lv2 and not os.path.exists(scanner)):
        if os.environ.get("CI", "") not in ("", "0", "false"):
            print("FAILED: Ardour 7 is not installed (scripts/install-deps.sh installs it)")
            return 1
        print("SKIPPED: Ardour 7 is not installed (apt-get install ardour)")
        return 77

    started = time.monotonic()
    workdir = tempfile.mkdtemp(prefix="gyrelles-ardour-")
    try:
        table = read_table(args.table)
        check(len(table) == 191, "the parameter table has %d entries" % len(table))
        index = {entry["id"]: i for i, entry in enumerate(table)}
        values = {i: normalised(entry, entry["default"]) for i, entry in enumerate(table)}
        for pid, plain in SETTINGS:
            values[index[pid]] = normalised(table[index[pid]], plain)

        # Ardour writes its configuration and scan cache under HOME: keep them in the work folder.
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env["HOME"] = os.path.join(workdir, "home")
        os.makedirs(env["HOME"])

        # Ardour finds Lua plug-ins, such as the test's event logger, in its scripts folder.
        scripts = os.path.join(env["HOME"], ".config", "ardour7", "scripts")
        os.makedirs(scripts)
        for script in ("event_logger.lua", "note_source.lua"):
            shutil.copy(os.path.join(os.path.dirname(os.path.abspath(args.lua)), script), scripts)

        if lv2:
            plugins = os.path.join(workdir, "lv2")
            shutil.copytree(args.bundle, os.path.join(plugins, "Gyrelles.lv2"))
            env["LV2_PATH"] = plugins
        else:
            scan_vst3(args.bundle, workdir, env, scanner)

        references = {bpm: render(args.render, render_bundle, bpm, workdir) for bpm in TEMPI}

        def session(phase):
            config = os.path.join(workdir, "config-%s.lua" % phase)
            results = os.path.join(workdir, "results-%s.txt" % phase)
            write_session_config(config, workdir, results, phase, table, index, values)
            return run_session(lua, args.lua, config, results, env, phase)

        ardour_started = time.monotonic()
        if lv2:
            records = session("record")
            check(records[-2:] == [["SAVED"], ["DONE"]], "the first Ardour run did not save")
            saved, injected = inject_stored_states(os.path.join(workdir, "session"))
            records = records[:-2] + session("reopen")
        else:
            records = session("all")
        ardour_time = time.monotonic() - ardour_started
        check_session(records, table, index, values, references)
        if lv2:
            check_lv2_states(os.path.join(workdir, "session"), saved, injected, table, index, values)

        print("Ardour ran %.1f s; whole test %.1f s" % (ardour_time, time.monotonic() - started))
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)
        return 0
    except Failure as e:
        print("FAILED: %s" % e)
        print("work folder kept: %s" % workdir)
        return 1


def scan_vst3(bundle_path, workdir, env, scanner):
    # Ardour uses a plug-in only from its scan cache, and only while the cache is newer than
    # the module: scan a copy whose files carry an old time.
    plugins = os.path.join(workdir, "vst3")
    bundle = os.path.join(plugins, "Gyrelles.vst3")
    shutil.copytree(bundle_path, bundle)
    old = time.time() - 86400
    for root, _, files in os.walk(bundle):
        for name in files + [""]:
            os.utime(os.path.join(root, name), (old, old))
    env["VST3_PATH"] = plugins
    scan_env = dict(env, LD_LIBRARY_PATH="/usr/lib/ardour7")
    code, text = run([scanner, "-f", os.path.abspath(bundle)], env=scan_env)
    check(code == 0 and "Found Plugin: Gyrelles" in text, "the VST3 scanner failed:\n" + text)


def write_session_config(config, workdir, results, phase, table, index, values):
    with open(config, "w") as f:
        f.write("return {\n  format = %s, phase = %s, uri = %s,\n" % (
            lua_string(HOST["format"].upper()), lua_string(phase), lua_string(LV2_URI)))
        f.write("  ids = {%s},\n" % ", ".join(lua_string(entry["id"]) for entry in table))
        f.write("  touch = {%d, %.9f},\n" % (index[TOUCH[0]], normalised(table[index[TOUCH[0]]], TOUCH[1])))
        f.write("  dir = %s, name = \"gyrelles\", rate = %d, block = %d, results = %s,\n"
                "  decoy = %r,\n" % (lua_string(os.path.join(workdir, "session")), RATE, BLOCK,
                                      lua_string(results), DECOY))
        f.write("  params = {%s},\n" % ", ".join(
            "{%d, %.9f}" % (index[pid], values[index[pid]]) for pid, _ in SETTINGS))
        f.write("  runs = {%s},\n" % ", ".join(
            "{bpm = %d, stop_beats = %g}" % (bpm, STOP_BEATS) for bpm in TEMPI))
        record_params = [("recordSequencer", 1), ("midiControl2", 4)]
        beat = 60.0 / RECORD_BPM * RATE
        events = []
        for k, note in enumerate(RECORD_NOTES):
            events.append((int((k + 0.3) * beat), 0x90, note, RECORD_VELOCITY))
            events.append((int((k + 0.8) * beat), 0x80, note, 0))
        watch = [index["midiPitch%d" % n] for n in range(1, 6)] + \
            [index["midiVolume%d" % n] for n in range(1, 5)] + [index["recordSequencer"]]
        f.write("  record = {bpm = %d, stop_beats = %g, params = {%s}, events = {%s}, watch = {%s}},\n}\n" % (
            RECORD_BPM, RECORD_STOP_BEATS,
            ", ".join("{%d, %.9f}" % (index[pid], normalised(table[index[pid]], v)) for pid, v in record_params),
            ", ".join("{%d, %d, %d, %d}" % e for e in events),
            ", ".join(str(i) for i in watch)))


def run_session(lua, script, config, results, env, phase):
    """One run of session.lua; its records."""
    try:
        code, log = run([lua, script, config], env=env, timeout=90)
    except subprocess.TimeoutExpired as e:
        raise Failure("ardour7-lua did not finish in 90 s (%s):\n%s" % (phase, e.output or ""))
    lines = open(results).read().splitlines() if os.path.exists(results) else []
    records = [line.split("\t") for line in lines]
    errors = [r[1] for r in records if r[0] == "ERROR"]
    check(code == 0 and not errors and records and records[-1] == ["DONE"],
          "the Ardour session script failed (%s, exit %d): %s\n%s"
          % (phase, code, "; ".join(errors), log))
    return records


# Stored states written into the LV2 session between closing and reopening it: every pitch of
# each state moved, the morph indicator placed inside the pad, the randomiser's level and a morph
# option changed, so that none of it can come back from a fresh instance's values.
FIRST_PITCH_ITEM = 12  # the 21 pitch steps are items 12 .. 32 of a stored state's 161
TOUCH = ("midiSwing", 17)  # set after reopening, so the plug-in's state differs and is saved anew


def state_files(session_dir):
    """The plug-in's saved LV2 states in a session folder, oldest first."""
    found = glob.glob(os.path.join(session_dir, "plugins", "*", "state*", "state.ttl"))
    return sorted(found, key=lambda p: int(re.search(r"state(\d+)$", os.path.dirname(p)).group(1)))


def params_of(xml):
    return {m.group(1): float(m.group(2))
            for m in re.finditer(r'<PARAM id="([^"]+)" value="([^"]*)"/>', xml)}


def stored_states_of(xml):
    m = re.search(r"<GYRELLES .*?</GYRELLES>", xml, re.S)
    check(m, "the plug-in's saved state has no stored states")
    return m.group(0)


def inject_stored_states(session_dir):
    files = state_files(session_dir)
    check(files, "the saved session holds no LV2 state of the plug-in")
    xml = juce_state.read_state_ttl(files[-1])
    element = stored_states_of(xml)

    def moved(m):
        n = int(m.group(1))
        items = m.group(2).split(" ")
        check(len(items) == 161, "stored state %d has %d items" % (n, len(items)))
        for k in range(21):
            items[FIRST_PITCH_ITEM + k] = str(36 + 7 * n + k)
        return '<STATE n="%d" values="%s"/>' % (n, " ".join(items))

    injected = re.sub(r'<STATE n="(\d)" values="([^"]*)"/>', moved, element)
    for name, value in (("indicatorX", "440"), ("indicatorY", "250"), ("randomisationLevel", "3"),
                        ("ExcludeRhythm", "1")):
        injected, count = re.subn(r'\b%s="[^"]*"' % name, '%s="%s"' % (name, value), injected)
        check(count == 1, "the stored states have no attribute %s" % name)
    juce_state.write_state_ttl(files[-1], xml.replace(element, injected))
    return xml, injected


def check_lv2_states(session_dir, saved, injected, table, index, values):
    """The state the plug-in saved first holds the values Ardour set and the recording wrote; the
    state the reopened plug-in saved holds them again (with the one value set after reopening)
    and exactly the stored states written into the session."""
    def wrong_values(xml, expected):
        got = params_of(xml)
        return ["%s: %s, expected %g" % (entry["id"], got.get(entry["id"]), expected[i])
                for i, entry in enumerate(table)
                if got.get(entry["id"]) is None or not abs(got[entry["id"]] - expected[i]) < 1e-4]

    wrong = wrong_values(saved, values)
    check(not wrong, "the plug-in's first saved state differs from the values set in Ardour:\n  "
          + "\n  ".join(wrong[:20]))
    files = state_files(session_dir)
    check(len(files) >= 2, "the reopened plug-in saved no new state")
    again = juce_state.read_state_ttl(files[-1])
    expected = dict(values)
    expected[index[TOUCH[0]]] = TOUCH[1]
    wrong = wrong_values(again, expected)
    check(not wrong, "the reopened plug-in saved other parameter values:\n  " + "\n  ".join(wrong[:20]))
    check(stored_states_of(again) == injected,
          "the reopened plug-in saved other stored states:\n  %s\nexpected\n  %s"
          % (stored_states_of(again)[:400], injected[:400]))
    print("  the reopened LV2 saves the 191 values and the three stored states it was given")


def check_session(records, table, index, values, references):
    cycle = [r for r in records if r[0] == "CYCLE"]
    check(cycle and cycle[0][1:] == [str(RATE), str(BLOCK)],
          "Ardour runs at %s, the render at %d Hz in blocks of %d" % (cycle, RATE, BLOCK))

    check(["PLUGIN", "Gyrelles", "Tolvane"] in records,
          "Ardour names the plug-in %s" % [r[1:] for r in records if r[0] == "PLUGIN"])

    # The parameters as Ardour lists them: ours in order with their names and defaults, then
    # the VST3 wrapper's Bypass (an LV2's bypass is its "enabled" port, not a parameter).
    listed = [r for r in records if r[0] == "PARAM"]
    vst3 = HOST["format"] == "vst3"
    check(len(listed) == (192 if vst3 else 191),
          "Ardour lists %d parameters, expected 191%s" % (len(listed), " and Bypass" if vst3 else ""))
    for i, entry in enumerate(table):
        _, n, name, value = listed[i]
        check(name == entry["name"], "parameter %d is named %r in Ardour, %r in the table"
              % (i, name, entry["name"]))
        check(same(float(value), normalised(entry, entry["default"])),
              "parameter %d (%s) starts at %s in Ardour, default %g"
              % (i, entry["id"], value, entry["default"]))
    if vst3:
        check(listed[191][2] == "Bypass", "the last parameter is %r, not Bypass" % listed[191][2])
    print("  Ardour lists the 191 parameters with their names and defaults%s"
          % (", then Bypass" if vst3 else " (LV2 properties, plain values)"))

    sounding_at_stops = 0
    for n, bpm in enumerate(TEMPI, start=1):
        recorded = [(int(r[2]), int(r[3]), int(r[4]), int(r[5]))
                    for r in records if r[0] == "NOTE" and r[1] == str(n)]
        compare_run(bpm, references[bpm], recorded)
        logged = [r for r in records if r[0] == "LOGGED" and r[1] == str(n)]
        check(logged and int(logged[0][2]) < 16384,
              "the event logger did not report the pass at %d BPM in full" % bpm)
        events = [tuple(int(x) for x in r[2:6])
                  for r in records if r[0] == "EVENT" and r[1] == str(n)]
        compare_sent(bpm, references[bpm], events)
        sounding_at_stops += check_released(bpm, events)
    check(sounding_at_stops > 0, "no note sounded when the transport stopped; move the stop")

    # Recording: Ardour shows the notes the plug-in wrote into its pitch steps.
    recorded_values = {int(r[1]): float(r[2]) for r in records if r[0] == "RECORDED"}
    expected = {index["midiPitch%d" % n]: normalised(table[index["midiPitch%d" % n]], note)
                for n, note in enumerate(RECORD_NOTES, start=1)}
    expected[index["midiPitch5"]] = values[index["midiPitch5"]]
    for n in range(1, 5):
        expected[index["midiVolume%d" % n]] = normalised(table[index["midiVolume%d" % n]], RECORD_VELOCITY)
    expected[index["recordSequencer"]] = 0.0
    wrong = ["%s: %.6f, expected %.6f" % (table[i]["id"], recorded_values.get(i, float("nan")), v)
             for i, v in expected.items() if not same(recorded_values.get(i, -1.0), v)]
    if vst3:
        check(not wrong, "after recording, Ardour shows:\n  " + "\n  ".join(wrong))
        print("  Ardour sees the four recorded notes and velocities, and recording switched off")
    else:
        # Ardour 7.3 shows in an LV2 property's control the value last set through it, not the
        # values the plug-in reports (patch:Set on its output): the plug-in's own writes are
        # checked in the state it saves (check_lv2_states).
        print("  Ardour's LV2 controls show %d of the %d values the recording wrote; the plug-in's "
              "saved state is checked for all of them" % (len(expected) - len(wrong), len(expected)))
    values.update(expected)
    values[index["midiControl2"]] = normalised(table[index["midiControl2"]], 4)

    decoy = [r for r in records if r[0] == "DECOY"]
    if vst3:
        check(decoy and int(decoy[0][1]) >= 191 and int(decoy[0][2]) >= 191,
              "Ardour's own copies of the parameter values were not found in the saved session")
    else:
        check(decoy and int(decoy[0][2]) == 0,
              "Ardour saved its own copy of %s LV2 parameter values" % (decoy[0][2] if decoy else "?"))
    if not vst3:
        # Ardour keeps no value of an LV2 property in the session, and its controls show only
        # values set through them: what the reopened plug-in holds is checked in its state.
        return
    restored = {int(r[1]): float(r[2]) for r in records if r[0] == "RESTORED"}
    wrong = ["%s: %.6f, saved %.6f" % (table[i]["id"], restored.get(i, float("nan")), values[i])
             for i in range(len(table)) if not same(restored.get(i, -1.0), values[i])]
    check(not wrong, "after reopening, parameters differ from the saved values:\n  "
          + "\n  ".join(wrong[:20]))
    print("  the reopened session restores all 191 values through the plug-in's state")


if __name__ == "__main__":
    sys.exit(main())
