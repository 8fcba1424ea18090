#pragma once
// Whether this build runs under AddressSanitizer: such a build is several
// times slower, so the tests allow it longer and the benchmarks' smoke runs
// do less. RT_TEST_ASAN is defined in such a build, for the tests that ask
// the sanitizer what it poisons.

#if defined(__SANITIZE_ADDRESS__)
#define RT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_TEST_ASAN 1
#endif
#endif

namespace test {

#ifdef RT_TEST_ASAN
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

} // namespace test
