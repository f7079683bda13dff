/* Both conditionals, #if 0 and #ifdef X, are still open at the end. */
int z(void);
#if 0
int old(void);
#else
int f(void) { return z(); }
#ifdef X
int g(void);
