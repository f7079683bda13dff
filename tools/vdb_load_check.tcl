# Loads analyzer databases into a fresh repository with the shipped schema and
# reports what the loader logged. Used by the demo and to check that what the
# analyzers write is what the loader reads.
#
#   tclsh vdb_load_check.tcl PACKAGE SCHEMA DATABASE...
#
# PACKAGE is the repository's Tcl package (libvelmorrepo.so); a shell that has
# the commands linked in already ignores it. A DATABASE is a
# database file (the -o stream), or a database directory (-genvdb): its files
# are loaded compilation by compilation in the order of its loading list.
# Prints the counts of files, directories and include links loaded, then every
# log line that reports a failure; exits 1 when there was one.
#
# The first line of a -o stream names the stream's own file as its section;
# the application makes that entity when a project opens the database, so a
# bare load cannot find it. That one line is not counted as a failure.

proc usage {} {
    puts stderr "usage: tclsh vdb_load_check.tcl PACKAGE SCHEMA DATABASE..."
    exit 2
}
if {[llength $argv] < 3} usage
lassign $argv package schema
set databases [lrange $argv 2 end]

if {[info commands vtiAddData] eq ""} { load [file normalize $package] Velmorrepo }

# The log goes to a private file; the loader appends its lines there.
close [file tempfile logPath vdb-load-log]
set ::velmorLogFile $logPath

proc logLines {} {
    set f [open $::logPath r]
    set text [read $f]
    close $f
    return [split [string trimright $text \n] \n]
}

# The database files of a directory in loading-list order, each once: a
# header's database is listed by every compilation that includes it.
proc listedFiles {dir} {
    set list [file join $dir loading.log]
    if {![file isfile $list]} {
        puts stderr "vdb_load_check: $dir has no loading list \"loading.log\""
        exit 2
    }
    set f [open $list r]
    set files {}
    set seen [dict create]
    while {[gets $f line] >= 0} {
        if {[catch {llength $line}]} {
            puts stderr "vdb_load_check: $list: not a list of file names: $line"
            exit 2
        }
        foreach name $line {
            if {![dict exists $seen $name]} {
                dict set seen $name 1
                lappend files [file join $dir $name]
            }
        }
    }
    close $f
    return $files
}

vtiTerminate
vtiAddData [file normalize $schema]
set loaded 0
foreach db $databases {
    set files [expr {[file isdirectory $db] ? [listedFiles $db] : [list $db]}]
    foreach file $files {
        if {![file isfile $file]} {
            puts stderr "vdb_load_check: no database file $file"
            exit 2
        }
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

# Each failure with the database file it came from (the loader logs a
# "--- Loading VDB file" line before each file's own lines).
set errors {}
set current ""
foreach line [logLines] {
    if {[string match {--- Loading VDB file *} $line]} {
        set current [string range $line 21 end-4]
    } elseif {[regexp {^Error in line 1: Section entity not found: <(.*)$} $line -> named]
              && [file tail $named] eq [file tail $current]} {
        continue
    } elseif {[regexp {Error|Cannot|not found|NUL} $line]} {
        lappend errors "[file tail $current]: $line"
    }
}
file delete -force $logPath
if {[llength $errors] > 0} {
    puts "log lines reporting a failure: [llength $errors]"
    foreach line [lrange $errors 0 19] { puts "  $line" }
    exit 1
}
puts "log lines reporting a failure: 0"
