# The display's redraw through the window, measured in `velmor` (run by
# redraw.sh under Xvfb, on one core). A seeded graph of 5,000 functions and
# 10,000 calls is drawn into a DrawArea whose frame is 1000 x 1000; then:
#   - the first gdsDraw: layout, scene, render, conversion and put;
#   - gdsReDraw, frames per second: clear, render, convert, put;
#   - the floor: gdsReDraw of an empty scene (a clear and a put);
#   - the peer: Tk's canvas with the same 5,000 nodes as polygons and
#     10,000 edges as lines, moved by one pixel and redrawn.
# Each loop ends with a round trip to the X server, so the figures include
# the server's work on the puts.
#   velmor redraw.tcl ?FRAMES?
set frames [expr {[llength $argv] && [string is integer [lindex $argv 0]] ? [lindex $argv 0] : 100}]

# splitmix-style generator in 64 bits, seeded: the same graph every run.
set state 20261215
proc rand {n} {
    global state
    set state [expr {($state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF}]
    set z $state
    set z [expr {(($z ^ ($z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF}]
    set z [expr {(($z ^ ($z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF}]
    expr {($z ^ ($z >> 31)) % $n}
}

set F [vtiGet Function E]
set calls [vtiGet Calls R]
set fs {}
for {set i 0} {$i < 5000} {incr i} { lappend fs [vtiMkEntity $F fn$i] }
set edges {}
while {[llength $edges] < 10000} {
    set a [rand 5000]
    set b [rand 5000]
    if {$a == $b || [info exists seen($a,$b)]} { continue }
    set seen($a,$b) 1
    lappend edges $a $b
    vtiMkRelship $calls [lindex $fs $a] [lindex $fs $b]
}
set all [vtiRestrict * $F]

proc roundTrip {} { winfo pointerxy . }
proc perSecond {n micros} { format %.1f [expr {$n * 1e6 / $micros}] }

wm geometry . +0+0
drawarea .g -width 980 -height 980
pack .g
update
gdsinit .g
set t0 [clock microseconds]
gdsDraw {} $all $calls 0
roundTrip
set first [expr {[clock microseconds] - $t0}]

set t0 [clock microseconds]
for {set i 0} {$i < $frames} {incr i} { gdsReDraw }
roundTrip
set redraw [expr {[clock microseconds] - $t0}]

gdsDraw {} [vtiMkList] $calls 0
set t0 [clock microseconds]
for {set i 0} {$i < $frames} {incr i} { gdsReDraw }
roundTrip
set empty [expr {[clock microseconds] - $t0}]
destroy .g

# The peer: nodes as small squares, edges as lines, at the positions of a
# square grid (the drawing work, not the layout, is compared).
canvas .c -width 980 -height 980 -background black -highlightthickness 0
pack .c
set side 71
for {set i 0} {$i < 5000} {incr i} {
    set x [expr {10 + ($i % $side) * 13}]
    set y [expr {10 + ($i / $side) * 13}]
    set pos($i) [list $x $y]
    .c create polygon [expr {$x - 4}] [expr {$y - 4}] [expr {$x + 4}] [expr {$y - 4}] \
        [expr {$x + 4}] [expr {$y + 4}] [expr {$x - 4}] [expr {$y + 4}] -fill #cc0066
}
foreach {a b} $edges { .c create line {*}$pos($a) {*}$pos($b) -fill #9999cc }
update
set t0 [clock microseconds]
for {set i 0} {$i < $frames} {incr i} {
    .c move all [expr {$i % 2 ? -1 : 1}] 0
    update idletasks
}
roundTrip
set canvasTime [expr {[clock microseconds] - $t0}]

puts "first gdsDraw (5,000 nodes, 10,000 edges, 1000 x 1000): [format %.1f [expr {$first / 1000.0}]] ms"
puts "gdsReDraw: [perSecond $frames $redraw] frames per second"
puts "gdsReDraw of an empty scene: [perSecond $frames $empty] frames per second"
puts "Tk canvas, moved by one pixel and redrawn: [perSecond $frames $canvasTime] frames per second"
exit 0
