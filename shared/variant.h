// Which program this copy of the shared code is compiled into.
//
// The same sources build three libraries: one for the C/C++ analyzer, one for
// the Java analyzer and one for the application. They differ in a handful of
// places (checksum width, where file status is cached, how "../../" is
// resolved, the allocator's failure, trace lines, two message texts); each of
// those places tests kSharedVariant, so the difference is visible where it is
// made rather than spread over the build files.
#pragma once

enum class SharedVariant { Nolk, Java, App };

#if defined(VELMOR_VARIANT_NOLK)
inline constexpr SharedVariant kSharedVariant = SharedVariant::Nolk;
#elif defined(VELMOR_VARIANT_JAVA)
inline constexpr SharedVariant kSharedVariant = SharedVariant::Java;
#elif defined(VELMOR_VARIANT_APP)
inline constexpr SharedVariant kSharedVariant = SharedVariant::App;
#else
#error "define VELMOR_VARIANT_NOLK, VELMOR_VARIANT_JAVA or VELMOR_VARIANT_APP"
#endif
