// The AVX-512 kernels of simd.h. Only these functions are compiled for
// AVX-512, by their target attribute rather than by flags for the file: an
// inline function of a header compiled here with AVX-512 instructions could
// become the one copy the linker keeps for the whole program.
#include "imaging/simd.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstdlib>

#define ORVANTA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni")))

namespace orvanta::wide {

namespace {

bool available()
{
    static const bool yes = [] {
        // ORVANTA_PLAIN_KERNELS=1 gives the plain loops on any processor, so
        // they are tested and measured on this kind of machine too.
        if (const char* plain = std::getenv("ORVANTA_PLAIN_KERNELS"); plain && *plain)
            return false;
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni");
    }();
    return yes;
}

// A block of 3-byte pixels is 64 of them: three vectors as loaded and
// stored, or four groups of 16 pixels as dwords for the arithmetic. Group g
// lies within loaded vectors g / 2 and g / 2 + 1, from byte Base[g] of the
// pair; output vector k is made of groups k and k + 1.
struct Tables {
    // The pair's bytes that make group g's dwords: blue, green, red (and a
    // fourth byte that the permute zeroes).
    alignas(64) std::uint8_t spread[4][64];
    // Byte 3 of each dword of groups k and k + 1, once for each byte of its
    // pixel: output vector k.
    alignas(64) std::uint8_t pack[3][64];
    // Byte 3 of each dword of the first vector for blue, green and red, then
    // the second vector's own fourth byte.
    alignas(64) std::uint8_t gray32[64];
};

constexpr Tables makeTables()
{
    constexpr int Base[4] = {0, 48, 32, 80};
    Tables t{};
    for (int j = 0; j < 64; ++j) {
        const int pixel = j / 4, byte = j % 4;
        for (int g = 0; g < 4; ++g)
            t.spread[g][j] = static_cast<std::uint8_t>(Base[g] + 3 * pixel + byte % 3);
        for (int k = 0; k < 3; ++k)
            t.pack[k][j] = static_cast<std::uint8_t>(4 * ((64 * k + j) / 3 - 16 * k) + 3);
        t.gray32[j] = static_cast<std::uint8_t>(byte == 3 ? 64 + j : 4 * pixel + 3);
    }
    return t;
}
constexpr Tables tables = makeTables();

ORVANTA_AVX512 inline __m512i table(const std::uint8_t (&t)[64])
{
    return _mm512_load_si512(t);
}

ORVANTA_AVX512 inline __m512i spread(const __m512i (&loaded)[3], int g)
{
    return _mm512_maskz_permutex2var_epi8(0x7777777777777777u, loaded[g / 2], table(tables.spread[g]),
                                          loaded[g / 2 + 1]);
}

// The gray level of dwords whose low bytes are blue, green and red, in each
// dword's top byte. N = 114 b + 587 g + 299 r + 500 comes from two dot
// products of 16-bit pairs, (b, r) and (g, fourth byte); then, dividing in
// whole numbers, N / 1000 is (N / 8) / 125, and x / 125 = x * 134218 >> 24
// for every x below 2^15 (134218 * 125 exceeds 2^24 by 34, and 34 x < 2^24).
// N / 8 is at most 31937, so the product stays below 2^32.
ORVANTA_AVX512 inline __m512i levels(__m512i pixels)
{
    const __m512i blueRed = _mm512_and_si512(pixels, _mm512_set1_epi32(0x00FF00FF));
    const __m512i greenFourth = _mm512_srli_epi16(pixels, 8);
    __m512i n = _mm512_dpwssd_epi32(_mm512_set1_epi32(500), blueRed, _mm512_set1_epi32(114 | 299 << 16));
    n = _mm512_dpwssd_epi32(n, greenFourth, _mm512_set1_epi32(587));
    // A shift of GCC's vector type: its _mm512_srli_epi32 draws a false
    // warning of an uninitialised value.
    using Dwords = std::uint32_t __attribute__((vector_size(64)));
    return _mm512_mullo_epi32(reinterpret_cast<__m512i>(reinterpret_cast<Dwords>(n) >> 3), _mm512_set1_epi32(134218));
}

ORVANTA_AVX512 std::size_t gray24Blocks(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    const std::size_t blocks = pixels / 64;
    for (std::size_t b = 0; b < blocks; ++b, s += 192, d += 192) {
        const __m512i loaded[3] = {_mm512_loadu_si512(s), _mm512_loadu_si512(s + 64), _mm512_loadu_si512(s + 128)};
        __m512i level[4];
        for (int g = 0; g < 4; ++g)
            level[g] = levels(spread(loaded, g));
        for (int k = 0; k < 3; ++k)
            _mm512_storeu_si512(d + 64 * k, _mm512_permutex2var_epi8(level[k], table(tables.pack[k]), level[k + 1]));
    }
    return 64 * blocks;
}

ORVANTA_AVX512 std::size_t gray32Blocks(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    const std::size_t blocks = pixels / 16;
    for (std::size_t b = 0; b < blocks; ++b, s += 64, d += 64) {
        const __m512i p = _mm512_loadu_si512(s);
        _mm512_storeu_si512(d, _mm512_permutex2var_epi8(levels(p), table(tables.gray32), p));
    }
    return 16 * blocks;
}

ORVANTA_AVX512 std::size_t replace24Blocks(std::uint8_t* p, std::size_t pixels, std::uint32_t from, std::uint32_t to)
{
    const __m512i fromWords = _mm512_set1_epi32(static_cast<int>(from));
    alignas(64) std::uint8_t toBytes[192];
    for (int i = 0; i < 192; ++i)
        toBytes[i] = static_cast<std::uint8_t>(to >> 8 * (i % 3));
    const std::size_t blocks = pixels / 64;
    for (std::size_t b = 0; b < blocks; ++b, p += 192) {
        const __m512i loaded[3] = {_mm512_loadu_si512(p), _mm512_loadu_si512(p + 64), _mm512_loadu_si512(p + 128)};
        __m512i match[4]; // all ones in the dwords of matching pixels
        for (int g = 0; g < 4; ++g)
            match[g] = _mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(spread(loaded, g), fromWords), -1);
        for (int k = 0; k < 3; ++k) {
            const __m512i mask = _mm512_permutex2var_epi8(match[k], table(tables.pack[k]), match[k + 1]);
            // mask ? new : old, bit by bit.
            _mm512_storeu_si512(p + 64 * k,
                                _mm512_ternarylogic_epi32(mask, _mm512_load_si512(toBytes + 64 * k), loaded[k], 0xCA));
        }
    }
    return 64 * blocks;
}

} // namespace

std::size_t gray24(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels)
{
    return available() ? gray24Blocks(src, dst, pixels) : 0;
}

std::size_t gray32(const std::uint8_t* src, std::uint8_t* dst, std::size_t pixels)
{
    return available() ? gray32Blocks(src, dst, pixels) : 0;
}

std::size_t replace24(std::uint8_t* p, std::size_t pixels, std::uint32_t from, std::uint32_t to)
{
    return available() ? replace24Blocks(p, pixels, from, to) : 0;
}

} // namespace orvanta::wide

#else

namespace orvanta::wide {

std::size_t gray24(const std::uint8_t*, std::uint8_t*, std::size_t)
{
    return 0;
}

std::size_t gray32(const std::uint8_t*, std::uint8_t*, std::size_t)
{
    return 0;
}

std::size_t replace24(std::uint8_t*, std::size_t, std::uint32_t, std::uint32_t)
{
    return 0;
}

} // namespace orvanta::wide

#endif
