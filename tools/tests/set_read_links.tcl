# Loads a database and prints every set and read link of every function:
# "FUNCTION sets|reads NAME in CONTAINERS", sorted, then the loader's failure
# lines.
#   tclsh set_read_links.tcl PACKAGE SCHEMA DATABASE
lassign $argv package schema database
source [file join [file dirname [info script]] .. vdb_files.tcl]
set logPath [vdbStartLog $package vdb-load-log]
vtiTerminate
vtiAddData [file normalize $schema]
foreach file [vdbDatabaseFiles $database] { vtiAddData [file normalize $file] }
vtiResolveRelships
set containedIn [vtiGet inv-Contains R]
set rows {}
foreach {relship word} {Sets sets Reads reads} {
    set r [vtiGet $relship R]
    foreach type {Function VirtualFunction TemplateFunction} {
        if {[catch {vtiGet * [vtiGet $type E]} list]} continue
        forelist f $list {
            forelist t [vtiRelships $f $r] {
                set in {}
                forelist c [vtiRelships $t $containedIn] { lappend in [vtiName $c] }
                lappend rows "[vtiName $f] $word [vtiName $t] in [join [lsort $in] {, }]"
            }
        }
    }
}
foreach row [lsort $rows] { puts $row }
set f [open $logPath]
foreach line [split [read $f] \n] {
    if {[regexp {^(Error|#### Cannot)} $line]} { puts $line }
}
close $f
file delete $logPath
