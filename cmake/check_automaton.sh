#!/bin/sh
# Checks the parser generator's report of a grammar: the automaton must have
# exactly the expected numbers of shift/reduce and reduce/reduce conflicts
# and of rules (the accepting rule counted). A moved count means a changed
# production, which moves default reductions and with them the moments at
# which the token layer is asked for a token. Where each grammar's conflicts
# come from is noted beside the call that passes its counts.
#
# The generator's %expect cannot say this: Bison refuses %expect-rr outside
# GLR parsers and then demands zero reduce/reduce conflicts.
#
# Usage: check_automaton.sh SR RR RULES REPORT [GENERATED]   (GENERATED is
# removed on failure, so that the next build runs the generator and this
# check again)
expect_sr=$1
expect_rr=$2
expect_rules=$3
report=$4
generated=$5

counts=$(awk '
  /^State [0-9]+ conflicts:/ {
    for (i = 4; i < NF; i++) {
      if ($(i + 1) ~ /^shift\/reduce/) sr += $i
      if ($(i + 1) ~ /^reduce\/reduce/) rr += $i
    }
  }
  /^Grammar$/ { grammar = 1; next }
  /^Terminals/ { grammar = 0 }
  grammar && /^ +[0-9]+ / { last = $1 }
  END { printf "%d %d %d\n", sr, rr, last + 1 }' "$report") || exit 1
set -- $counts
if [ "$1" != "$expect_sr" ] || [ "$2" != "$expect_rr" ] || [ "$3" != "$expect_rules" ]; then
  echo "grammar check failed: $1 shift/reduce, $2 reduce/reduce conflicts, $3 rules" \
       "(expected $expect_sr, $expect_rr, $expect_rules): a production differs" >&2
  [ -n "$generated" ] && rm -f "$generated"
  exit 1
fi
exit 0
