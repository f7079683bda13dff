/* Three stray tokens in a row: one report. */
int x 1
2
3
;
int y;
