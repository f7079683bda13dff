# Loads a C++ analyzer database into a fresh repository and prints its
# classes with their base classes, the override links, what vtiOverrides
# derives from the virtual functions of the bases, and the calls of the
# classes' member functions.
#
#   tclsh cxx_classes.tcl [-under DIR] PACKAGE SCHEMA DATABASE
#
# With -under DIR only the classes and functions of the files in DIR and
# below it are listed (a tree's own, not those of the system headers it
# reads); the override links are removed and derived over the whole
# database all the same.
#
# The lookup arrays vtgET and vtgRT are filled as the user interface fills
# them: each element with the types that the schema file's top comment names
# for it. The base classes are the targets of the relationship types of
# vtgRT(DerivedFrom). To show what vtiOverrides finds on its own, the
# Overrides relationships that the database wrote are removed first; the
# ones vtiOverrides makes are then printed. Exits 1 when the load logged a
# failure.

set under ""
if {[lindex $argv 0] eq "-under" && [llength $argv] > 1} {
    set under [file normalize [lindex $argv 1]]
    set argv [lrange $argv 2 end]
}
if {[llength $argv] != 3} {
    puts stderr "usage: tclsh cxx_classes.tcl \[-under DIR\] PACKAGE SCHEMA DATABASE"
    exit 2
}
lassign $argv package schema database
source [file join [file dirname [info script]] vdb_files.tcl]
set logPath [vdbStartLog $package vdb-classes-log]

# The "vtgET:" and "vtgRT:" lists of the schema's top comment (the comment
# lines before the first record line).
proc schemaLookupArrays {schema} {
    set f [open $schema r]
    set text {}
    while {[gets $f line] >= 0 && [string match #* $line]} {
        append text " " [string trimleft $line "# "]
    }
    close $f
    set arrays {}
    set et [string first "vtgET:" $text]
    set rt [string first "vtgRT:" $text]
    if {$et < 0 || $rt < $et} { return {} }
    foreach {array part} [list vtgET [string range $text $et $rt] vtgRT [string range $text $rt end]] {
        foreach {-> name types} [regexp -all -inline {(\w+)\s*\{([^\}]*)\}} $part] {
            lappend arrays $array $name $types
        }
    }
    return $arrays
}

proc typeList {names kind} {
    set list [vtiMkList]
    foreach name $names {
        if {![catch {vtiGet $name $kind} types]} { forelist t $types { vtiAdd $t $list } }
    }
    return $list
}

proc entitiesOf {types} {
    set out {}
    foreach type $types {
        if {[catch {vtiGet * [vtiGet $type E]} list]} continue
        forelist e $list { lappend out $e }
    }
    return $out
}

# The entities of entitiesOf that are listed: with -under, those of the
# files in that directory.
proc listedOf {types} {
    if {$::under eq ""} { return [entitiesOf $types] }
    set out {}
    foreach e [entitiesOf $types] {
        if {[vdbIsUnder $e $::under]} { lappend out $e }
    }
    return $out
}

vdbLoadFresh $schema $database

foreach {array name types} [schemaLookupArrays $schema] {
    set ::${array}($name) [typeList $types [expr {$array eq "vtgET" ? "E" : "R"}]]
    set ::names(${array}.$name) $types
}

set classTypes $::names(vtgET.Class)
set funcTypes $::names(vtgET.Func)
set derivedFrom [lindex $::names(vtgRT.DerivedFrom) 0]
puts "vtgRT(DerivedFrom) is {$::names(vtgRT.DerivedFrom)}"

# Classes and their bases.
set rows {}
foreach c [listedOf $classTypes] {
    set bases {}
    forelist b [vtiRelships $c [vtiGet $derivedFrom R]] { lappend bases [vtiName $b] }
    lappend rows [list [vtiName $c] [vtiName [vtiType $c]] [lsort -unique $bases]]
}
foreach row [lsort -index 0 $rows] {
    lassign $row name type bases
    puts "[string tolower $type] $name: [expr {[llength $bases] ? "bases [join $bases {, }]" : "no base"}]"
}

# The override links the database wrote, then those vtiOverrides derives.
proc overrideRows {functions} {
    set rows {}
    set overrides [vtiGet Overrides R]
    foreach f $functions {
        forelist g [vtiRelships $f $overrides] {
            lappend rows "[vtiName [vtiType $f]] [vtiName $f] -> [vtiName [vtiType $g]] [vtiName $g]"
        }
    }
    return [lsort -unique $rows]
}
set written [overrideRows [listedOf $funcTypes]]
foreach row $written { puts "override written: $row" }
set overrides [vtiGet Overrides R]
foreach f [entitiesOf $funcTypes] {
    set targets {}
    forelist g [vtiRelships $f $overrides] { lappend targets $g }
    foreach g $targets { vtiDelRelship $overrides $f $g }
}
puts "override links removed: [expr {[llength [overrideRows [entitiesOf $funcTypes]]] == 0 ? "all" : "not all"}]"
vtiOverrides
foreach row [overrideRows [listedOf $funcTypes]] { puts "override by vtiOverrides: $row" }

# The member functions (the functions a class contains or declares, by the
# types of vtgRT(ContDecl)) and what they call.
set calls [vtiGet Calls R]
set rows {}
foreach c [listedOf $classTypes] {
    forelist m [vtiRelships $c $::vtgRT(ContDecl)] {
        if {[lsearch -exact $funcTypes [vtiName [vtiType $m]]] < 0} continue
        set out {}
        forelist g [vtiRelships $m $calls] { lappend out [vtiName $g] }
        lappend rows [list [vtiName $c] [vtiName $m] [lsort -unique $out]]
    }
}
foreach row [lsort -unique $rows] {
    lassign $row class member out
    puts "member $class $member calls [expr {[llength $out] ? [join $out {, }] : "nothing"}]"
}

set failures [vdbFailureLines $logPath]
foreach line $failures { puts "load failure: $line" }
file delete -force $logPath
puts "log lines reporting a failure: [llength $failures]"
exit [expr {[llength $failures] > 0}]
