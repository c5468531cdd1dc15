#pragma once

// The instruction sets the per-pixel passes are built for. Every kernel
// does the same operations in the same order, so all give the same bits;
// they differ only in how many pixels one instruction handles.

// x86-64 always has SSE2; AVX2 is asked of the processor at run time.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define POST_X86 1
#include <immintrin.h>
#endif

// Baseline: SSE2 where the target has it, plain C++ elsewhere. Avx512:
// the AVX2 kernel with the lighting's doubles eight to a register.
enum PostKernel { PostKernelBaseline, PostKernelAvx2, PostKernelAvx512 };
constexpr PostKernel POST_KERNELS[] = {PostKernelBaseline, PostKernelAvx2, PostKernelAvx512};

bool PostKernelAvailable(PostKernel kernel);
// The widest kernel this processor runs.
PostKernel BestPostKernel();
