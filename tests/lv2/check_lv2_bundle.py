#!/usr/bin/env python3
"""The built LV2 bundle, read by Debian's LV2 tools (lilv-utils) as a host reads it.

With LV2_PATH naming only the build's LV2 folder: lv2ls must list the plug-in's URI and nothing
else, and lv2info must describe it without an error or warning from the Turtle parser: its name and
maker, and its ports. The description lilv loaded (lv2info -p, as lilv serialises it) must give one
atom input "in" and one atom output "out" that carry MIDI events, and the 191 parameters of the
plug-in's own table as writable and readable properties. The labels, ranges and defaults the
bundle's Turtle files give each parameter must be the table's, since hosts show and automate the
parameters in these plain units.

Exit status 0 passed, 1 failed, 77 skipped (lilv-utils missing outside CI).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(cmd, env):
    result = subprocess.run(cmd, env=env, timeout=60, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    return result.returncode, result.stdout, result.stderr


def read_table(table_tool):
    result = subprocess.run([table_tool], stdout=subprocess.PIPE, text=True, check=True)
    table = []
    for line in result.stdout.splitlines():
        _, pid, name, kind, lo, hi, default = line.split("\t")
        table.append({"id": pid, "name": name, "switch": kind == "switch",
                      "min": float(lo), "max": float(hi), "default": float(default)})
    return table


def ports_of(info):
    """lv2info's port sections: {index: {field: [values]}}."""
    ports = {}
    current = None
    field = None
    for line in info.splitlines():
        header = re.match(r"^\tPort (\d+):\s*$", line)
        if header:
            current = ports.setdefault(int(header.group(1)), {})
            field = None
            continue
        if current is None:
            continue
        if not line.startswith("\t\t"):
            current = None
            continue
        entry = re.match(r"^\t\t([A-Z][A-Za-z ]*):\s+(.*)$", line)
        if entry:
            field = entry.group(1).strip()
            current.setdefault(field, []).append(entry.group(2).strip())
        elif field is not None and line.strip():
            current[field].append(line.strip())
    return ports


def turtle_parameters(bundle, uri):
    """Range and default of each parameter as the bundle's Turtle files state them."""
    text = ""
    for name in sorted(os.listdir(bundle)):
        if name.endswith(".ttl"):
            with open(os.path.join(bundle, name), encoding="utf-8") as f:
                text += f.read() + "\n"
    found = {}
    for block in re.finditer(r"^plug:(\S+)\n\ta lv2:Parameter ;\n(.*?)\s\.\s*$", text, re.M | re.S):
        fields = {}
        label = re.search(r'rdfs:label "([^"]*)"', block.group(2))
        fields["label"] = label.group(1) if label else None
        for key in ("default", "minimum", "maximum"):
            m = re.search(r"lv2:%s\s+([-+0-9.eE]+)" % key, block.group(2))
            if m:
                fields[key] = float(m.group(1))
        found[block.group(1)] = fields
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lv2-dir", required=True, help="the folder holding Gyrelles.lv2")
    parser.add_argument("--uri", required=True)
    parser.add_argument("--table", required=True)
    args = parser.parse_args()

    if shutil.which("lv2ls") is None or shutil.which("lv2info") is None:
        if os.environ.get("CI", "") not in ("", "0", "false"):
            print("FAILED: lilv-utils is not installed (scripts/install-deps.sh test installs it)")
            return 1
        print("SKIPPED: lilv-utils is not installed (apt-get install lilv-utils)")
        return 77

    env = dict(os.environ, LV2_PATH=os.path.abspath(args.lv2_dir))
    workdir = tempfile.mkdtemp(prefix="gyrelles-lv2-")
    try:
        table = read_table(args.table)
        check(len(table) == 191, "the parameter table has %d entries" % len(table))

        code, out, err = run(["lv2ls"], env)
        check(code == 0 and not err.strip(), "lv2ls failed (exit %d):\n%s%s" % (code, out, err))
        listed = out.split()
        check(listed == [args.uri], "lv2ls lists %s, expected only %s" % (listed, args.uri))
        print("  lv2ls finds %s" % args.uri)

        code, info, err = run(["lv2info", args.uri], env)
        check(code == 0, "lv2info failed (exit %d):\n%s%s" % (code, info, err))
        problems = [line for line in (err + info).splitlines()
                    if re.search(r"\b(error|warning)\b", line, re.I)]
        check(not problems, "lv2info reports:\n  " + "\n  ".join(problems))

        def field(name):
            m = re.search(r"^\t%s:\s+(.*)$" % re.escape(name), info, re.M)
            return m.group(1).strip() if m else None

        check(field("Name") == "Gyrelles", "lv2info names the plug-in %r" % field("Name"))
        check(field("Author") == "Tolvane", "lv2info names the maker %r" % field("Author"))

        ports = ports_of(info)
        symbols = {p.get("Symbol", ["?"])[0]: p for p in ports.values()}
        atom = "http://lv2plug.in/ns/ext/atom#AtomPort"
        for symbol, direction in (("in", "InputPort"), ("out", "OutputPort")):
            types = symbols.get(symbol, {}).get("Type", [])
            check(atom in types and "http://lv2plug.in/ns/lv2core#" + direction in types,
                  "lv2info shows no atom %s %r: %s" % (direction, symbol, sorted(symbols)))
        print("  lv2info reads %d ports without error: %s" % (len(ports), ", ".join(sorted(symbols))))

        # The plug-in's description as lilv loaded it, every name written out in full.
        description = os.path.join(workdir, "description.ttl")
        code, out, err = run(["lv2info", "-p", description, args.uri], env)
        check(code == 0 and os.path.exists(description), "lv2info -p failed:\n%s%s" % (out, err))
        with open(description, encoding="utf-8") as f:
            text = f.read()
        midi = "<http://lv2plug.in/ns/ext/midi#MidiEvent>"
        midi_ports = []
        for block in re.findall(r"\[(.*?)\n\t\]", text, re.S):
            symbol = re.search(r'lv2:symbol "([^"]*)"', block)
            supports = re.search(r"<http://lv2plug.in/ns/ext/atom#supports>([^;]*);", block, re.S)
            if symbol and supports and midi in supports.group(1):
                kind = "in" if re.search(r"\blv2:InputPort\b", block) else "out"
                midi_ports.append((kind, symbol.group(1)))
        check(sorted(midi_ports) == [("in", "in"), ("out", "out")],
              "ports carrying MIDI events: %s; expected the atom input 'in' and output 'out'"
              % midi_ports)
        print("  MIDI in and out through the atom ports 'in' and 'out'")

        expected = sorted("<%s:%s>" % (args.uri, entry["id"]) for entry in table)
        for relation in ("writable", "readable"):
            m = re.search(r"<http://lv2plug.in/ns/ext/patch#%s>((?:\s*<[^>]*>\s*,?)*)" % relation, text)
            listed = sorted(re.findall(r"<[^>]*>", m.group(1))) if m else []
            check(listed == expected,
                  "the plug-in's %s parameters differ from the table:\n  missing %s\n  unexpected %s"
                  % (relation, sorted(set(expected) - set(listed))[:10],
                     sorted(set(listed) - set(expected))[:10]))
        print("  lilv reads the 191 parameters as writable and readable properties")

        bundle = os.path.join(args.lv2_dir, "Gyrelles.lv2")
        declared = turtle_parameters(bundle, args.uri)
        wrong = []
        for entry in table:
            got = declared.get(entry["id"])
            want = {"default": 1.0 if entry["switch"] and entry["default"] else entry["default"],
                    "minimum": 0.0 if entry["switch"] else entry["min"],
                    "maximum": 1.0 if entry["switch"] else entry["max"]}
            if got is None or got["label"] != entry["name"] or any(
                    not abs(got.get(k, float("nan")) - v) <= 1e-4 for k, v in want.items()):
                wrong.append("%s: %s, expected %r with %s" % (entry["id"], got, entry["name"], want))
        check(len(declared) == len(table) and not wrong,
              "%d parameters in the Turtle files; differing from the table:\n  " % len(declared)
              + "\n  ".join(wrong[:10]))
        print("  the Turtle files give every parameter the table's name, range and default")
        return 0
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
