# Loads an analyzer database into a fresh repository and prints, for each
# entity type named, one line: the type, a colon and the sorted names
# (vtiName) of the entities of that type (vtiGet * [vtiGet TYPE E]).
#
#   tclsh entity_names.tcl PACKAGE SCHEMA DATABASE TYPE...

if {[llength $argv] < 4} {
    puts stderr "usage: tclsh entity_names.tcl PACKAGE SCHEMA DATABASE TYPE..."
    exit 2
}
lassign $argv package schema database
set types [lrange $argv 3 end]
source [file join [file dirname [info script]] .. vdb_files.tcl]
set logPath [vdbStartLog $package vdb-names-log]

vdbLoadFresh $schema $database
foreach type $types {
    set names {}
    if {![catch {vtiGet * [vtiGet $type E]} list]} {
        forelist e $list { lappend names [vtiName $e] }
    }
    puts "$type: [lsort $names]"
}
file delete $logPath
