/* Forced include of the real-tree sweeps and the throughput benchmark.
 *
 * gcc answers a few built-in questions inside #if: whether it knows an
 * attribute, a built-in function or a header. The analyzer's preprocessor
 * does not take those forms, so a tree written for gcc would show an error
 * at every such line and hide the errors that matter.
 *
 * Each question is answered "no" here (0). Code written for several
 * compilers treats "no" as an older or unknown compiler and takes its plain
 * path: the kernel defines the attribute shorthands empty and uses its
 * fallbacks (it even defines __has_builtin(x) as (0) itself for old gcc),
 * libstdc++ leaves out the parallel algorithms that need an optional library
 * and Boost.Config keeps its conservative defaults. Answering "yes" would
 * instead select code that relies on the compiler built-ins themselves, and
 * __has_include answering "yes" would promise headers that may not exist.
 *
 * The names are defined as function-like macros, so "#ifdef __has_include"
 * still says that the question may be asked, as it does with gcc.
 */
#define __has_attribute(x) 0
#define __has_cpp_attribute(x) 0
#define __has_c_attribute(x) 0
#define __has_builtin(x) 0
#define __has_include(x) 0
#define __has_include_next(x) 0
