#pragma once
// Whether this build runs under a sanitizer that watches every memory
// access (AddressSanitizer or ThreadSanitizer): such a build is several
// times slower, so the tests allow it longer and the benchmarks' smoke runs
// do less. RT_TEST_ASAN is defined in an AddressSanitizer build, for the
// tests that ask it what it poisons.

#if defined(__SANITIZE_ADDRESS__)
#define RT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_TEST_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define RT_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RT_TEST_TSAN 1
#endif
#endif

namespace test {

#if defined(RT_TEST_ASAN) || defined(RT_TEST_TSAN)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

} // namespace test
