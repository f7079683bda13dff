# Checks that the manuals name everything the programs know:
# - every command that `velmor` and the repository package register beyond
#   Tcl, Tk and Tcldot has a "###" heading naming it in docs/tcl-commands.md;
# - every word of the analyzers' option tables has an entry, written as
#   `-WORD...`, in docs/velmor-nolk.md and docs/velmor-java.md.
#
#   tclsh coverage.tcl ROOT VELMOR TCLSH PACKAGE XVFB_RUN
# Prints what is missing; exits 1 when anything is.
lassign $argv root velmor tclsh package xvfb
set here [file dirname [file normalize [info script]]]

set missing 0
proc missing {what} {
    incr ::missing
    puts "missing: $what"
}

proc readFile {path} {
    if {![file exists $path]} {
        missing "the file $path"
        return ""
    }
    set f [open $path r]
    set text [read $f]
    close $f
    return $text
}


# ---- commands ----
set headings {}
foreach line [split [readFile [file join $root docs tcl-commands.md]] \n] {
    if {[string match "### *" $line]} {
        foreach name [regexp -all -inline {`[^`]+`} $line] { lappend headings [string trim $name `] }
    }
}
set log [file join [pwd] coverage.log]
set fromApp [exec $xvfb -a $velmor [file join $here commands.tcl] $package -log $log 2>@1]
set fromPackage [exec $tclsh [file join $here commands.tcl] $package 2>@1]
set commands [lsort -unique [concat [split $fromApp \n] [split $fromPackage \n]]]
if {[llength $commands] < 100} { missing "the command list itself (only [llength $commands] commands found)" }
foreach name $commands {
    if {$name ne "" && [lsearch -exact $headings $name] < 0} {
        missing "command $name in docs/tcl-commands.md"
    }
}

# ---- options ----
# The words of an option table: the first text of each row that names a
# matching rule ({"word", Match::...}).
proc tableWords {source} {
    set words {}
    foreach {-> word} [regexp -all -inline {\{"([^"]+)", Match::} [readFile $source]] { lappend words $word }
    return $words
}
foreach {source page} {
    cxx-analyzer/base/options.cpp docs/velmor-nolk.md
    java/base/options.cpp docs/velmor-java.md
} {
    set words [tableWords [file join $root $source]]
    if {[llength $words] < 20} { missing "the option table of $source (only [llength $words] words found)" }
    set text [readFile [file join $root $page]]
    foreach word $words {
        if {![regexp "`-[string map {. \\.} $word](\[^a-z0-9`\]\[^`\]*)?`" $text]} {
            missing "option -$word in $page"
        }
    }
}
puts "[llength $commands] commands and the option tables checked; $missing missing"
exit [expr {$missing > 0}]
