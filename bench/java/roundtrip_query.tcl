# Loads a velmor-java database directory into a fresh repository with the
# shipped schema, following its loading list, and checks what a user would
# look for first: the loader's log holds no "Error in line" and no "illegal
# end of section command", and the class String of the package java.lang is
# there with its method length.
#
#   tclsh roundtrip_query.tcl PACKAGE SCHEMA DATABASE
#
# Prints the counts of the two log texts (with the first lines of each) and
# what the query found; exits 1 when a check fails.

if {[llength $argv] != 3} {
    puts stderr "usage: tclsh roundtrip_query.tcl PACKAGE SCHEMA DATABASE"
    exit 2
}
lassign $argv package schema database
set here [file dirname [info script]]
source [file join $here .. .. tools vdb_files.tcl]
set logPath [vdbStartLog $package vdb-roundtrip-log]

vdbLoadFresh $schema $database

set failed 0
set f [open $logPath r]
set log [split [read $f] \n]
close $f
file delete $logPath
# A loader's failure line begins with "Error in line"; its trace of a queued
# relationship names the target, and a class named like IOError reads
# "...IOError in line 627" there.
foreach {text pattern} {"Error in line" "Error in line *" "illegal end of section command" "*illegal end of section command*"} {
    set hits [lsearch -all -inline -glob $log $pattern]
    puts "log lines with \"$text\": [llength $hits]"
    foreach line [lrange $hits 0 9] { puts "  $line" }
    if {[llength $hits] > 0} { set failed 1 }
}

proc namesOf {e relship} {
    set names {}
    forelist c [vtiRelships $e [vtiGet $relship R]] { lappend names [vtiName $c]/[vtiName [vtiType $c]] }
    return $names
}

# The class String whose container is the package lang inside java, and the
# functions it contains.
set found 0
if {![catch {vtiGet * [vtiGet Class E]} classes]} {
    forelist c $classes {
        if {[vtiName $c] ne "String"} continue
        set inLang 0
        forelist p [vtiRelships $c [vtiGet inv-Contains R]] {
            if {[vtiName $p] ne "lang" || [vtiName [vtiType $p]] ne "Namespace"} continue
            if {"java/Namespace" in [namesOf $p inv-Contains]} { set inLang 1 }
        }
        if {!$inLang} continue
        set members [namesOf $c Contains]
        set methods [llength [lsearch -all $members */Function]]
        puts "class String of java.lang: $methods functions, [llength $members] members in all"
        if {"length/Function" in $members} {
            puts "method length of java.lang.String: found"
            set found 1
        }
    }
}
if {!$found} {
    puts "the class String of java.lang with its method length: not found"
    set failed 1
}
exit $failed
