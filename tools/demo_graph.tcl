# The picture of `make demo`: the call graph of a tree's own functions, drawn
# by the application's graph display into a PNG.
#
#   velmor tools/demo_graph.tcl DATABASE TREE IMAGE -log LOGFILE
#
# DATABASE is a database directory of the C/C++ analyzer (or one -o stream);
# TREE the directory of the sources it was analysed from. The picture holds
# the functions that the files under TREE contain, one node each, and a line
# with an arrowhead from each caller to each function it calls; the system
# headers the sources read and the library functions they call are left
# out, so that the example's own structure shows at the size it is drawn.
# Prints the functions drawn, each with its file, and the number of call
# links, then the image's path and size. Exits 0, or 1 when the database
# cannot be read, holds no function of TREE, or the picture cannot be
# written.

source [file join [file dirname [info script]] vdb_files.tcl]

proc fail {message} {
    puts stderr "demo_graph: $message"
    exit 1
}

if {[llength $argv] < 3 || [string match -* [lindex $argv 2]]} {
    fail "usage: velmor tools/demo_graph.tcl DATABASE TREE IMAGE -log LOGFILE"
}
lassign $argv database tree image
set tree [file normalize $tree]
if {[catch {vdbDatabaseFiles $database} files]} { fail $files }

vtpNewDatabase
foreach file $files { vtiAddData [file normalize $file] }
vtiResolveRelships

# The functions whose nearest file lies under TREE.
set functionTypes [vtiUnion [vtiGet Function E] [vtiGet VirtualFunction E] [vtiGet TemplateFunction E]]
set nodes [vtiMkList]
set rows {}
forelist e [vtiRestrict * $functionTypes] {
    if {[vdbIsUnder $e $tree]} {
        vtiAdd $e $nodes
        lappend rows "[vtiName $e] ([file tail [vtiName [lindex [vdbFilesAbove $e] 0]]])"
    }
}
if {[vtiEmpty $nodes]} { fail "$database holds no function of $tree" }
set calls [vtiGet Calls R]
set links 0
forelist e $nodes { incr links [vtiRelshipsCount $e $calls $nodes] }
puts "functions: [join [lsort $rows] {, }]"
puts "call links among them: $links"

package require img::window
wm geometry . +0+0
drawarea .graph -width 640 -height 480
pack .graph
update
gdsinit .graph
gdsDraw {} $nodes $calls 0
gdsLabelOn
update
if {[catch {
    set picture [image create photo -format window -data .graph]
    $picture write $image -format png
} message]} {
    fail "cannot write $image: $message"
}
puts "graph image: $image ([image width $picture] x [image height $picture])"
exit 0
