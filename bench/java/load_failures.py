#!/usr/bin/env python3
"""Counts the failure lines of a database's load by cause.

    load_failures.py VDB_DIR LOAD_OUTPUT

LOAD_OUTPUT is what `tools/vdb_load_check.tcl -all` printed for VDB_DIR:
every failure line, indented, after "log lines reporting a failure: N".
Every line is put to exactly one cause, and the causes' sum is checked
against N. The causes come from the line's form:

- "Error: target entity NAME not found ...": by NAME's shape (an array of a
  basic type, a plain name, a method's full name, a class's or member's
  full name) and by the records that name NAME as their target in the
  database (Lc a call, LR a read, LS a set, Lh/Mh a type use, Ld a base,
  ...). The loader names no file for these (it reports them when it
  resolves the links, after the last file), so the records are looked up in
  the whole database: when all of NAME's records failed, each record counts
  once under its own letter; when some resolved, the name's failures are
  shared out over its letters in proportion, and the cause is marked
  "(shared)".
- "Error: source entity NAME not found ...": likewise by NAME's shape.
- "Error in line N: MESSAGE: RECORD": by the message (the entity name of
  "ambiguous entity name: NAME" left out) and the record's letters.
- "Error: invalid rel attr ..." and "#### Cannot load file ...": one cause each.

Prints one line per cause, commonest first, with its count and up to three
of its commonest names, then the total; exits 1 when the total differs from
N or a line fits no form.
"""
import collections
import os
import re
import sys

BASIC = ("boolean", "bool", "byte", "char", "short", "int", "long", "float", "double")
FAILURE = re.compile(r"^  (?:[^:]*: )?(Error in line [0-9]+: |Error: (?:source|target) entity |Error: invalid rel attr |#### Cannot load file )(.*)$")
ENTITY = re.compile(r"^(.*) not found in relship \S+ - (.*)$")
LINE = re.compile(r"^(.*?): (.*)$")  # MESSAGE: RECORD

LINK_KINDS = {
    "Lc": "call `Lc`",
    "LR": "read `LR`",
    "LS": "set `LS`",
    "Lh": "type use `Lh`",
    "Mh": "type use `Mh`",
    "Lq": "class reference `Lq`",
    "Mq": "class reference `Mq`",
    "Ld": "base `Ld`",
}


def shape_of(name):
    if name.endswith("[]") and name.split("[", 1)[0] in BASIC:
        return "basic"
    if "#" not in name and "/" not in name:
        return "plain"
    if "::#n" in name:
        return "method"
    if "::#" in name:
        return "member"
    return "class"


def scan_records(vdb, wanted):
    """The letters of the records that name each wanted name: {name: {"target": Counter, "source": Counter}}."""
    found = collections.defaultdict(lambda: {"target": collections.Counter(), "source": collections.Counter()})
    for entry in sorted(os.listdir(vdb)):
        if not (entry.endswith(".vdb") or entry.endswith(".vdh")):
            continue
        with open(os.path.join(vdb, entry), encoding="utf-8", errors="replace") as f:
            for line in f:
                if len(line) < 3 or line[0] not in "LM":
                    continue
                words = line.split()
                if line[0] == "L" and len(words) >= 3:
                    if words[2] in wanted:
                        found[words[2]]["target"][words[0]] += 1
                    if words[1] in wanted:
                        found[words[1]]["source"][words[0]] += 1
                elif line[0] == "M" and len(words) >= 2 and words[1] in wanted:
                    found[words[1]]["target"][words[0]] += 1
    return found


def share(count, letters):
    """`count` failures over the letters' record counts: exact when they are all failures, else in proportion."""
    total = sum(letters.values())
    if total == 0:
        return {"no record": count}, False
    if total == count:
        return dict(letters), False
    quotas = {k: count * v / total for k, v in letters.items()}
    shares = {k: int(q) for k, q in quotas.items()}
    left = count - sum(shares.values())
    for k in sorted(quotas, key=lambda k: (shares[k] - quotas[k], k))[:left]:
        shares[k] += 1
    return {k: v for k, v in shares.items() if v}, True


def entity_cause(side, name, letter, shared):
    shape = shape_of(name)
    kind = LINK_KINDS.get(letter, "`%s`" % letter if letter != "no record" else "a record not found")
    if shape == "basic":
        text = "array of a basic type (`int[]`, `byte[][]`, ...) in a %s" % kind
    elif shape == "plain":
        text = "plain name (not resolved by the analyzer) in a %s" % kind
    elif shape == "method":
        text = "method's full name (`#C::#nm(...)`) in a %s" % kind
    elif shape == "member":
        text = "member's full name (`#C::#f`) in a %s" % kind
    else:
        text = "class's full name in a %s" % kind
    text = "%s entity not found: %s" % (side, text)
    return text + (" (shared)" if shared else "")


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: load_failures.py VDB_DIR LOAD_OUTPUT\n")
        return 2
    vdb, output = sys.argv[1], sys.argv[2]
    with open(output, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    stated = None
    failures = []
    unknown = []
    for line in lines:
        m = re.match(r"^log lines reporting a failure: ([0-9]+)$", line)
        if m:
            stated = int(m.group(1))
            continue
        if not line.startswith("  "):
            continue
        m = FAILURE.match(line)
        if m:
            failures.append((m.group(1), m.group(2)))
        else:
            unknown.append(line)

    entity_failures = collections.Counter()
    other = collections.Counter()
    for form, rest in failures:
        if form.startswith("Error: "):
            if form.startswith("Error: invalid rel attr"):
                other[("invalid relationship attribute", "")] += 1
                continue
            side = "target" if "target" in form else "source"
            m = ENTITY.match(rest)
            name = m.group(1) if m else rest
            entity_failures[(side, name)] += 1
        elif form.startswith("####"):
            other[("database file that cannot be loaded", rest.split()[0] if rest else "")] += 1
        else:
            m = LINE.match(rest)
            message, record = (m.group(1), m.group(2)) if m else (rest, "")
            name = ""
            if message == "ambiguous entity name":
                # "ambiguous entity name: NAME: RECORD"
                name, _, record = record.partition(": ")
            words = record.split()
            letters = words[0] if words else "-"
            if letters.startswith("{"):
                letters = "{"
            if not name and len(words) > 1:
                name = words[1]
            other[("line refused: %s (`%s`)" % (message, letters), name)] += 1

    records = scan_records(vdb, {name for _, name in entity_failures})
    causes = collections.Counter()
    names = collections.defaultdict(collections.Counter)
    for (side, name), count in entity_failures.items():
        letters = records[name][side] if name in records else collections.Counter()
        shares, shared = share(count, letters)
        for letter, n in shares.items():
            cause = entity_cause(side, name, letter, shared)
            causes[cause] += n
            names[cause][name] += n
    for (cause, name), count in other.items():
        causes[cause] += count
        if name:
            names[cause][name] += count

    total = sum(causes.values())
    width = len(str(max(causes.values()))) if causes else 1
    for cause, count in sorted(causes.items(), key=lambda kv: (-kv[1], kv[0])):
        common = ", ".join("%s %d" % (n, c) for n, c in names[cause].most_common(3))
        print("%*d  %s%s" % (width, count, cause, " [%s]" % common if common else ""))
    for line in unknown:
        print("a line of no known form: %s" % line.strip())
    print("failure lines by cause: %d; the load check counted: %s" % (total, stated if stated is not None else "none"))
    return 0 if stated == total and not unknown else 1


if __name__ == "__main__":
    sys.exit(main())
