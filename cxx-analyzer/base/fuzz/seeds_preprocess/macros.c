#ifndef GUARD_H
#define GUARD_H
#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))
#define STR1(x...) #x
#define STR(x...) STR1(x)
#define PASTE(a, b) a##b
#define CALL(f, ...) f(__VA_ARGS__)
static const char *s = STR(PASTE(x, 1));
int n = ARRAY_SIZE(tab) + CALL(max, 1, 2);
#endif
