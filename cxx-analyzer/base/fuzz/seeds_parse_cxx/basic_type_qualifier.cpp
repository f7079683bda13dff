// Parameter and argument lists in which :: follows a basic type.
int a;
int g(int ::a);
int h(int x) { return g(int ::a); }
