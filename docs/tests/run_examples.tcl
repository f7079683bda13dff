# Runs the runnable examples of one manual page against a build.
#
#   tclsh run_examples.tcl PAGE ROOT BUILD TCLSH
#
# A fenced block whose info string is "sh runnable" or "tcl runnable" is an
# example; the blocks of a page run in their order, in one scratch directory,
# so that a later example may use what an earlier one wrote. A "text output"
# block right after an example is what the example must print on standard
# output, line for line; a line "..." stands for any number of lines.
#
# The examples are written as a user types them after `make demo`: from the
# top of the checkout, with the programs under build/release/ and scratch
# files under /tmp/. Before a block runs, "build/release/" becomes BUILD,
# "/tmp" the page's scratch directory and "tclsh8.6" the shell TCLSH; when
# TCLSH has the repository package linked in (the sanitizer build's host),
# a "load ...libvelmorrepo.so" line is left out. The
# printed output is compared after the same names are put back.
#
# "sh" blocks run in `sh -e` from ROOT; "tcl" blocks are written to a file
# and run with TCLSH from ROOT. Exits 0 when every example passed.

if {[llength $argv] != 4} {
    puts stderr "usage: tclsh run_examples.tcl PAGE ROOT BUILD TCLSH"
    exit 2
}
lassign $argv page root build tclsh
set build [file normalize $build]
set root [file normalize $root]

# The examples of a page: {kind line text expected} with expected "" when
# the example has no output block (and then its output is not compared).
proc readExamples {page} {
    set f [open $page r]
    set lines [split [read $f] \n]
    close $f
    set examples {}
    set n [llength $lines]
    for {set i 0} {$i < $n} {incr i} {
        set line [lindex $lines $i]
        if {![regexp {^```(sh|tcl|text) +(runnable|output)\s*$} $line -> kind role]} { continue }
        set body {}
        set start [expr {$i + 1}]
        for {incr i} {$i < $n && [lindex $lines $i] ne "```"} {incr i} { lappend body [lindex $lines $i] }
        if {$role eq "runnable" && $kind ne "text"} {
            lappend examples [list $kind $start [join $body \n] ""]
        } elseif {$role eq "output" && $kind eq "text" && [llength $examples] > 0} {
            lset examples end 3 [join $body \n]
        }
    }
    return $examples
}

# Whether the printed lines match the expected ones ("..." any run of lines).
proc linesMatch {got want} {
    if {[llength $want] == 0} { return [expr {[llength $got] == 0}] }
    set first [lindex $want 0]
    if {$first eq "..."} {
        for {set k 0} {$k <= [llength $got]} {incr k} {
            if {[linesMatch [lrange $got $k end] [lrange $want 1 end]]} { return 1 }
        }
        return 0
    }
    if {[llength $got] == 0 || [lindex $got 0] ne $first} { return 0 }
    return [linesMatch [lrange $got 1 end] [lrange $want 1 end]]
}

set scratch [file join [file normalize [pwd]] examples-[file rootname [file tail $page]]]
file delete -force $scratch
file mkdir $scratch
cd $root
set hostShell [expr {![string match tclsh* [file tail $tclsh]]}]
set toRun [list build/release/ $build/ tclsh8.6 $tclsh]
set fromRun [list $scratch /tmp $build/ build/release/ $root/ ""]

set failed 0
set count 0
foreach example [readExamples $page] {
    lassign $example kind line text expected
    incr count
    # The page's /tmp is marked before the build's paths go in, and replaced
    # last, so that a checkout or scratch folder whose path holds "/tmp" or
    # "build/release/" is never rewritten itself.
    regsub -all {/tmp(?=[/\s"\}\];]|$)} $text \x01 script
    set script [string map [list {*}$toRun \x01 $scratch] $script]
    if {$hostShell} {
        regsub -all -line {^(\s*)load \S*libvelmorrepo\.so\S*.*$} $script {\1# the shell has the package linked in} script
    }
    set file [file join $scratch example-$line.$kind]
    set f [open $file w]
    puts $f $script
    close $f
    if {$kind eq "sh"} {
        set command [list sh -e $file]
    } else {
        set command [list $tclsh $file]
    }
    set status [catch {exec {*}$command << "" 2>@1} output]
    # exec puts the program's output in the result even when it fails.
    set printed [string map $fromRun $output]
    set ok [expr {$status == 0}]
    if {$ok && $expected ne ""} {
        set ok [linesMatch [split [string trimright $printed \n] \n] [split [string trimright $expected \n] \n]]
    }
    if {$ok} {
        puts "ok   [file tail $page]:$line ($kind)"
    } else {
        incr failed
        puts "FAIL [file tail $page]:$line ($kind)"
        puts "---- the example as run:"
        puts $script
        puts "---- what it printed:"
        puts $printed
        if {$expected ne ""} {
            puts "---- what the page says it prints:"
            puts $expected
        }
        puts "----"
    }
}
puts "[file tail $page]: $count examples, $failed failed"
if {$failed == 0} { file delete -force $scratch }
exit [expr {$failed > 0}]
