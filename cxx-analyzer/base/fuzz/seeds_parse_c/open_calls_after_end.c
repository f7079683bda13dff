#define FAMILY_TEST(test, bit, op, args...)	\
	test(bit, op##_acquire, ##args);	\
	test(bit, op##_release, ##args);	\

#define TEST_RETURN(bit, op, c_op, val)				\
	BUG_ON(atomic##bit##_##op(val, &v) != v0);		\
	BUG_ON(atomic##bit##_read(&v) != r);			\

#define RETURN_FAMILY_TEST(bit, op, c_op, val)			\
	FAMILY_TEST(TEST_RETURN, bit, op, c_op, val);		\

#define TEST_ARGS(bit, op, init, ret, expect, args...)		\
	atomic##bit##_set(&v, init);				\
	BUG_ON(atomic##bit##_##op(&v, ##args) != ret);		\
	BUG_ON(atomic##bit##_read(&v) != expect);		\

#define XCHG_FAMILY_TEST(bit, init, new)				\
	FAMILY_TEST(TEST_ARGS, bit7;
	RETURN_FAMILY_TEST(e;
	XCHG_FAMILY_TEST(64, v0, v1);
	BUG_ON(v.counter ;