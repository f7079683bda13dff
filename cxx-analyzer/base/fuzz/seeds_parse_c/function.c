/* A one-function C source that defines f, which returns 0. */
int f(void) { return 0; }
