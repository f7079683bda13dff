#!/bin/sh
# Checks the parser generator's report of the grammar: the automaton must
# have exactly 465 shift/reduce and 17 reduce/reduce conflicts and 797 rules.
# A moved count means a changed production, which moves default reductions
# and with them the moments at which the token layer is asked for a token.
# Usage: check_automaton.sh REPORT [GENERATED]   (GENERATED is removed on
# failure, so that the next build runs the generator and this check again)
report=$1
generated=$2
expect_sr=465
expect_rr=17
expect_rules=797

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
