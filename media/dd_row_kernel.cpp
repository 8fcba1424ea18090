/*
 * Sets the switches that pick the baseline or AVX2 row kernels.
 */
#include "media/dd_row_kernel.h"

bool g_DDRowKernelsBaseline = false;

const bool g_DDWideCapable = [] {
#if defined(__x86_64__)
    // Static initialisers may run before the CPU feature data is ready.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}();
