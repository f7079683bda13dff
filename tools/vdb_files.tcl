# The database files of an analyzer database, in the order to load them.
# Sourced by the scripts that load databases (vdb_load_check.tcl,
# open_database.tcl, cxx_classes.tcl, tests/entity_tree.tcl, ...), with the
# start they share, the reading of the loader's log that cxx_classes.tcl
# and entity_tree.tcl share, and the files and paths above an entity that
# the listings select by.
#
# A database is a directory that `velmor-nolk -genvdb` wrote, whose files are
# loaded compilation by compilation in the order of its loading list, each
# file once (a header's database is listed by every compilation that includes
# it), or one database file (a -o stream). Raises an error naming what is
# wrong when the database cannot be read.

# The start every loading script shares: the repository package loaded from
# `package` unless the interpreter has it already, and the loader's log sent
# to a new private file named after `tag`. Answers the log's path.
proc vdbStartLog {package tag} {
    if {[info commands vtiAddData] eq ""} { load [file normalize $package] Velmorrepo }
    close [file tempfile logPath $tag]
    set ::velmorLogFile $logPath
    return $logPath
}

proc vdbDatabaseFiles {db} {
    if {![file isdirectory $db]} {
        if {![file isfile $db]} { error "no database file $db" }
        return [list $db]
    }
    set list [file join $db loading.log]
    if {![file isfile $list]} { error "$db has no loading list \"loading.log\"" }
    set f [open $list r]
    set files {}
    set seen [dict create]
    while {[gets $f line] >= 0} {
        if {[catch {llength $line}]} {
            close $f
            error "$list: not a list of file names: $line"
        }
        foreach name $line {
            if {![dict exists $seen $name]} {
                dict set seen $name 1
                lappend files [file join $db $name]
            }
        }
    }
    close $f
    foreach file $files {
        if {![file isfile $file]} { error "no database file $file" }
    }
    return $files
}

# A fresh repository holding the shipped `schema` and then `database`, its
# relationships resolved, as the listing scripts load it.
proc vdbLoadFresh {schema database} {
    vtiTerminate
    vtiAddData [file normalize $schema]
    foreach file [vdbDatabaseFiles $database] { vtiAddData [file normalize $file] }
    vtiResolveRelships
}

# True for the loader's complaint about the first line of a -o stream: that
# line names the stream's own file as its section, an entity the application
# makes when a project opens the database, so a bare load cannot find it.
# `current` is the database file being loaded.
proc vdbIsStreamSectionLine {line current} {
    return [expr {[regexp {^Error in line 1: Section entity not found: <(.*)$} $line -> named]
                  && [file tail $named] eq [file tail $current]}]
}

# The lines of a loader's log (a list of lines) as a flat list
# {PLACE LINE PLACE LINE ...}, leaving out the loader's own markers and the
# complaint about a -o stream's first line. A line written while a database
# file loads (between the loader's "--- Loading VDB file" line and its "End
# of file processing" line) has that file for its PLACE, as has a "#### Cannot
# load file" line. A line written between loads comes from the pass of
# vtiResolveRelships over the links the loads left for it, which knows no
# file: its PLACE is "(resolving links)".
proc vdbLogPlaces {lines} {
    set placed {}
    set current ""
    set resolving "(resolving links)"
    set place $resolving
    foreach line $lines {
        if {[string match {--- Loading VDB file *} $line]} {
            set current [string range $line 21 end-4]
            set place [file tail $current]
        } elseif {[string match {End of file processing*} $line]} {
            set current ""
            set place $resolving
        } elseif {[vdbIsStreamSectionLine $line $current]} {
            continue
        } elseif {[string match {#### Cannot load file *} $line]} {
            # A file that cannot be opened is named in its line, before any
            # "--- Loading" line of its own; one refused after that line is
            # the current file and gets no "End of file processing" line:
            # what comes next is no part of either.
            regexp {^#### Cannot load file (.*), inaccessible ####$} $line -> current
            lappend placed [file tail $current] $line
            set current ""
            set place $resolving
        } else {
            lappend placed $place $line
        }
    }
    return $placed
}

# The lines of the loader's log at `logPath` in one of the loader's own
# failure forms (a routine line naming an entity such as IOError is none), each as
# "PLACE: LINE" (vdbLogPlaces says what PLACE is).
proc vdbFailureLines {logPath} {
    set f [open $logPath r]
    set text [read $f]
    close $f
    set failures {}
    foreach {place line} [vdbLogPlaces [split [string trimright $text \n] \n]] {
        if {[regexp {^(Error in line [0-9]+: |Error: (source|target) entity .* not found|Error: invalid rel attr |#### Cannot load file )} $line]} {
            lappend failures "$place: $line"
        }
    }
    return $failures
}

# The files nearest above an entity: those that contain it, or else those
# that contain its nearest containers (a member function defined in its
# class is contained by the class, the class by its file).
proc vdbFilesAbove {e} {
    set containedIn [vtiGet inv-Contains R]
    set level [list $e]
    set seen [dict create]
    for {set depth 0} {$depth < 10 && [llength $level] > 0} {incr depth} {
        set files {}
        set next {}
        foreach x $level {
            forelist c [vtiRelships $x $containedIn] {
                set key [vtiName $c]/[vtiName [vtiType $c]]
                if {[dict exists $seen $key]} continue
                dict set seen $key 1
                if {[vtiName [vtiType $c]] in {CSource CxxSource Header}} {
                    lappend files $c
                } else {
                    lappend next $c
                }
            }
        }
        if {[llength $files] > 0} { return $files }
        set level $next
    }
    return {}
}

# The absolute path of a file or directory entity, from the directories
# that contain it up to the root directory "#root".
proc vdbPathOf {e} {
    set containedIn [vtiGet inv-Contains R]
    set parts [list [vtiName $e]]
    set dirType [vtiGet Directory E]
    while {1} {
        set up [vtiRelships $e $containedIn $dirType]
        if {[vtiEmpty $up] || [vtiName $up] eq "#root"} break
        set e [vtiEntity $up]
        set parts [linsert $parts 0 [vtiName $e]]
    }
    return /[join $parts /]
}

# True when a file nearest above the entity lies in the directory `dir`
# (an absolute path) or below it.
proc vdbIsUnder {e dir} {
    set dir [string trimright $dir /]
    foreach f [vdbFilesAbove $e] {
        if {[string equal -length [string length $dir/] $dir/ [vdbPathOf $f]]} { return 1 }
    }
    return 0
}
