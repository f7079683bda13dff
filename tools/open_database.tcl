# Opens an analyzer database in the application: the user's path from a
# database that velmor-nolk wrote to the repository that the user interface
# works on.
#
#   velmor tools/open_database.tcl DATABASE ?IMAGE? -log LOGFILE
#
# DATABASE is a database directory (velmor-nolk -genvdb), loaded in the order
# of its loading list, or one -o stream. The script starts a new database the
# way the user interface does (vtpNewDatabase), loads every database file,
# settles the relationships left open and prints a summary: the files loaded,
# the entities by type, the include and call links, and the log lines that
# report an error, each of which is listed after the summary. With IMAGE, it
# then draws the include graph of the database's files in a DrawArea, labels
# on, and writes the window's picture to IMAGE as PNG. Exits 0, or 1 when the
# database cannot be read or the picture cannot be written.

source [file join [file dirname [info script]] vdb_files.tcl]

proc fail {message} {
    puts stderr "open_database: $message"
    exit 1
}

# The log file's path from the start-up words ("-logFILE" or "-log FILE").
proc logPathOf {words} {
    set i [lsearch -glob $words -log*]
    if {$i < 0} { return "" }
    set word [lindex $words $i]
    if {$word ne "-log"} { return [string range $word 4 end] }
    return [lindex $words [expr {$i + 1}]]
}

proc logLines {path} {
    if {$path eq "" || [catch {open $path r} f]} { return {} }
    set text [read $f]
    close $f
    return [split [string trimright $text \n] \n]
}

# Instances of each entity type that has any, in name order: {name count ...}.
proc entityCounts {} {
    set names {}
    forelist t [vtiGet * E] { lappend names [vtiName $t] }
    set counts {}
    foreach name [lsort $names] {
        set n [vtiCount [vtiGet * [vtiGet $name E]]]
        if {$n > 0} { lappend counts $name $n }
    }
    return $counts
}

# The links of one relationship type over every entity.
proc linkCount {counts relship} {
    if {[catch {vtiGet $relship R} rtype] || [vtiEmpty $rtype]} { return 0 }
    set links 0
    foreach {name n} $counts {
        forelist e [vtiGet * [vtiGet $name E]] { incr links [vtiCount [vtiRelships $e $rtype]] }
    }
    return $links
}

# The entity types of files, and the include graph of their instances drawn
# into a new DrawArea, labels on; the picture is captured from the screen.
set fileTypes {File SourceFile Header CSource CxxSource JavaSource ClassFile Makefile Archive ObjectFile
    Sharable_Library Executable}

proc drawIncludeGraph {image} {
    package require img::window
    set types [vtiMkList]
    foreach name $::fileTypes {
        if {![catch {vtiGet $name E} t]} { set types [vtiUnion $types $t] }
    }
    wm geometry . +0+0
    drawarea .graph
    pack .graph
    update
    gdsinit .graph
    gdsDraw {} [vtiRestrict * $types] [vtiGet Includes R] 0
    gdsLabelOn
    update
    set picture [image create photo -format window -data .graph]
    $picture write $image -format png
    image delete $picture
}

set database [lindex $argv 0]
if {$database eq "" || [string match -* $database]} {
    fail "usage: velmor tools/open_database.tcl DATABASE ?IMAGE? -log LOGFILE"
}
set image [lindex $argv 1]
if {[string match -* $image]} { set image "" }
if {[catch {vdbDatabaseFiles $database} files]} { fail $files }

vtpNewDatabase
foreach file $files { vtiAddData [file normalize $file] }
vtiResolveRelships

set counts [entityCounts]
set entities {}
foreach {name n} $counts { lappend entities " $name $n" }

# Error lines of the log, each with the database file whose load wrote it,
# or "(resolving links)" for the pass after the loads (vdbLogPlaces).
set errors {}
foreach {place line} [vdbLogPlaces [logLines [logPathOf $argv]]] {
    if {[string match Error* $line]} { lappend errors "$place: $line" }
}

puts "database files loaded: [llength $files]"
puts "entities:[join $entities ,]"
puts "include links: [linkCount $counts Includes]"
puts "call links: [linkCount $counts Calls]"
puts "log lines beginning with Error: [llength $errors]"
foreach line [lrange $errors 0 19] { puts "  $line" }
if {$image ne ""} {
    if {[catch {drawIncludeGraph $image} message]} { fail "cannot write $image: $message" }
    puts "graph image: $image"
}
exit 0
