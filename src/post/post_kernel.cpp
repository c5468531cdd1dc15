/*
 * Works out which kernels this build and processor can run, and picks the widest by trying them
 * from the top down, with the baseline left when neither wider one is available.
 */
#include "post/post_kernel.h"

#include <initializer_list>

bool PostKernelAvailable(PostKernel kernel)
{
#if defined(POST_X86) && defined(_WIN32)
    // GCC does not align Windows stacks for 32-byte spills (its bug 54412).
    return kernel == PostKernelBaseline;
#elif defined(POST_X86)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
    // Indexed by the enum's value, so the order must follow PostKernel.
    const bool available[] = {true, avx2, avx512};
    return available[kernel];
#else
    return kernel == PostKernelBaseline;
#endif
}

PostKernel BestPostKernel()
{
    for (PostKernel kernel : {PostKernelAvx512, PostKernelAvx2})
        if (PostKernelAvailable(kernel))
            return kernel;
    return PostKernelBaseline;
}
