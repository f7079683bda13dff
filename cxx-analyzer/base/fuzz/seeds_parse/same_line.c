/* A stray token whose recovery ends on its own line. */
int a ) ;
int b;
