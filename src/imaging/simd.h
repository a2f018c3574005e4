// Whole-picture loops are compiled twice on x86-64: for the plain baseline
// every x86-64 processor runs, and for AVX2, picked when the program loads on
// a processor that has it. The product is never built for one machine only.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANTA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORVANTA_VECTOR_CLONES
#endif
