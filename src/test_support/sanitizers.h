// Whether the tests were built with AddressSanitizer, which inflates memory
// and needs a thread of its own to look for leaks at exit, or with
// ThreadSanitizer, which inflates memory too.
#ifndef TREVICA_TEST_SUPPORT_SANITIZERS_H_
#define TREVICA_TEST_SUPPORT_SANITIZERS_H_

namespace trevica {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_SANITIZERS_H_
