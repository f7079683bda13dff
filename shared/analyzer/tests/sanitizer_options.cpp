// Under AddressSanitizer a failed allocation must come back as null, as it
// does from the C library, so that the tests can see the analyzer's own
// out-of-memory handling. Without the sanitizer this function is never called.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
