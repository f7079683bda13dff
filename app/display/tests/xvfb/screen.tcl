# Helpers for the scripts that `velmor` runs in the display's Xvfb tests:
# loading a database, entity lists by type, and captures of a window's
# pixels from the screen (libtk-img's window format).
package require img::window

proc loadDatabase {files} {
    vtpNewDatabase
    foreach file $files { vtiAddData $file }
    vtiResolveRelships
}

# The entities of the named types, in the order of the all-entities list.
proc entitiesOf {typeNames} {
    set types [vtiMkList]
    foreach name $typeNames { set types [vtiUnion $types [vtiGet $name E]] }
    vtiRestrict * $types
}

# A window of W x H at the screen's top-left corner, bound to the display.
proc boundArea {{w 500} {h 500}} {
    wm geometry . +0+0
    drawarea .g -width $w -height $h
    pack .g -fill both -expand 1
    update
    gdsinit .g
}

proc capture {win} {
    update
    image create photo -format window -data $win
}

# The window's picture as a PPM file.
proc shot {win path} {
    set img [capture $win]
    $img write $path -format ppm
    image delete $img
    return $path
}

# {r g b} of one pixel of the window.
proc rgb {win x y} {
    set img [capture $win]
    set p [$img get $x $y]
    image delete $img
    return $p
}

# Gives the DrawArea a new size through its toplevel (the widget command
# changes nothing) and waits until the window has it: the X server answers
# the request in its own time.
proc resizeArea {w h} {
    wm geometry . ${w}x$h+0+0
    for {set i 0} {$i < 1000 && ([winfo width .g] != $w || [winfo height .g] != $h)} {incr i} {
        update
        after 5
    }
    update
}

# The window's picture as data, for comparing two pictures.
proc picture {win} {
    set img [capture $win]
    set data [$img data -format ppm]
    image delete $img
    return $data
}
