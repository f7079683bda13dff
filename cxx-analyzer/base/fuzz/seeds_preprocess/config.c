#define ENABLED(option) OR(BUILTIN(option), MODULE(option))
#define PH_1 0,
#define SECOND(__ignored, val, ...) val
#define IS_DEF3(arg1_or_junk) SECOND(arg1_or_junk 1, 0)
#define IS_DEF2(val) IS_DEF3(PH_##val)
#define IS_DEF(x) IS_DEF2(x)
#define BUILTIN(option) IS_DEF(option)
#define MODULE(option) IS_DEF(option##_MODULE)
#define OR(x, y) OR2(x, y)
#define OR2(x, y) OR3(PH_##x, y)
#define OR3(arg1_or_junk, y) SECOND(arg1_or_junk 1, y)
#define CONFIG_A 1
#if ENABLED(CONFIG_A) && !ENABLED(CONFIG_B)
int a;
#elif defined(CONFIG_B) || (1 << 3) > 7
int b;
#else
int c;
#endif
