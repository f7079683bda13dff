/* An __if_exists block with a trailing comma inside an initializer list (-msc). */
int a[] = { 1, __if_exists(x) { 2, }, 3 };
