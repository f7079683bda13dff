# Loads an analyzer database into a fresh repository and prints every entity
# that has a Signature, one line each, sorted: its type, its name and the
# signature ("Function f: f(char*,const-char*)"). Only functions have one; a
# user tells overloads apart by it. Then the load's failure lines, as
# vdb_load_check.tcl counts them.
#
#   tclsh signatures.tcl PACKAGE SCHEMA DATABASE

if {[llength $argv] != 3} {
    puts stderr "usage: tclsh signatures.tcl PACKAGE SCHEMA DATABASE"
    exit 2
}
lassign $argv package schema database
source [file join [file dirname [info script]] .. vdb_files.tcl]
set logPath [vdbStartLog $package vdb-signatures-log]

vdbLoadFresh $schema $database
set rows {}
forelist e [vtiGet * *] {
    # The schema's own records have no such attribute.
    if {[catch {vtiAttr $e Signature} signature] || $signature eq ""} continue
    lappend rows "[vtiName [vtiType $e]] [vtiName $e]: $signature"
}
foreach row [lsort $rows] { puts $row }
foreach line [vdbFailureLines $logPath] { puts "load failure: $line" }
file delete -force $logPath
