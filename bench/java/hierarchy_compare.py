#!/usr/bin/env python3
"""The class hierarchy velmor-java wrote against the one javac compiled.

    hierarchy_compare.py VELMOR_JAVA_OR_VDB [--classes DIR] [--out DIR] [--list N]

For every named class of the class files (DIR, default the JDK's java.base
class files of tools/jdk_classes.sh; anonymous and local classes left
out), its direct supertypes as javap shows them (extends, implements; type
arguments dropped) against the `Ld` links the database's `.vdb` files give
the class of that name. The implicit supertypes are left out of both
sides: java.lang.Object (javap names it for no class, the database for
every class and interface that names no base) and an annotation type's
java.lang.annotation.Annotation (the database names none).

The first argument is a database directory, or velmor-java, which then
runs over java.base first (`real_trees.sh whole VELMOR_JAVA OUT jdk`, OUT
default $VELMOR_REAL_TREES/javac-compare). The javap results are cached
under $VELMOR_REAL_TREES/javap-cache.

It prints the classes that agree, those that differ (each with both
answers) and those the database has no class record for.
"""

import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import javac_facts as jf  # noqa: E402

OBJECT = "#java#lang#Object"
ANNOTATION = "#java#lang#annotation#Annotation"


def javac_hierarchy(classes, sources):
    """(written class name -> set of written direct supertypes without
    Object, the named classes whose source declares none of their name)."""
    result, undeclared = {}, []
    for c in classes:
        if not c["c"] or not jf.is_named(c["c"]):
            continue
        if not jf.declared_in_sources(c, sources):
            undeclared.append(jf.written_class(c["c"]))
            continue
        implicit = {OBJECT, ANNOTATION} if "ACC_ANNOTATION" in c["flags"] else {OBJECT}
        result[jf.written_class(c["c"])] = {jf.written_class(s) for s in jf.supertypes(c["head"])} - implicit
    return result, undeclared


def database_hierarchy(vdb):
    """(written class name -> set of Ld targets without Object, set of the
    classes and interfaces the database declares)."""
    links = collections.defaultdict(set)
    declared = set()
    for _, f in jf.database_records(vdb, ("Ld", "Gc", "Gl")):
        if f[0] == "Ld":
            if f[2] != OBJECT:
                links[f[1]].add(f[2])
        else:
            declared.add(f[1].rsplit("/", 1)[-1])
    return links, declared


def main():
    ap = jf.comparison_arguments(__doc__.split("\n\n")[0], "class files to compare with (default: the JDK's java.base)")
    ap.add_argument("--list", type=int, default=1000, help="list at most N classes of each kind")
    args = ap.parse_args()

    vdb = jf.ensure_database(args.database, args.out)
    root = args.classes or jf.jdk_class_dir()
    sources = args.sources or os.path.join(jf.JDK_SOURCES, "java.base")
    javac, undeclared = javac_hierarchy(jf.javap_classes(root, None if args.classes else jf.javap_cache_path(root)), sources)
    links, declared = database_hierarchy(vdb)

    agree, differ, absent = [], [], []
    for name in sorted(javac):
        if name not in declared:
            absent.append(name)
        elif links.get(name, set()) == javac[name]:
            agree.append(name)
        else:
            differ.append(name)

    total = len(javac)
    print("named classes of the class files: %d, of them declared in the sources: %d" %
          (total + len(undeclared), total))
    print("agree: %d (%.1f%%)" % (len(agree), 100.0 * len(agree) / max(total, 1)))
    print("differ: %d" % len(differ))
    print("absent from the database: %d" % len(absent))

    def show(names):
        return ", ".join(sorted(names)) or "(none)"

    if differ:
        print("\nclasses that differ (javac: its direct supertypes; velmor: its Ld links; Object left out):")
        for name in differ[:args.list]:
            print("  %s\n      javac:  %s\n      velmor: %s" % (name, show(javac[name]), show(links.get(name, ()))))
    if absent:
        print("\nclasses absent from the database:")
        for name in absent[:args.list]:
            print("  " + name)


if __name__ == "__main__":
    main()
