/* Forced include of the real-tree sweeps, the demo and a user's own runs:
 * the GNU spellings of keywords that the analyzer's keyword table does not
 * have, mapped onto the words it has, or onto nothing where the word only
 * qualifies what follows (__extension__, __restrict).
 *
 * gcc's headers and the code written for gcc use these spellings freely;
 * without the mapping every declaration that contains one is a syntax error
 * and its names are lost. What a word means to gcc beyond its declaration
 * role (an inline hint, a restrict promise, an alignment) does not matter to
 * the analysis, so the nearest word of the table stands for it: __alignof__
 * is read as sizeof, _Bool in C as char (one byte), the extended floating
 * types as double or long double, __int128 as long long. __asm__ becomes
 * __asm, the word the table has for GNU C (plain asm is a C++ keyword only),
 * so that the C library's asm labels after a declarator, __asm__ ("name"),
 * are read as such; in C the bare asm of GNU C (asm volatile (...), asm goto
 * (...)) is the same word.
 *
 * gcc reads a few built-ins that take a type as keywords of its own. They
 * become the expressions that say the same to the analysis, so the types and
 * names inside are still seen: __builtin_types_compatible_p compares the
 * sizes of its two types (the kernel's abs() and __same_type() are made of
 * it), __builtin_offsetof is the address of the member in a structure at
 * address 0 (the analyzer's own offsetof word takes a member name only, the
 * kernel also writes offsetof(struct s, a.b) and offsetof(struct s, v[0])),
 * and __builtin_va_arg reads a value of its type through the argument
 * pointer.
 *
 * A C11 generic selection, _Generic(x, type: expression, ...), becomes its
 * controlling expression x: the type-labelled choices are no expression the
 * analyzer reads, and the kernel's READ_ONCE() (through typeof) and
 * page_folio() use it on nearly every page. The names used in x are seen;
 * what the chosen expression alone calls is not. __attribute is gcc's older
 * spelling of __attribute__; __decltype is g++'s spelling of decltype, which
 * libstdc++ writes where its code must also compile as C++98.
 *
 * g++ also reads its type traits as keywords: __is_trivial(T),
 * __is_base_of(B, D), __is_trivially_constructible(T, Args...) and the rest
 * take types, where a call takes expressions. Each becomes a test on the
 * size of a pointer to a function whose parameters are the trait's types:
 * the analyzer reads that, the names of the types are still seen, and a
 * template argument with commas (__is_same(pair<A, B>, T)) or a pack stays
 * one list. __underlying_type(T) names a type; it becomes the type of such
 * a size.
 *
 * g++'s <stddef.h> defines NULL as __null, a word of g++'s own: an integer
 * literal 0 as wide as a pointer (long where pointers are 8 bytes, int
 * where they are 4): a null pointer constant, which converts to any pointer
 * as well as to an integer. Left to the analyzer it is an undeclared name,
 * which fits no parameter and so leaves a call's overload to chance.
 */
#define __inline__ inline
#define __inline inline
#define __extension__
/* gcc's complex types (libstdc++'s <complex>: __complex__ long double): the
 * real type is what the analysis needs of them; __real__ z and __imag__ z
 * read and set z. */
#define __complex__
#define __real__
#define __imag__
#define __attribute __attribute__
#define __restrict
#define __restrict__
#define __const const
#define __const__ const
#define __volatile__ volatile
#define __signed__ signed
#define __signed signed
#define __typeof__ $$TYPEOF$
#define __typeof $$TYPEOF$
#define __asm__ __asm
#define __asm__volatile asm
#define _Static_assert $$static_assert$$
#define _Noreturn
#define _Thread_local
#define __thread
#define __builtin_va_list char *
#define __int128 long long
#define _Float32 float
#define _Float64 double
#define _Float32x double
#define _Float64x long double
#define _Float128 long double
#define __float128 long double
#define __builtin_types_compatible_p(t1, t2) (sizeof(t1) == sizeof(t2))
#define __builtin_offsetof(t, m) ((unsigned long)&((t *)0)->m)
#define __builtin_va_arg(ap, t) (*(t *)(ap))
#ifdef __cplusplus
#define __alignof__ alignof
#define __alignof alignof
#define __decltype $$TYPEOF$
#if defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == __SIZEOF_INT__
#define __null 0
#else
#define __null 0L
#endif
#define __is_abstract(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_aggregate(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_class(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_empty(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_enum(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_final(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_literal_type(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_pod(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_polymorphic(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_standard_layout(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_trivial(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_trivially_copyable(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_union(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_nothrow_assign(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_nothrow_constructor(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_nothrow_copy(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_trivial_assign(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_trivial_constructor(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_trivial_copy(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_trivial_destructor(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_unique_object_representations(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __has_virtual_destructor(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_base_of(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_same(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_same_as(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_layout_compatible(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_pointer_interconvertible_base_of(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_assignable(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_trivially_assignable(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_nothrow_assignable(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_constructible(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_trivially_constructible(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __is_nothrow_constructible(...) (sizeof(void (*)(__VA_ARGS__)) != 0)
#define __underlying_type(...) $$TYPEOF$(sizeof(void (*)(__VA_ARGS__)))
#else
#define __alignof__ sizeof
#define __alignof sizeof
#define _Bool char
#define typeof $$TYPEOF$
#define asm __asm
#define restrict
#define _Alignof sizeof
#define _Generic(x, ...) (x)
#endif
