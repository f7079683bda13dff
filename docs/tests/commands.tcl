# Prints, one a line, the commands of this interpreter that a fresh child
# interpreter does not have: run in `velmor`, the child loads Tk and Tcldot
# as well, so what remains is what the application and the repository
# package register (the start-up script's procedures among them). In a Tcl
# shell, PACKAGE (the first argument) is loaded first unless the shell has it
# linked in.
set package [lindex $argv 0]
if {[info commands vtiAddData] eq ""} { load [file normalize $package] Velmorrepo }
set ours [info commands]
set child [interp create]
if {[info exists ::tk_version]} {
    $child eval {load {} Tk}
    $child eval {load {} Tcldot}
}
set known [$child eval {info commands}]
foreach name [lsort $ours] {
    if {[lsearch -exact $known $name] < 0} { puts $name }
}
exit 0
