// Whether the tests were built with AddressSanitizer, which inflates memory
// and needs a thread of its own to look for leaks at exit, or with
// ThreadSanitizer, which inflates memory too.
#ifndef TREVICA_TEST_SUPPORT_SANITIZERS_H_
#define TREVICA_TEST_SUPPORT_SANITIZERS_H_

// g++ says so with __SANITIZE_*__, clang with __has_feature.
#if defined(__has_feature)
#define TREVICA_HAS_FEATURE(name) __has_feature(name)
#else
#define TREVICA_HAS_FEATURE(name) 0
#endif

namespace trevica {

#if defined(__SANITIZE_ADDRESS__) || TREVICA_HAS_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__) || TREVICA_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace trevica

#undef TREVICA_HAS_FEATURE

#endif  // TREVICA_TEST_SUPPORT_SANITIZERS_H_
