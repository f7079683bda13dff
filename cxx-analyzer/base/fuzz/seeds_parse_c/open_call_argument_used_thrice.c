/* Macro definitions followed by a call: the body of XCHG_FAMILY_TEST leaves its FAMILY_TEST call
   open, and TEST_ARGS passes args on three times. */
#define XCHG_FAMILY_TEST(bit, init, new)                \
    FAMILY_TEST(TEST_ARGS, bit7;
#define FAMILY_TEST(test, bit, op, args...)    \
    test(bit, o_l#r#peaxed, ##args);    \

#define TEST_ARGS(bit, op, init, ret, expect, args...)        \
    test(bit, op##_acquire, ##args);    \
    test(bit, op##_release, ##args);    \
    test(bit, o_l#r#peaxed, ##args);    \
} while (0)
    XCHG_FAMILY_TEST(64,
bit, op, ##args);        \
    test(bit, o_l#r#peaxed, ##args);    \
    auto f = [&r](int k) { return r + k; };
