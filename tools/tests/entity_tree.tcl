# Loads an analyzer database into a fresh repository and prints what a user
# sees of its code entities: one line per entity of the types below (not
# files or directories), with its line, the entities that contain it and
# its outgoing links, each entity named by its type, its containers' names
# and its own name ("Struct n::A::Rep"). Lines are sorted, so the listing
# does not depend on the loader's order. Then the load's failure lines, as
# vdb_load_check.tcl counts them; exits 1 when there was one.
#
#   tclsh entity_tree.tcl PACKAGE SCHEMA DATABASE

if {[llength $argv] != 3} {
    puts stderr "usage: tclsh entity_tree.tcl PACKAGE SCHEMA DATABASE"
    exit 2
}
lassign $argv package schema database
source [file join [file dirname [info script]] .. vdb_files.tcl]
set logPath [vdbStartLog $package vdb-tree-log]

vdbLoadFresh $schema $database

set codeTypes {Namespace Class Struct Union Template Function VirtualFunction TemplateFunction
               Variable Enumerator Enum Typedef}
set linkTypes {Calls Reads Sets Uses HasType}

proc listOf {typeNames} {
    set list [vtiMkList]
    foreach name $typeNames {
        if {![catch {vtiGet $name E} types]} { forelist t $types { vtiAdd $t $list } }
    }
    return $list
}
set containerTypes [listOf [concat $codeTypes Directory File]]

# "Type outer::inner::name" for code entities; files and directories by name.
proc qualified {e} {
    set path [vtiName $e]
    set seen [list $e]
    set at $e
    while 1 {
        set one [vtiMkList]
        vtiAdd $at $one
        set outer {}
        forelist c [vtiContainers $one $::containerTypes] {
            if {[lsearch -exact {Directory File SourceFile Header CSource CxxSource} [vtiName [vtiType $c]]] < 0} {
                set outer $c
                break
            }
        }
        if {$outer eq "" || [lsearch -exact $seen $outer] >= 0} break
        lappend seen $outer
        set path "[vtiName $outer]::$path"
        set at $outer
    }
    return "[vtiName [vtiType $e]] $path"
}

set rows {}
foreach typeName $codeTypes {
    if {[catch {vtiGet * [vtiGet $typeName E]} list]} continue
    forelist e $list {
        if {[vtiName [vtiType $e]] ne $typeName} continue
        set one [vtiMkList]
        vtiAdd $e $one
        set containers {}
        forelist c [vtiContainers $one $containerTypes] { lappend containers [qualified $c] }
        set row "[qualified $e] line [vtiAttrLineNumber $e] in [join [lsort -unique $containers] {, }]"
        foreach linkType $linkTypes {
            if {[catch {vtiGet $linkType R} relship]} continue
            set targets {}
            forelist t [vtiRelships $e $relship] { lappend targets [qualified $t] }
            if {[llength $targets]} { append row "\n    $linkType [join [lsort -unique $targets] {, }]" }
        }
        lappend rows $row
    }
}
foreach row [lsort $rows] { puts $row }

set failures [vdbFailureLines $logPath]
foreach line $failures { puts "load failure: $line" }
file delete -force $logPath
puts "log lines reporting a failure: [llength $failures]"
exit [expr {[llength $failures] > 0}]
