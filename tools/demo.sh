#!/bin/sh
# The example job of `make demo`: the directory-data records of the bundled
# example tree, as the directory-data collector writes them, counted, with
# its entries and one record in full; then the C/C++ analyzer over the
# tree's sources, with its run statistics, one function's nodes of a
# control-flow file and the Halstead counts, writing a database directory; then the same for the C++ example tree, whose classes,
# base classes, override links and member calls are listed from the loaded
# database; then the Java analyzer over the Java example's command
# file; then the C/C++ database opened in the application, which draws the
# call graph of the example's own functions into BUILD_DIR/demo-graph.png.
# The listings and the picture keep to the example trees' own files and
# functions, not those of the system headers the sources read.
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
# The analyzer's database goes to a scratch directory; its messages and the
# statistics (-pstats) go to the terminal.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$tool" examples/tree > "$scratch/dirdata"
tree_abs=$(cd examples/tree && pwd)
echo "Directory-data records of examples/tree (tools/velmor-dirdata, the collector"
echo "that the application's vtiDirDataCol runs): $(grep -c '^G' "$scratch/dirdata") records in $(wc -l < "$scratch/dirdata") lines,"
echo "one for each directory from the root down to examples/tree and one for each"
echo "of its entries. A record is a G line that names the path (GD a"
echo "directory, GC a C source, GH a header, GM a makefile) and attribute lines:"
echo "the two path hashes S1 and S2, the parent SP, the size SS, the mode SR and"
echo "the modification time SM. The entries of examples/tree:"
echo
sed -n "s|^\(G.\) \"/#root$tree_abs/\(.*\)\"\$|    \1 \2|p" "$scratch/dirdata"
echo
echo "The record of main.c:"
echo
sed -n "\|^GC \"/#root$tree_abs/main.c\"\$|,/^SM /p" "$scratch/dirdata" | sed 's/^/    /'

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
flow_file=
for file in "$flow"/*; do
  case "$file" in *examples@tree@lib@list.c) flow_file=$file ;; esac
done
echo "The control-flow file of examples/tree/lib/list.c (-genflow): $(wc -l < "$flow_file") nodes, one"
echo "per line, numbered from 1; a function's node lists the nodes of its body."
echo "The node of list_length and the nodes of its body, each with its number:"
echo
# Each line is a Tcl list holding one node: its kind, lines and columns,
# and for a function the numbers of its body's nodes and its name.
tclsh8.6 /dev/stdin "$flow_file" <<'EOF'
set f [open [lindex $argv 0]]
set nodes [split [string trimright [read $f] \n] \n]
close $f
set number 0
foreach line $nodes {
    incr number
    set node [lindex $line 0]
    if {[lindex $node 0] eq "Function" && [lindex $node 5] eq "list_length"} {
        foreach n [lsort -integer [lindex $node 4]] { puts "    $n [lindex $nodes [expr {$n - 1}]]" }
        puts "    $number $line"
    }
}
EOF
echo
echo "The Halstead counts of each function of the tree, from all.qcm (-genqcf with"
echo "-maint21: the records FncOpCnt, FncUOpCnt, FncOpdCnt and FncUOpdCnt of each):"
echo
awk '/^} \{\{file / { ours = index($0, "/examples/tree/") > 0 }
     ours && /^\{Fnc/ { gsub(/[{}]/, ""); count[$2, $1] = $3; if (!($2 in seen)) { seen[$2] = 1; order[++n] = $2 } }
     END {
       for (i = 1; i <= n; i++) {
         f = order[i]
         printf "    %s: %d operators (%d distinct), %d operands (%d distinct)\n", f,
                count[f, "FncOpCnt"], count[f, "FncUOpCnt"], count[f, "FncOpdCnt"], count[f, "FncUOpdCnt"]
       }
     }' "$metrics/all.qcm"
echo
echo "Its loading list: one line per compilation, naming the databases to load"
echo "in order, the compilation's own last (its headers' databases before it):"
echo
awk '{ printf "    %d databases, the last %s\n", NF, $NF }' "$database/loading.log"
echo
echo "The database loaded into a repository (tools/vdb_load_check.tcl): what it"
echo "holds by type (the C library's headers among it) and its call, read and set"
echo "links; then, with -under examples/tree, the example's own functions, each"
echo "with the file that contains it, and what each calls and is called by:"
echo
tclsh8.6 tools/vdb_load_check.tcl -functions -calls -under examples/tree \
  "$build/app/repository/tcl/libvelmorrepo.so" app/repository/schema/velmor.schema "$database" |
  sed 's/^/    /'
echo
mkdir "$scratch/cxxflags"
cxx_flags=$(sh tools/gcc_flags.sh --c++ "$scratch/cxxflags")
echo "velmor-nolk -pstats \$(sh tools/gcc_flags.sh --c++ DIR) -genvdb DATABASE over"
echo "examples/cxx (a namespace, a base class with virtual member functions, a"
echo "derived class overriding one of them, a member function calling a member"
echo "declared later in its class, a function template and its use, and a"
echo "function over the standard library's strings, vectors and maps). The options"
echo "are g++'s in C++11: -c11, libstdc++'s directories, g++'s predefined macros."
echo "The warnings and skipped symbols the statistics count are libstdc++'s"
echo "constructs that the analyzer passes over (-warn lists them):"
echo
cxx_database="$scratch/cxxdb"
mkdir "$cxx_database"
# shellcheck disable=SC2046,SC2086
"$nolk" -pstats $cxx_flags -genvdb"$cxx_database" $(find examples/cxx -name '*.cpp' | LC_ALL=C sort)
echo
echo "Its database loaded (tools/vdb_load_check.tcl), with the callees of each"
echo "function of examples/cxx:"
echo
tclsh8.6 tools/vdb_load_check.tcl -calls -under examples/cxx "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$cxx_database" | sed 's/^/    /'
echo
echo "The classes of examples/cxx with their base classes (the declared-by links"
echo "of the base clauses), the override links the analyzer wrote, the ones"
echo "vtiOverrides derives once those are removed, and the calls of the member"
echo "functions (tools/cxx_classes.tcl -under examples/cxx):"
echo
tclsh8.6 tools/cxx_classes.tcl -under examples/cxx "$build/app/repository/tcl/libvelmorrepo.so" \
  app/repository/schema/velmor.schema "$cxx_database" | sed 's/^/    /'
echo
# The classes the example names from java.lang and java.io come from the
# JDK's own class files, extracted once into the build directory (make demo
# installs the JDK); without a JDK the example runs without them and its
# load reports every name it could not find.
jdk_classes=$(sh tools/jdk_classes.sh "$build/jdk-classes") ||
  echo "demo: the Java example runs without the JDK's classes" >&2
echo "velmor-java -cp JDK_CLASSES -maint28 -genvdb DATABASE -cmmd cmds.txt in examples/java"
echo "(one invocation per line), JDK_CLASSES being the JDK's class files, every"
echo "module's packages in one directory,"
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
echo "The database of examples/tree opened in the application (tools/demo_graph.tcl"
echo "in velmor): the call graph of the example's own functions drawn into a PNG,"
echo "one node per function, a line with an arrowhead from caller to callee:"
echo
set -- tools/demo_graph.tcl "$database" examples/tree "$build/demo-graph.png" -log "$scratch/velmor.log"
if [ -z "${DISPLAY:-}" ]; then set -- xvfb-run -a "$velmor" "$@"; else set -- "$velmor" "$@"; fi
status=0
"$@" > "$scratch/graph.out" 2>&1 || status=$?
sed 's/^/    /' "$scratch/graph.out"
exit $status
