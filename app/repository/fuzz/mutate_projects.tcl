# Mutation fuzzing of project files through the Tcl package, one fresh
# case a new copy of the file (outside make check):
#
#   tclsh8.6 app/repository/fuzz/mutate_projects.tcl HOST CASES [SEED] [WORKDIR]
#
# HOST is a program that runs a Tcl script with the repository's commands:
# the sanitizer build's build/asan/app/repository/tcl/velmor_tcl_host, so
# that every memory fault is reported. A database of the package's test
# fixtures is saved once; each case damages a copy of that file (bit flips,
# a cut, a splice of bytes from elsewhere in the file, a word shifted by a
# few cells, two words swapped), restores it and runs what a user runs
# next. A case is clean when no sanitizer report and no error came, and
# either the restore answered "0" and everything after it worked, or it
# answered "1" with its message and left an empty database.
#
# A process start of the sanitizer build costs more than a case, so each
# process runs a batch of 25 cases (a restore replaces the whole database,
# so one case leaves nothing to the next), under a limit of 10 seconds per
# case. Each case's mutation comes from its own seed: a batch that fails
# names its last case, which is written again into WORKDIR.

lassign $argv host cases seed work
if {$host eq "" || $cases eq ""} {
    puts stderr "usage: mutate_projects.tcl HOST CASES ?SEED? ?WORKDIR?"
    exit 2
}
if {$seed eq ""} { set seed 1 }
if {$work eq ""} { set work [file join /tmp mutate-projects-[pid]] }
file mkdir $work
set here [file dirname [file normalize [info script]]]
set tests [file normalize [file join $here .. tcl tests]]

# ---- the mutations, shared by this script and the batches ----

set mutations {
    set f [open $saved rb]
    set bytes [read $f]
    close $f
    set size [string length $bytes]

    # Regions worth damaging: header and hash header, the bucket heads in use,
    # the global record, every block and trailer record, and the used part of
    # every block (all of it but the link word, except in a heap's last block,
    # whose trailer tells how much is used).
    set blocksFrom [expr {32 + 16 + 8 * 500009 + 24}]
    set regions [list {0 48} [list [expr {$blocksFrom - 24}] $blocksFrom]]
    for {set at 48} {$at < $blocksFrom - 24} {incr at 8} {
        binary scan $bytes @${at}wu w
        if {$w} { lappend regions [list $at [expr {$at + 8}]] }
    }
    set at $blocksFrom
    set lastBlock {}
    while {$at + 24 <= $size} {
        binary scan $bytes @${at}wuwu tag w
        lappend regions [list $at [expr {$at + 24}]]
        incr at 24
        if {$tag == 0xcc0000aa} {
            if {$lastBlock ne ""} {
                lassign $lastBlock from to
                lappend regions [list [expr {$from + 8 * $w}] $to]
            }
            set lastBlock {}
            continue
        }
        if {$lastBlock ne ""} { lappend regions [list [expr {[lindex $lastBlock 0] + 8}] [lindex $lastBlock 1]] }
        set lastBlock [list $at [expr {$at + $w}]]
        incr at $w
    }

    proc rnd {n} { expr {int(rand() * $n)} }
    proc anyOffset {} {
        global regions
        lassign [lindex $regions [rnd [llength $regions]]] from to
        expr {$from + [rnd [expr {$to - $from}]]}
    }
    proc wordOffset {} { expr {[anyOffset] & ~7} }
    proc getWord {data at} { binary scan $data @${at}wu w; return $w }
    proc setWord {dataVar at w} {
        upvar 1 $dataVar data
        if {$w >= 0x8000000000000000} { set w [expr {$w - 0x10000000000000000}] }
        set data [string replace $data $at [expr {$at + 7}] [binary format w $w]]
    }

    proc mutate {data} {
        global size
        switch [rnd 5] {
            0 {
                for {set k [expr {1 + [rnd 8]}]} {$k > 0} {incr k -1} {
                    set at [anyOffset]
                    binary scan $data @${at}cu b
                    set data [string replace $data $at $at [binary format c [expr {$b ^ (1 << [rnd 8])}]]]
                }
                return [list flips $data]
            }
            1 { return [list cut [string range $data 0 [expr {[rnd $size] - 1}]]] }
            2 {
                set from [anyOffset]
                set n [expr {8 * (1 + [rnd 8])}]
                set to [anyOffset]
                set piece [string range $data $from [expr {$from + $n - 1}]]
                set data [string replace $data $to [expr {$to + [string length $piece] - 1}] $piece]
                return [list splice $data]
            }
            3 {
                set at [wordOffset]
                set w [getWord $data $at]
                setWord data $at [expr {($w + 8 * ([rnd 9] - 4)) & 0xffffffffffffffff}]
                return [list shift $data]
            }
            4 {
                set a [wordOffset]
                set b [wordOffset]
                set wa [getWord $data $a]
                setWord data $a [getWord $data $b]
                setWord data $b $wa
                return [list swap $data]
            }
        }
    }

}

# ---- the child scripts ----

set common {
    set saved [lindex $argv 0]
    set ::velmorLogFile [lindex $argv 1]
    set schemaFile [file normalize ../../schema/velmor.schema]
    proc fixture {name} { file join [file normalize fixtures] $name }
}

set saveScript [string cat $common {
    vtiAddData $schemaFile
    foreach name {shapes.vdb caller.vdb ghost.vdb} { vtiAddData [fixture $name] }
    vtiResolveRelships
    for {set i 0} {$i < 200} {incr i} {
        set e [vtiMkEntity Function made$i]
        vtiSetAttr $e LineNumber $i
        vtiSetAttr $e Name alias$i
    }
    exit [vtiSaveProject $saved]
}]

set caseScript [string cat $common $mutations {
  lassign [lrange $argv 2 end] seed first last
  set case [file join [file dirname $saved] case.prj]
  for {set i $first} {$i <= $last} {incr i} {
    expr {srand($seed * 1000003 + $i)}
    lassign [mutate $bytes] kind data
    set f [open $case wb]
    puts -nonewline $f $data
    close $f
    close [open $::velmorLogFile w]
    puts "case $i $kind"
    flush stdout
    set result [vtiRestoreProject $case]
    if {$result == 1} {
        set f [open $::velmorLogFile r]
        set log [read $f]
        close $f
        if {![string match "*Error in project file*" $log]} { puts "refused without a message"; exit 3 }
        if {[vtiCount *] != 0 || [vtiCount [vtiGet * *]] != 0} { puts "refused, not empty"; exit 3 }
    }
    set calls [vtiGet Calls R]
    set rtypes [vtiMkList]
    foreach name {Calls inv-Calls Contains Declares} { vtiInsert [vtiEntity [vtiGet $name R]] $rtypes }
    vtiMark
    forelist e [vtiGet * *] {
        if {$e eq "E0"} { puts "a list member without a record"; exit 3 }
        foreach a {Alias Name LineNumber Type FullName Kind Scope} { vtiAttr $e $a }
        vtiRelships $e $rtypes
    }
    vtiTransitiveCount [vtiGet * *] $rtypes
    vtiRelease
    vtiResolveRelships
    vtiTransitiveCount [vtiGet * *] $calls
    vtiAddData $schemaFile
    vtiAddData [fixture caller.vdb]
    vtiResolveRelships
    vtiTransitive [vtiGet * *] $rtypes
    puts "done $i $result"
  }
  exit 0
}]

proc writeText {path text} {
    set f [open $path w]
    puts -nonewline $f $text
    close $f
}
writeText [file join $work save.tcl] $saveScript
writeText [file join $work case.tcl] $caseScript

proc runChild {limit script args} {
    global host tests work saved
    set log [file join $work child.log]
    close [open $log w]
    set here [pwd]
    cd $tests
    set rc [catch {exec timeout $limit $host $script $saved $log {*}$args 2>@1} out options]
    cd $here
    set code 0
    if {$rc} {
        set status [lindex [dict get $options -errorcode] 0]
        set code [expr {$status eq "CHILDSTATUS" ? [lindex [dict get $options -errorcode] 2] : -1}]
    }
    return [list $code $out]
}

# ---- the saved file ----

set saved [file join $work saved.prj]
lassign [runChild 60 [file join $work save.tcl]] code out
if {$code != 0} { puts stderr "could not save the database: $out"; exit 1 }

# ---- the run ----

set batch 25
array set count {restored 0 refused 0 finding 0 hang 0}
array set kinds {}
for {set first 1} {$first <= $cases} {incr first $batch} {
    set last [expr {min($first + $batch - 1, $cases)}]
    lassign [runChild [expr {10 * $batch}] [file join $work case.tcl] $seed $first $last] code out
    foreach line [split $out \n] {
        if {[regexp {^case (\d+) (\w+)$} $line -> i kind]} { incr kinds($kind) }
        if {[regexp {^done \d+ (\d)$} $line -> result]} { incr count([expr {$result ? "refused" : "restored"}]) }
    }
    puts "after case $last: restored $count(restored), refused $count(refused), findings $count(finding),\
          hangs $count(hang)"
    flush stdout
    if {$code == 0 && ![regexp {AddressSanitizer|runtime error} $out]} continue
    # The last case begun is the one that failed; write it again.
    regexp {.*\ncase (\d+) (\w+)} \n$out -> i kind
    incr count([expr {$code == 124 ? "hang" : "finding"}])
    eval $mutations
    expr {srand($seed * 1000003 + $i)}
    set keep [file join $work finding-$i-$kind.prj]
    set f [open $keep wb]
    puts -nonewline $f [lindex [mutate $bytes] 1]
    close $f
    puts "case $i ($kind): exit $code, kept as $keep\n[string range [regsub {.*\ncase \d+ \w+\n} \n$out {}] 0 3000]"
    # The cases after it in the batch are run again.
    if {$i < $last} { set first [expr {$i + 1 - $batch}] }
}
set total [expr {$count(restored) + $count(refused) + $count(finding) + $count(hang)}]
puts "cases $total: restored $count(restored), refused $count(refused), findings $count(finding),\
      hangs $count(hang); by mutation: [array get kinds]"
exit [expr {$count(finding) + $count(hang) > 0}]
