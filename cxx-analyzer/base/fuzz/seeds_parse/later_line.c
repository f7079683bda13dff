/* A stray token in a declaration; recovery at the semicolon on the next line. */
int x 5
;
int y;
