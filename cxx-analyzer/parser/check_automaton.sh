#!/bin/sh
# Checks the parser generator's report of the grammar: the automaton must
# have exactly 465 shift/reduce and 17 reduce/reduce conflicts and 797 rules.
# A moved count means a changed production, which moves default reductions
# and with them the moments at which the token layer is asked for a token.
#
# Where the conflicts come from: the shift/reduce ones are the dangling ELSE
# and the many places where C and C++ read alike until a later token (a
# declaration or an expression, a name or a template argument list, an
# optional qualifier list); the parser shifts in each. The reduce/reduce
# ones go to the rule given first: a declarator before ';' ends an
# init-declarator (not a function head); a class key and name before a body
# or base clause start a class head; a lone '...' before ')' is a K&R list; a
# name before '<' '(' ')' '[' is an expression; a typename parameter's name
# before '>' '=' ',' is a parameter name; a name before ']' ',' ':' is an
# identifier of a capture or designator; 'this' before ']' is a capture.
#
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
