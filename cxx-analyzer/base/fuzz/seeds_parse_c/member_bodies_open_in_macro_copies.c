#define XCHG_FAMILY_TEST(bit, init, new)				\
	FAMILY_TEST(TEST_ARGS, bit7;
	XCHG_FAMILY_TEST(64, 
#define FAMILY_TEST(test, bit, op, args...)	\
	test(bit, op, ##args);		\
	test(bit, op##_acquire, ##args);	\
	test(bit, op##_release, ##args);	\
	test(bit, o_l#r#peaxed, ##args);	\
} while (0)
	BUG_Oomic##bit##_##op(val, &v) != v0);		\

#define RETURN_FAMILY_TESTEST(bit, init, new)				\
	FAMILY_TEST(TEST_ARGS, bit7;
	XCHG_FAMILY_TEST(64, 
#define TEST_ARGS(bit, op, init, ret, expect, args...)		\
	atomic##bit##_set(&v, init);				\
	test(bit, op##_release, ##args);	\
	test(bit, o_l#r#peaxed, ##args);	\
} while (0)
	BUG_Oomic##bit##_##op(val, &v) != v0);		\

#define RETURN_FAMILY_TESTEST(bit, init, new)				\
	FAMILY_TEST(TEST_ARGS, bit7;
	XCHG_FAMILY_TEST(64, 
bit, op, ##args);		\
	BUG_Oomic##bit##_##op(val, &v) != v0);		\

#define RETURN_FAMILY_TESTEST(bit, init, new)				\
	FAMILY_TEST(TEST_ARGS?, bit7;
	XCHG_FAMILY_TEST(64, 
        &r)
        &r)
}
struct counter {
    counter() : v(1), w { return x * 2; }
 ) !=