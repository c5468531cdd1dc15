#include "post/post_kernel.h"

bool PostKernelAvailable(PostKernel kernel)
{
#if defined(POST_X86) && defined(_WIN32)
    // GCC does not align Windows stacks for 32-byte spills (its bug 54412).
    return kernel != PostKernelAvx2;
#elif defined(POST_X86)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return kernel != PostKernelAvx2 || avx2;
#else
    return kernel == PostKernelBaseline;
#endif
}

PostKernel BestPostKernel()
{
    return PostKernelAvailable(PostKernelAvx2) ? PostKernelAvx2 : PostKernelBaseline;
}
