# What the scripts that run `velmor` share. Each run gets a scratch directory
# of its own as its current directory, and a time limit: a script that
# forgets to exit would stay in Tk's event loop.
package require tcltest 2
namespace import ::tcltest::*
configure {*}$argv

set velmor $env(VELMOR_PROGRAM)
set buildDir [file dirname [file dirname $velmor]]

# A new empty directory, removed by cleanupScratch.
proc scratchDir {} {
    set dir [file join [temporaryDirectory] velmor-app-[pid]-[incr ::scratchCount]]
    file delete -force $dir
    file mkdir $dir
    lappend ::scratchDirs $dir
    return $dir
}
proc cleanupScratch {} {
    foreach dir $::scratchDirs { file delete -force $dir }
    set ::scratchDirs {}
}
set scratchDirs {}

proc writeFile {path text} {
    set f [open $path w]
    puts -nonewline $f $text
    close $f
}
proc readFile {path} {
    set f [open $path r]
    set text [read $f]
    close $f
    return $text
}

# Runs PROGRAM with the script text as its script file and the words after
# it, in DIR; answers {exit-code stdout stderr}.
proc runIn {dir program scriptText args} {
    writeFile [file join $dir t.tcl] $scriptText
    set here [pwd]
    cd $dir
    set code [catch {exec timeout 120 $program t.tcl {*}$args 2> stderr.txt > stdout.txt} message options]
    cd $here
    set rc 0
    if {$code} {
        set status [dict get $options -errorcode]
        if {[lindex $status 0] eq "CHILDSTATUS"} { set rc [lindex $status 2] } else { set rc $message }
    }
    return [list $rc [readFile [file join $dir stdout.txt]] [readFile [file join $dir stderr.txt]]]
}
proc runVelmor {scriptText args} {
    runIn [scratchDir] $::velmor $scriptText {*}$args
}

# Ends the script with status 1 when a test failed.
proc finish {} {
    set failed $::tcltest::numTests(Failed)
    cleanupTests
    exit [expr {$failed > 0}]
}
