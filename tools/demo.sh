#!/bin/sh
# The example job of `make demo`: the directory-data records of the bundled
# example tree, as the directory-data collector writes them; then the C/C++
# analyzer over the tree's sources, with its run statistics, writing a
# database directory; then the same for the C++ example tree, whose classes,
# base classes, override links and member calls are listed from the loaded
# database; then the Java analyzer over the Java example's command
# file; then the C/C++ database opened in the application, which draws the
# include graph of its files into BUILD_DIR/demo-graph.png.
#   sh tools/demo.sh BUILD_DIR
set -eu
build=${1:?usage: sh tools/demo.sh BUILD_DIR}
cd "$(dirname "$0")/.."
tool="$build/tools/velmor-dirdata"
nolk="$build/cxx-analyzer/base/velmor-nolk"
java="$build/java/base/velmor-java"
velmor="$build/bin/velmor"
for program in "$tool" "$nolk" "$java" "$velmor"; do
  if [ ! -f "$program" ]; then
    echo "demo: $program is missing; build first (make demo does)" >&2
    exit 1
  fi
done
echo "Directory-data records of examples/tree:"
echo
"$tool" examples/tree

# The analyzer's database goes to a scratch directory; its messages and the
# statistics (-pstats) go to the terminal.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The analyzer is told what the compiler knows, as a user would tell it: the
# system include directories that gcc searches (-S), and gcc's predefined
# macros with the answers to its built-in #if questions as forced includes
# (-inc), so that the C library's headers read as they do under gcc.
system_flags=$(sh tools/gcc_flags.sh "$scratch")
database="$scratch/db"
flow="$scratch/flow"
metrics="$scratch/qcf"
mkdir "$database" "$flow" "$metrics"

echo
echo "velmor-nolk -pstats $system_flags -genvdb DATABASE -genflow FLOW -genqcf QCF -maint21"
echo "over examples/tree:"
echo "(it parses and declares what it reads; its statistics count the syntax"
echo "errors and the symbols that error recovery skipped. The GNU spellings of"
echo "keywords, the C library's asm labels among them, come in through a forced"
echo "include.)"
echo
# shellcheck disable=SC2046,SC2086
"$nolk" -pstats $system_flags -genvdb"$database" -genflow"$flow" -genqcf"$metrics" -maint21 \
  $(find examples/tree -name '*.c' | LC_ALL=C sort)
echo
echo "The control-flow file of examples/tree/lib/list.c (-genflow: one node per"
echo "line, numbered from 1; a function's node lists the nodes of its body):"
echo
for file in "$flow"/*; do
  case "$file" in *examples@tree@lib@list.c) sed 's/^/    /' "$file"; echo ;; esac
done
echo
echo "The Halstead counts of each function of the tree, from all.qcm (-genqcf with"
echo "-maint21: operators, distinct operators, operands, distinct operands):"
echo
awk '/^} \{\{file / { ours = index($0, "/examples/tree/") > 0 } ours && /^\{Fnc/' "$metrics/all.qcm" |
  sed 's/^/    /'
echo
echo "Its loading list: one line per compilation, naming the databases to load"
echo "in order, the compilation's own last (its headers' databases before it):"
echo
awk '{ printf "    %d databases, the last %s\n", NF, $NF }' "$database/loading.log"
echo
echo "The database loaded into a repository (tools/vdb_load_check.tcl): what it"
echo "holds by type and its call, read and set links, each function with the"
echo "file that contains it, and the functions and macros that the example's own"
echo "functions call (the C library's functions are left out of that list):"
echo
tclsh8.6 tools/vdb_load_check.tcl -functions -calls "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$database" |
  grep -Ev '^[A-Za-z_0-9]+ calls ' |
  sed 's/^/    /'
tclsh8.6 tools/vdb_load_check.tcl -calls "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$database" |
  grep -E '^(list_free|list_length|list_push|longest_word|main) calls ' | sed 's/^/    /'
echo
echo "velmor-nolk -c11 -warn -pstats -genvdb DATABASE over examples/cxx (a namespace,"
echo "a base class with virtual member functions, a derived class overriding one"
echo "of them, a member function calling a member declared later in its class, a"
echo "function template and its use):"
echo
cxx_database="$scratch/cxxdb"
mkdir "$cxx_database"
# shellcheck disable=SC2046
"$nolk" -c11 -warn -pstats -genvdb"$cxx_database" $(find examples/cxx -name '*.cpp' | LC_ALL=C sort)
echo
echo "Its database loaded (tools/vdb_load_check.tcl), with each function's callees:"
echo
tclsh8.6 tools/vdb_load_check.tcl -calls "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$cxx_database" | sed 's/^/    /'
echo
echo "Its classes with their base classes (the declared-by links of the base"
echo "clauses), the override links the analyzer wrote, the ones vtiOverrides"
echo "derives once those are removed, and the calls of the member functions"
echo "(tools/cxx_classes.tcl):"
echo
tclsh8.6 tools/cxx_classes.tcl "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$cxx_database" | sed 's/^/    /'
echo
# The classes the example names from java.lang and java.io come from the
# JDK's own class files, extracted once into the build directory (make demo
# installs the JDK); without a JDK the example runs without them and its
# load reports every name it could not find.
jdk_classes=$(sh tools/jdk_classes.sh "$build/jdk-classes") ||
  echo "demo: the Java example runs without the JDK's classes" >&2
echo "velmor-java -cp JDK_CLASSES -maint28 -genvdb DATABASE -cmmd cmds.txt in examples/java"
echo "(one invocation per line), JDK_CLASSES being the JDK's java.base class files"
echo "from tools/jdk_classes.sh:"
echo "    ${jdk_classes:-(no JDK found)}"
echo "The statistics of -maint28 count the sources' lines and the class files read"
echo "(imports). JDK 17's class files are of version 61, above the 53 the reader"
echo "knows: each gets a warning, counted there and shown with -warn."
echo
java_abs="$(cd "$(dirname "$java")" && pwd)/velmor-java"
java_database="$scratch/javadb"
mkdir "$java_database"
(cd examples/java && "$java_abs" ${jdk_classes:+-cp "$jdk_classes"} -maint28 -genvdb"$java_database" -cmmd cmds.txt)
echo
echo "Its database loaded (tools/vdb_load_check.tcl), the class files' databases"
echo "with the sources':"
echo
tclsh8.6 tools/vdb_load_check.tcl "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$java_database" | sed 's/^/    /'
echo
echo "The database opened in the application (tools/open_database.sh), the include"
echo "graph of its files drawn into a PNG:"
echo
sh tools/open_database.sh "$database" "$build/demo-graph.png"
