#!/usr/bin/env python3
"""velmor-java's call links against the invoke instructions javac compiled
from the same sources, line by line.

    calls_compare.py VELMOR_JAVA_OR_VDB [--classes DIR] [--sources DIR] [--out DIR]
                     [--near N] [--groups N] [--examples N] [--misses N] [--each]

The javac side: javap -c -l -p -v over the class files (default the JDK's
java.base class files, whose sources are $VELMOR_REAL_TREES/openjdk-17-java.base),
each invoke with the source line its offset falls on and the source file
its class was compiled from. The velmor side: the `Lc` links of the
database's `.vdb` files with their lines.

Two calls are the same when the method's name and parameter types are (the
owner class differs legitimately: javac names the receiver's static type,
the database the declaring class). A parameter the database names by a
type variable matches its erasure (its bound's class, Object without
one) of the same array depth. A constructor call may carry parameters javac adds: the enum
constant's name and ordinal or the enclosing instance in front, captured
variables behind. Signature-polymorphic calls (MethodHandle.invoke...,
VarHandle.get...) are left apart on both sides: javac names the call
site's types. invokedynamic (lambdas, method references, string
concatenation of other modules) is left apart too.

A line's links and javac's calls are paired one to one, exact parameters
first (a name called twice on a line needs two links). Each call link that
names a method is one of: javac calls that method on that line; javac
calls another overload of the name on that line; javac calls nothing of
the name on that line, then either with those parameters within --near
lines, a call no link of its own line took (line attribution), or not (a
miss). javac's own calls are counted without those the compiler makes on
its own (string concatenation, boxing and unboxing, for-each iterators,
switches on enums and strings, implicit constructor calls, lambda bodies,
synthetic methods), with how many a call link of the database finds (a
call the same as one a link took, as javac's copies of a finally block,
is found with it). The wrong overloads are listed grouped by the
parameter types that differ.
"""

import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import javac_facts as jf  # noqa: E402

PRIMITIVE_NAMES = set(jf.PRIMITIVES.values())
WRAPPERS = {"java/lang/" + w for w in ("Integer", "Long", "Short", "Byte", "Character", "Boolean", "Float", "Double")}
SIGPOLY_OWNERS = {"java/lang/invoke/MethodHandle", "java/lang/invoke/VarHandle"}
SIGPOLY_WRITTEN = {"#java#lang#invoke#MethodHandle", "#java#lang#invoke#VarHandle"}
SIGPOLY_NAMES = {"invoke", "invokeExact", "invokeBasic", "linkToVirtual", "linkToStatic", "linkToSpecial",
                 "linkToInterface", "linkToNative"}
for _access in ("get", "set", "getVolatile", "setVolatile", "getAcquire", "setRelease", "getOpaque", "setOpaque",
                "compareAndSet", "compareAndExchange", "compareAndExchangeAcquire", "compareAndExchangeRelease",
                "weakCompareAndSetPlain", "weakCompareAndSet", "weakCompareAndSetAcquire", "weakCompareAndSetRelease",
                "getAndSet", "getAndSetAcquire", "getAndSetRelease"):
    SIGPOLY_NAMES.add(_access)
for _op in ("Add", "BitwiseOr", "BitwiseAnd", "BitwiseXor"):
    for _order in ("", "Acquire", "Release"):
        SIGPOLY_NAMES.add("getAnd" + _op + _order)

COMPILER_MADE = [
    ("string concatenation (StringBuilder)", "concat"),
    ("boxing and unboxing (valueOf, xxxValue)", "boxing"),
    ("for-each iterators (iterator, hasNext, next)", "foreach"),
    ("switches on enums and strings (ordinal, values, hashCode, equals)", "switch"),
    ("implicit constructor calls (super(), enum constants, anonymous classes)", "init"),
    ("lambda bodies (lambda$)", "lambda"),
    ("synthetic methods (bridges, accessors, enum values/valueOf)", "synthetic"),
    ("other calls whose name the line does not hold (try-with-resources, assert, null checks)", "other"),
]


class Source:
    """The lines of one source file, read once."""

    def __init__(self, root):
        self.root = root
        self.cache = {}

    def line(self, rel, number):
        if rel not in self.cache:
            try:
                with open(os.path.join(self.root, rel), errors="replace") as fh:
                    self.cache[rel] = fh.read().split("\n")
            except OSError:
                self.cache[rel] = []
        text = self.cache[rel]
        return text[number - 1] if 0 < number <= len(text) else ""


def holds(text, name, owner):
    """Whether the line's text names the call: its method name, or for a
    constructor `new` with the class's simple name, `super` or `this(`."""
    if name == "<init>":
        simple = owner.replace("$", "/").split("/")[-1]
        return re.search(r"\bnew\s+(?:[\w.]+\.)?%s\b|\bsuper\b|\bthis\s*\(" % re.escape(simple), text) is not None
    return re.search(r"\b%s\b" % re.escape(name), text) is not None


def compiler_made(cls, method, inv, text):
    """Which of the compiler's own calls INV is, or None for a call the source
    writes (by the method it stands in and whether the line names it)."""
    mname, mdesc, mflags = method[0], method[1], method[2]
    owner, name = inv[2], inv[3]
    if mname.startswith("lambda$"):
        return "lambda"
    if "ACC_SYNTHETIC" in mflags or "ACC_BRIDGE" in mflags or mname.startswith("access$") or \
            ("ACC_ENUM" in cls["flags"] and (mname == "values" and mdesc.startswith("()") or
                                             mname == "valueOf" and mdesc.startswith("(Ljava/lang/String;)"))):
        return "synthetic"
    if "$" in name:
        return "synthetic"
    if name == "<init>":
        made = owner.replace("$", "/").split("/")[-1]
        inside = cls["c"].replace("$", ".").split(".")[-1]
        # An anonymous class's constructor, and its call of Object's.
        if made.isdigit() or (mname == "<init>" and inside.isdigit() and owner == "java/lang/Object"):
            return "init"
    if holds(text, name, owner):
        return None
    if owner == "java/lang/StringBuilder" and name in ("<init>", "append", "toString"):
        return "concat"
    if owner in WRAPPERS and (name == "valueOf" or name.endswith("Value")):
        return "boxing"
    if name in ("iterator", "hasNext", "next"):
        return "foreach"
    if name in ("ordinal", "values", "hashCode", "equals"):
        return "switch"
    if name == "<init>":
        # Only a constructor's call of its own class's or its base's
        # constructor (super(), an enum constant's) is the compiler's when
        # the line shows none; a `new` written over two lines is the
        # source's, at the line of its last argument.
        this = cls["c"].replace(".", "/")
        if owner == this or owner == superclass(cls):
            return "init"
        if owner == "java/lang/AssertionError":
            return "other"
        return None
    return "other"


def superclass(cls):
    """The internal name of the class's base as javap's line names it, or
    java/lang/Object."""
    if "ACC_INTERFACE" in cls["flags"]:
        return None
    words = jf.strip_type_args(cls["head"]).split()
    if "extends" in words:
        return words[words.index("extends") + 1].rstrip(",").replace(".", "/")
    return "java/lang/Object"


def type_variable_erasures(parameters, derived):
    """Simple name of a type variable -> the simple names of its erasures:
    its bound's class, java.lang.Object without one, a bound that is
    another type variable followed to that one's. One written name stands
    for the type variables of one name of every method of a class, and one
    simple name for those of every class, so each takes all of theirs."""
    bounds = collections.defaultdict(list)
    for cls, base in derived:
        if cls in parameters:
            bounds[cls].append(base)

    def erasures(written, seen):
        found = set()
        for bound in bounds.get(written) or ["#java#lang#Object"]:
            if bound in parameters and bound not in seen:
                found |= erasures(bound, seen | {bound})
            else:
                found.add(bound.split("#")[-1])
        return found

    result = collections.defaultdict(set)
    for written, simple in parameters.items():
        result[simple] |= erasures(written, {written})
    return result


def param_matches(written, compiled, typevars):
    """A database parameter type against javac's (both simple names)."""
    if written == compiled:
        return True
    wb, cb = written.rstrip("[]"), compiled.rstrip("[]")
    if len(written) - len(wb) != len(compiled) - len(cb):
        return False
    # A type variable stands for its erasure.
    return cb in typevars.get(wb, ())


def params_match(written, compiled, name, typevars):
    if len(written) == len(compiled):
        return all(param_matches(w, c, typevars) for w, c in zip(written, compiled))
    if not name.startswith("new ") or len(written) > len(compiled):
        return False
    # javac's extra constructor parameters: the enum constant's name and
    # ordinal, or the enclosing instance, in front; captured variables behind.
    for start in (1, 2):
        part = compiled[start:start + len(written)]
        if len(part) == len(written) and all(param_matches(w, c, typevars) for w, c in zip(written, part)):
            return True
    return False


def relative_source(path, root):
    """A source path relative to the sources' folder ROOT (`java/lang/Thread.java`)."""
    if path is None:
        return None
    path = os.path.abspath(os.path.join(root, path))
    return os.path.relpath(path, root) if path.startswith(root + "/") else path


def syntax_error_files(vdb, root):
    """The sources `real_trees.sh whole` reported a syntax error for (its
    messages file beside the database), relative to ROOT."""
    messages = os.path.join(os.path.dirname(os.path.abspath(vdb)), "messages")
    bad = set()
    if os.path.exists(messages):
        with open(messages, errors="replace") as fh:
            for line in fh:
                if "syntax error" in line:
                    bad.add(relative_source(line.split(",", 1)[0], root))
    return bad


def main():
    ap = jf.comparison_arguments(__doc__.split("\n\n")[0], "class files compiled from the sources (default: the JDK's java.base)")
    ap.add_argument("--near", type=int, default=5, help="lines apart that count as line attribution")
    ap.add_argument("--groups", type=int, default=40, help="wrong-overload groups listed")
    ap.add_argument("--examples", type=int, default=3, help="examples per group")
    ap.add_argument("--misses", type=int, default=20, help="misses and plain names listed")
    ap.add_argument("--each", action="store_true",
                    help="also list every call link and every javac call with its answer (for small trees)")
    args = ap.parse_args()

    vdb = jf.ensure_database(args.database, args.out)
    root = args.classes or jf.jdk_class_dir()
    source_root = os.path.abspath(args.sources or os.path.join(jf.JDK_SOURCES, "java.base"))
    sources = Source(source_root)
    classes = jf.javap_classes(root, None if args.classes else jf.javap_cache_path(root))
    written_classes = {jf.written_class(c["c"]) for c in classes if c["c"]}

    # javac's calls by (file, line): [name, params, counted?, category, desc]
    by_line = collections.defaultdict(list)
    made = collections.Counter()
    sigpoly_javac = indy = 0
    for c in classes:
        if not c["c"] or not c["src"]:
            continue
        rel = jf.source_path(c)
        for method in c["m"]:
            for inv in method[3]:
                line, op, owner, name, desc = inv
                if op == "invokedynamic":
                    indy += 1
                    continue
                if owner in SIGPOLY_OWNERS and name in SIGPOLY_NAMES:
                    sigpoly_javac += 1
                    continue
                kind = compiler_made(c, method, inv, sources.line(rel, line))
                if kind:
                    made[kind] += 1
                params = jf.descriptor_params(desc)
                if name == "<init>":
                    # A local class's binary name numbers it: A$1Local.
                    simple = owner.replace("$", "/").split("/")[-1]
                    name = "new " + (simple.lstrip("0123456789") or simple)
                by_line[(rel, line)].append([name, params, kind is None, kind, owner])

    # The sources javac compiled a class from (the JDK's image leaves out
    # those of other platforms, such as sun/nio/fs/PollingWatchService.java).
    compiled = {jf.source_path(c) for c in classes if c["c"] and c["src"]}

    # The database's call links.
    counts = collections.Counter()
    wrong = []      # (file, line, name, written params, javac params of the name on the line)
    misses = []
    attributed = []
    plain = collections.Counter()
    plain_examples = {}
    bad_files = syntax_error_files(vdb, source_root)
    links = []
    named_links = []
    each_link, each_call = [], []
    parameters = {}   # written name of a type parameter -> its simple name
    derived = []      # (class, base) of every Ld link
    for source, f in jf.database_records(vdb, ("Lc", "Gc", "Ld")):
        if f[0] == "Gc":
            # A type parameter is written as a class of its declaring class
            # or method, its bounds as its bases; javac has no class of
            # that name.
            written = f[1].rsplit("/", 1)[-1]
            if written not in written_classes and len(f) > 2:
                parameters[written] = f[2]
        elif f[0] == "Ld":
            derived.append((f[1], f[2]))
        else:
            links.append((source, f))
    typevars = type_variable_erasures(parameters, derived)
    for source, f in links:
        rel = relative_source(source, source_root)
        target = f[2]
        line = int(f[3].split(".")[0]) if len(f) > 3 and f[3] else 0
        counts["links"] += 1
        meth = jf.written_method(target)
        if meth is None:
            counts["plain"] += 1
            plain[target] += 1
            plain_examples.setdefault(target, "%s:%d" % (rel, line))
            continue
        owner, name, params = meth
        if name == "<init>":
            name = "new " + owner.split("#")[-1]
        if owner in SIGPOLY_WRITTEN and name in SIGPOLY_NAMES:
            counts["sigpoly"] += 1
            continue
        if rel not in compiled:
            counts["uncompiled"] += 1
            continue
        counts["named"] += 1
        named_links.append((rel, line, name, params))

    # Each line's links and javac's calls are paired one to one, so that a
    # name called twice on a line (`sb.append(s).append(1)`) needs two
    # links, and a link answers for no call another link of the line
    # names: exact parameters first, then a type variable's or a
    # constructor's extras, then a link and a call of the same name that
    # are left over (a wrong overload).
    links_on = collections.defaultdict(list)
    for k, link in enumerate(named_links):
        links_on[(link[0], link[1])].append(k)
    link_answer = {}   # link index -> "same" or "overload"
    paired = {}        # (file, line) -> {index of javac's call on the line: "found" or "overload"}
    for key, ks in links_on.items():
        calls = by_line.get(key, ())
        used = paired.setdefault(key, {})
        for rule in ("exact", "match", "other"):
            for k in ks:
                if k in link_answer:
                    continue
                name, params = named_links[k][2], named_links[k][3]
                for i, j in enumerate(calls):
                    if i in used or j[0] != name:
                        continue
                    if rule == "exact" and params != j[1]:
                        continue
                    if rule == "match" and not params_match(params, j[1], name, typevars):
                        continue
                    used[i] = "overload" if rule == "other" else "found"
                    link_answer[k] = "overload" if rule == "other" else "same"
                    break
        # Links left when every call of their name is taken: a second link
        # of one call (same) or another overload of it.
        for k in ks:
            name, params = named_links[k][2], named_links[k][3]
            here = [j for j in calls if j[0] == name]
            if k not in link_answer and here:
                link_answer[k] = "same" if any(params_match(params, j[1], name, typevars) for j in here) else "overload"

    javac_free = collections.defaultdict(list)  # (file, name) -> [(line, params)] of calls no link took
    for key, calls in by_line.items():
        used = paired.get(key, {})
        for i, j in enumerate(calls):
            if i not in used:
                javac_free[(key[0], j[0])].append((key[1], j[1]))
    links_free = collections.defaultdict(list)
    for k, (rel, line, name, params) in enumerate(named_links):
        if k not in link_answer:
            links_free[(rel, name)].append((line, params))

    for k, (rel, line, name, params) in enumerate(named_links):
        answer = link_answer.get(k)
        if answer == "overload":
            wrong.append((rel, line, name, params, [j[1] for j in by_line[(rel, line)] if j[0] == name]))
        elif answer is None:
            if any(abs(l - line) <= args.near and params_match(params, p, name, typevars)
                   for l, p in javac_free.get((rel, name), ())):
                answer = "attribution"
                attributed.append((rel, line, name, params))
            else:
                answer = "miss"
                if (rel, line) not in by_line:
                    counts["miss silent"] += 1
                misses.append((rel, line, name, params))
        counts[answer] += 1
        each_link.append((rel, line, "%s(%s)" % (name, ",".join(params)), answer))

    # javac's calls the source writes, and how many a call link finds.
    recall = collections.Counter()
    for (rel, line), calls in by_line.items():
        ok_file = rel not in bad_files
        used = paired.get((rel, line), {})
        for i, (name, params, counted, kind, owner) in enumerate(calls):
            if not counted:
                each_call.append((rel, line, "%s(%s)" % (name, ",".join(params)), "compiler's own: " + kind))
                continue
            result = used.get(i)
            if result is None and any(used.get(o) == "found" and c[0] == name and c[1] == params
                                      for o, c in enumerate(calls)):
                # The same call again: javac copies a finally block to every
                # exit, and one link stands for all the copies.
                result = "found"
            if result is None:
                if any(abs(l - line) <= args.near and params_match(p, params, name, typevars)
                       for l, p in links_free.get((rel, name), ())):
                    result = "attribution"
                else:
                    result = "missing"
            recall[result] += 1
            recall["all"] += 1
            each_call.append((rel, line, "%s(%s)" % (name, ",".join(params)), result))
            if ok_file:
                recall["clean " + result] += 1
                recall["clean all"] += 1

    def pct(a, b):
        return "%.1f%%" % (100.0 * a / b) if b else "-"

    named = counts["named"]
    print("call links: %d" % counts["links"])
    print("  unresolved plain names: %d" % counts["plain"])
    print("  signature-polymorphic (MethodHandle, VarHandle), left apart: %d" % counts["sigpoly"])
    print("  in sources of which the class files hold nothing, left apart: %d" % counts["uncompiled"])
    print("  naming a method: %d" % named)
    print("    javac calls it on that line (name and parameters): %d (%s)" % (counts["same"], pct(counts["same"], named)))
    print("    javac calls another overload of the name on that line: %d (%s)" %
          (counts["overload"], pct(counts["overload"], named)))
    print("    javac calls nothing of the name on that line: %d (%s)" %
          (counts["attribution"] + counts["miss"], pct(counts["attribution"] + counts["miss"], named)))
    print("      line attribution (javac calls it within %d lines): %d" % (args.near, counts["attribution"]))
    print("      misses: %d, of them on a line where javac calls nothing at all"
          " (code a constant condition drops, such as `if (DEBUG)`, or an expression javac puts on a line further away): %d" % (counts["miss"], counts["miss silent"]))
    total_made = sum(made.values())
    print("javac's invoke instructions in classes with a source: %d (invokedynamic %d and signature-polymorphic %d left apart)"
          % (recall["all"] + total_made, indy, sigpoly_javac))
    print("  the compiler's own, left apart: %d" % total_made)
    for label, key in COMPILER_MADE:
        print("    %-90s %d" % (label + ":", made[key]))
    print("  calls the source writes: %d" % recall["all"])
    print("    a call link names it on that line: %d (%s)" % (recall["found"], pct(recall["found"], recall["all"])))
    print("    a call link names another overload of it: %d" % recall["overload"])
    print("    no call link of the name on that line: %d" % (recall["attribution"] + recall["missing"]))
    print("      line attribution (a link within %d lines names it): %d" % (args.near, recall["attribution"]))
    print("      missing: %d" % recall["missing"])
    print("  of them in sources without a syntax error (%d files with one): %d, found %d (%s)" %
          (len(bad_files), recall["clean all"], recall["clean found"], pct(recall["clean found"], recall["clean all"])))

    if args.each:
        print("\ncall links (same, overload, attribution, miss):")
        for rel, line, call, answer in sorted(each_link):
            print("  %s:%d %s: %s" % (rel, line, call, answer))
        print("\njavac's calls (found, overload, attribution, missing, or the compiler's own):")
        for rel, line, call, answer in sorted(each_call):
            print("  %s:%d %s: %s" % (rel, line, call, answer))

    # Wrong overloads grouped by the parameter types that differ.
    groups = collections.defaultdict(list)
    for rel, line, name, params, javac_lists in wrong:
        same_arity = [p for p in javac_lists if len(p) == len(params)]
        other = same_arity[0] if same_arity else javac_lists[0]
        if len(other) != len(params):
            key = "%d parameters for javac's %d" % (len(params), len(other))
        else:
            key = ", ".join("%s for %s" % (w, c) for w, c in zip(params, other) if not param_matches(w, c, typevars))
        groups[key].append((rel, line, name, params, other))
    print("\nwrong overloads by the parameter types that differ (velmor's for javac's), most frequent first:")
    for key, cases in sorted(groups.items(), key=lambda kv: (-len(kv[1]), kv[0]))[:args.groups]:
        pairs = collections.Counter("%s(%s) for %s(%s)" % (n, ",".join(p), n, ",".join(o)) for _, _, n, p, o in cases)
        print("%6d  %s" % (len(cases), key))
        for pair, n in pairs.most_common(3):
            print("          %5d  %s" % (n, pair))
        for rel, line, name, params, other in cases[:args.examples]:
            print("                 %s:%d" % (rel, line))
    if len(groups) > args.groups:
        print("  ... %d groups more (--groups)" % (len(groups) - args.groups))

    def by_method(title, cases):
        print(title)
        count = collections.Counter("%s(%s)" % (n, ",".join(p)) for _, _, n, p in cases)
        first = {}
        for rel, line, n, p in cases:
            first.setdefault("%s(%s)" % (n, ",".join(p)), "%s:%d" % (rel, line))
        for key, n in count.most_common(args.misses):
            print("%6d  %s  e.g. %s" % (n, key, first[key]))

    by_method("\nline attribution by method (first %d; javac calls it within %d lines):" % (args.misses, args.near),
              attributed)
    by_method("\nmisses by method (first %d; javac calls nothing of the name within %d lines):" % (args.misses, args.near),
              misses)
    print("\nunresolved plain names (first %d):" % args.misses)
    for key, n in plain.most_common(args.misses):
        print("%6d  %s  e.g. %s" % (n, key, plain_examples[key]))


if __name__ == "__main__":
    main()
