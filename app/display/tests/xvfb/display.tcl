# What the display's Xvfb scripts share, on top of the application's test
# helpers: databases that velmor-nolk writes of the fixtures, gds-probe's
# renders of them, PPM files, and `velmor` runs whose script begins with the
# capture helpers of screen.tcl.
set here [file normalize [file dirname [info script]]]
set root [file normalize [file join $here .. .. .. ..]]
source [file join $root app repository startup tests common.tcl]
source [file join $root tools vdb_files.tcl]

# Scratch space outside the source tree, removed when the script ends.
set workDir [file join /tmp velmor-display-[pid]]
file delete -force $workDir
file mkdir $workDir
::tcltest::configure -tmpdir $workDir
rename finish finishTests
proc finish {} {
    file delete -force $::workDir
    finishTests
}

set fixtures [file join $here .. fixtures]
set schema [file join $root app repository schema velmor.schema]

# A database of the fixture tree written by velmor-nolk; its files in loading order.
proc analyse {fixture file} {
    set db [file join $::workDir db-$fixture]
    file delete -force $db
    file mkdir $db
    set dir [file join $::fixtures $fixture]
    set here [pwd]
    cd $dir
    set failed [catch {exec $::env(VELMOR_NOLK) -genvdb$db $file 2>@1} message]
    cd $here
    if {$failed} { error "velmor-nolk failed: $message" }
    return [vdbDatabaseFiles $db]
}

# gds-probe render with the options into a new PPM file; its path.
proc probeRender {files args} {
    set out [file join [scratchDir] probe.ppm]
    exec $::env(GDS_PROBE) render {*}$args -out $out $::schema {*}$files
    return $out
}

# {width height bytes} of a binary PPM (P6, maximum 255).
proc readPpm {path} {
    set f [open $path rb]
    set data [read $f]
    close $f
    if {![regexp {^P6\s+(\d+)\s+(\d+)\s+255\s} $data header w h]} { error "$path: not a PPM" }
    return [list $w $h [string range $data [string length $header] end]]
}

# The top-left W x H of a PPM's pixels, as bytes.
proc ppmCrop {ppm w h} {
    lassign $ppm pw ph bytes
    set out ""
    for {set y 0} {$y < $h} {incr y} {
        append out [string range $bytes [expr {$y * $pw * 3}] [expr {($y * $pw + $w) * 3 - 1}]]
    }
    return $out
}

# Where two equal-sized PPMs differ first ("x,y" or "same").
proc ppmDiff {a b} {
    lassign $a w h ba
    lassign $b w2 h2 bb
    if {$w != $w2 || $h != $h2} { return "size ${w}x$h against ${w2}x$h2" }
    if {$ba eq $bb} { return same }
    for {set i 0} {$i < [string length $ba]} {incr i} {
        if {[string index $ba $i] ne [string index $bb $i]} {
            set p [expr {$i / 3}]
            return "[expr {$p % $w}],[expr {$p / $w}]"
        }
    }
    return same
}

# Compares a captured PPM with the golden one of that name (kept gzipped:
# the frames are mostly background); with VELMOR_UPDATE_GOLDEN=1 the
# capture becomes the golden image.
proc againstGolden {capture name} {
    set golden [file join $::here golden $name.ppm.gz]
    if {[info exists ::env(VELMOR_UPDATE_GOLDEN)] && $::env(VELMOR_UPDATE_GOLDEN) eq "1"} {
        set in [open $capture rb]
        set out [open $golden wb]
        puts -nonewline $out [zlib gzip [read $in] -level 9]
        close $in
        close $out
    }
    if {![file exists $golden]} { return "no golden image $name" }
    set f [open $golden rb]
    set bytes [zlib gunzip [read $f]]
    close $f
    set plain [file join [scratchDir] golden.ppm]
    set f [open $plain wb]
    puts -nonewline $f $bytes
    close $f
    ppmDiff [readPpm $capture] [readPpm $plain]
}

# Runs `velmor` on the screen helpers and the script text, in a scratch
# directory; {exit-code stdout stderr}.
proc runScreen {scriptText args} {
    set prelude "source [list [file join $::here screen.tcl]]\n"
    runIn [scratchDir] $::velmor $prelude$scriptText {*}$args
}
