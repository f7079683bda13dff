#define XCHG_FAMILY_TEST(bit, init, new)				\
	FAMILY_TEST(TEST_ARGS, bit7;
	XCHG_FAMILY_TEST(64, 
#define TEST(bit, op, c_op, val)				\
	WARN(atomic##bit##_read(&v) != r, "%Lx != %Lx\n",	\
		(unsigned long long)r);	r);				\

#define FAMILY_TEST(test, bit, op, args...)	\
	test(bit, op, ##args);		\
	test(bit, op##_acquire, ##args);	\
	test(bit, op##_release, ##args);	\
	test(bit, o_l#r#peaxed, ##args);	\
} while (0)
	BUG_Oomic##bit##_##op(val, &v) != v0);		\

#define RETURN_FAMILY_TEST(bit, op, c_op, val)			\
	FAMILY_TEST(TEST_FETCH, bit, op, c_op, val);		\

#define TEST_ARGS(bit, op, init, ret, expect, args...)		\
	atomic##bit##_set(&v, init);				\
	BUG_ON(atomic##bit##_##op(&v, ##args) != ret);		\
	BUG_ON(atomic##bit##_read(&v) != expect);		\

	FAMILY_TEST(TEST_ARGS, bit7;
	RETURN_FAMILY_TEST(e;
	XCHG_FAMILY_TEST(64, #define DECv0, v1);
	BUG_ON(v.counter _RETURN_FAMILY_TEST(bit, i)			\
	TEST(, andnot, &= ~, v1);