# Loads analyzer databases into a fresh repository with the shipped schema and
# reports what the loader logged. Used by the demo and to check that what the
# analyzers write is what the loader reads.
#
#   tclsh vdb_load_check.tcl [-functions] [-calls] [-under DIR] [-all] PACKAGE SCHEMA DATABASE...
#
# PACKAGE is the repository's Tcl package (libvelmorrepo.so); a shell that has
# the commands linked in already ignores it. A DATABASE is a
# database file (the -o stream), or a database directory (-genvdb): its files
# are loaded compilation by compilation in the order of its loading list.
# Prints the counts of files, directories and include links loaded and of the
# definitions loaded by type and of the call, read and set links, then every
# log line that reports a failure; exits 1 when there was one. With
# -functions it lists every function loaded (plain, virtual and template
# functions, members among them) with the file that contains it and its
# line, with -calls every function with the functions it calls and those
# that call it, before the failures; with -under DIR both list only the
# functions of the files in DIR and below it (a tree's own functions, not
# those of the system headers it reads). The first 20 failure lines are printed,
# or with -all every one.
#
# A failure is a line in one of the loader's own failure forms ("Error in
# line N: ...", "Error: source entity ..." and "Error: target entity ... not
# found", "Error: invalid rel attr", "#### Cannot load file"); a routine line
# that only names an entity such as IOError is none. Each is printed after
# the database file whose load wrote it ("Z.vdb: Error in line 7: ..."), or
# after "(resolving links)" when the pass that resolves the links after the
# loads wrote it: the "source entity" and "target entity" lines of the links
# a file left for that pass, which knows no file.
#
# The loader's complaint about the first line of a -o stream is not counted
# as a failure (see vdb_files.tcl).

proc usage {} {
    puts stderr "usage: tclsh vdb_load_check.tcl \[-functions\] \[-calls\] \[-under DIR\] \[-all\] PACKAGE SCHEMA\
        DATABASE..."
    exit 2
}
set listFunctions 0
set listCalls 0
set listAll 0
set under ""
while {[llength $argv] > 0} {
    switch -- [lindex $argv 0] {
        -functions { set listFunctions 1 }
        -calls { set listCalls 1 }
        -all { set listAll 1 }
        -under {
            if {[llength $argv] < 2} usage
            set under [file normalize [lindex $argv 1]]
            set argv [lrange $argv 1 end]
        }
        default break
    }
    set argv [lrange $argv 1 end]
}
if {[llength $argv] < 3} usage
lassign $argv package schema
set databases [lrange $argv 2 end]

source [file join [file dirname [info script]] vdb_files.tcl]
# The loader appends its lines to a private log.
set logPath [vdbStartLog $package vdb-load-log]

vtiTerminate
vtiAddData [file normalize $schema]
set loaded 0
foreach db $databases {
    if {[catch {vdbDatabaseFiles $db} files]} {
        puts stderr "vdb_load_check: $files"
        exit 2
    }
    foreach file $files {
        vtiAddData [file normalize $file]
        incr loaded
    }
}
vtiResolveRelships

proc countOf {type} {
    if {[catch {vtiGet * [vtiGet $type E]} list]} { return 0 }
    return [vtiCount $list]
}
# A query by type takes exact types, so the file kinds are counted one by one.
set includes 0
set includesType [vtiGet Includes R]
foreach type {CSource CxxSource Header} {
    if {[catch {vtiGet * [vtiGet $type E]} files]} continue
    forelist e $files { incr includes [vtiCount [vtiRelships $e $includesType]] }
}

puts "database files loaded: $loaded"
puts "source files: [countOf CSource] C, [countOf CxxSource] C++, [countOf Header] headers;\
      directories: [countOf Directory]; include links: $includes"
set definitions {}
foreach {label type} {
    functions Function variables Variable parameters Parameter structs Struct unions Union
    enumerations Enum enumerators Enumerator typedefs Typedef macros Macro
} {
    lappend definitions "$label [countOf $type]"
}
puts "definitions: [join $definitions {, }]"

# The links from every kind of entity that can call, read or set: functions,
# variables and parameters (function pointers), macros, and the file
# sections (uses at file level).
proc linkCount {relship} {
    set rtype [vtiGet $relship R]
    set n 0
    foreach type {Function VirtualFunction TemplateFunction Variable Parameter Macro CSource CxxSource Header} {
        if {[catch {vtiGet * [vtiGet $type E]} list]} continue
        forelist e $list { incr n [vtiRelshipsCount $e $rtype] }
    }
    return $n
}
puts "links: calls [linkCount Calls], reads [linkCount Reads], sets [linkCount Sets]"

# Every function, of every kind, with the file that contains it, in name
# order.
if {$listFunctions} {
    set rows {}
    foreach type {Function VirtualFunction TemplateFunction} {
        if {[catch {vtiGet * [vtiGet $type E]} list]} continue
        forelist e $list {
            if {$under ne "" && ![vdbIsUnder $e $under]} continue
            foreach f [vdbFilesAbove $e] {
                lappend rows [list [vtiName $e] [file tail [vtiName $f]] [vtiAttrLineNumber $e]]
            }
        }
    }
    foreach row [lsort -index 0 [lsort -index 1 [lsort -integer -index 2 $rows]]] {
        lassign $row name file line
        puts "function $name: $file, line $line"
    }
}

# The functions each function calls and the functions that call it (the
# inverse relationship), by name.
if {$listCalls} {
    set calls [vtiGet Calls R]
    set callers [vtiGet inv-Calls R]
    set rows {}
    foreach type {Function VirtualFunction TemplateFunction} {
        if {[catch {vtiGet * [vtiGet $type E]} list]} continue
        forelist e $list {
            if {$under ne "" && ![vdbIsUnder $e $under]} continue
            set out {}
            forelist c [vtiRelships $e $calls] { lappend out [vtiName $c] }
            set in {}
            forelist c [vtiRelships $e $callers] { lappend in [vtiName $c] }
            lappend rows [list [vtiName $e] [lsort -unique $out] [lsort -unique $in]]
        }
    }
    foreach row [lsort -index 0 $rows] {
        lassign $row name out in
        set line "$name calls [expr {[llength $out] ? [join $out {, }] : {nothing}}]"
        if {[llength $in]} { append line "; called by [join $in {, }]" }
        puts $line
    }
}

set errors [vdbFailureLines $logPath]
file delete -force $logPath
if {[llength $errors] > 0} {
    puts "log lines reporting a failure: [llength $errors]"
    foreach line [expr {$listAll ? $errors : [lrange $errors 0 19]}] { puts "  $line" }
    exit 1
}
puts "log lines reporting a failure: 0"
