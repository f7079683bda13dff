# Shared set-up of the repository package's test scripts.
#
# Each script runs in its own interpreter: plain tclsh, which loads the
# package named by VELMOR_TCL_PACKAGE, or the test host, which has the
# commands already. Scripts run in this folder; the shipped schema and the
# fixtures are found from here. The log goes to a private temporary file.

package require tcltest 2.5
namespace import ::tcltest::*

if {[info commands vtiAddData] eq ""} {
    load $::env(VELMOR_TCL_PACKAGE) Velmorrepo
}

set ::schemaFile [file normalize ../../schema/velmor.schema]
set ::fixtures [file normalize fixtures]

close [file tempfile ::logPath velmorrepo-log]
set ::velmorLogFile $::logPath

proc fixture {name} { return [file join $::fixtures $name] }

proc logLines {} {
    set f [open $::logPath r]
    set text [read $f]
    close $f
    return [split [string trimright $text \n] \n]
}

proc clearLog {} { close [open $::logPath w] }

# The log lines that report a failure.
proc errorLines {} { lsearch -all -inline -regexp [logLines] {Error|Cannot load|not found} }

# A new database with the shipped schema; the schema must load cleanly.
proc freshDatabase {} {
    vtiTerminate
    clearLog
    vtiAddData $::schemaFile
    set lines [logLines]
    if {[llength $lines] != 2} { error "schema load logged: [join $lines \n]" }
    clearLog
}

# A new database with the schema and the given fixtures loaded.
proc loadFixtures {args} {
    freshDatabase
    foreach name $args { vtiAddData [fixture $name] }
}

# The one entity of that name (among all entity types), or an error.
proc entity {name} {
    set l [vtiGet $name *]
    if {[vtiCount $l] != 1} { error "[vtiCount $l] entities named $name" }
    return [vtiEntity $l]
}

# A list of the schema records of those names: kind E (entity types), R
# (relationship types) or A (attributes).
proc schemaList {kind args} {
    set l [vtiMkList]
    foreach name $args { vtiInsert [vtiEntity [vtiGet $name $kind]] $l }
    return $l
}

# The sorted names of a list's members.
proc names {list} {
    set result {}
    forelist e $list { lappend result [vtiName $e] }
    return [lsort $result]
}

# A list holding the named entities.
proc elist {args} {
    set l [vtiMkList]
    foreach name $args { vtiInsert [entity $name] $l }
    return $l
}

# Ends the script with status 1 when a test failed.
proc finish {} {
    set failed $::tcltest::numTests(Failed)
    cleanupTests
    file delete -force $::logPath
    exit [expr {$failed > 0}]
}
