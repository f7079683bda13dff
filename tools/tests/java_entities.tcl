# Loads a database of velmor-java into a fresh repository and prints, for
# every package, class, method and variable loaded, one line: its type, its
# name (vtiName), then the names at the ends of its Contains, HasType and
# Calls relationships and of their inverses, each list sorted. A
# relationship that the loader made exists in both directions, so every
# line names the entity's container ("in") as the container names it
# ("contains").
#
#   tclsh java_entities.tcl PACKAGE SCHEMA DATABASE

if {[llength $argv] != 3} {
    puts stderr "usage: tclsh java_entities.tcl PACKAGE SCHEMA DATABASE"
    exit 2
}
lassign $argv package schema database
source [file join [file dirname [info script]] .. vdb_files.tcl]
set logPath [vdbStartLog $package vdb-java-log]

vdbLoadFresh $schema $database
proc namesOf {e relship} {
    set names {}
    forelist c [vtiRelships $e [vtiGet $relship R]] { lappend names [vtiName $c] }
    return [lsort $names]
}
set lines {}
foreach type {Namespace Class Function Variable} {
    if {[catch {vtiGet * [vtiGet $type E]} list]} continue
    forelist e $list {
        set line "$type [vtiName $e]:"
        foreach {label relship} {contains Contains in inv-Contains type HasType calls Calls called inv-Calls} {
            set names [namesOf $e $relship]
            if {[llength $names]} { append line " $label {[join $names {, }]}" }
        }
        lappend lines $line
    }
}
puts [join [lsort $lines] \n]
file delete $logPath
