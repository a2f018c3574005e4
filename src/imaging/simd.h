// Whole-picture loops are compiled twice on x86-64: for the plain baseline
// every x86-64 processor runs, and for AVX2, picked when the program loads on
// a processor that has it. The product is never built for one machine only.
// Every copy gives the same results: no build fuses a multiply and an add.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANTA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
// A third copy for AVX-512 (x86-64-v4), where a loop of float arithmetic
// does 16 pixels a step: the Hue/Saturation rule runs in half the time.
#define ORVANTA_FLOAT_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ORVANTA_VECTOR_CLONES
#define ORVANTA_FLOAT_VECTOR_CLONES
#endif

// Kernels for processors with AVX-512's byte permutes and 16-bit dot products
// (VBMI and VNNI), where exact gray levels and 3-byte pixels cost a few
// instructions per 16 pixels instead of many. Each does whole blocks from the
// start of a run of pixels and returns how many pixels it did: none on other
// processors, which leave every pixel to the plain loops beside the routines.
namespace orvanta::wide {

// Gray levels of pixels stored blue, green, red (and a fourth byte that
// stays).
std::size_t gray24(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels);
std::size_t gray32(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels);

// Replaces 3-byte pixels equal to `from` by `to`, both stored words
// 0x00RRGGBB.
std::size_t replace24(std::uint8_t* p, std::size_t pixels, std::uint32_t from, std::uint32_t to);

} // namespace orvanta::wide
