#include "model/JsonScan.h"

#include <bit>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define JSON_SCAN_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace JsonScan {
namespace {

// Nearly all the bytes of a stored document are the digits of its points, which change nothing
// here: a wide path finds the quotes, backslashes and brackets of 64 bytes together, and follows
// only the brackets among them that stand outside strings. A block with a backslash is walked
// byte by byte, which follows the escape.
struct Scan {
    int depth = 0;
    bool inString = false, escaped = false;

    // One byte; false once the value has closed.
    bool step(char c)
    {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return false;
        }
        return true;
    }

    // Past the value within [from, to), or -1 when it goes on.
    qsizetype bytes(const char* s, qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i)
            if (!step(s[i]))
                return i + 1;
        return -1;
    }

    // A block of 64 bytes from `at` without a backslash (bit k of each mask is byte at + k), where
    // bit k of `quoted` says whether an odd number of quotes stands at or before byte k: with the
    // state before the block it says which brackets stand outside strings. Past the value, or -1.
    // With `counted`, a block that cannot close the value (fewer closing brackets than the depth)
    // only counts its brackets.
    template <bool counted>
    [[gnu::always_inline]] qsizetype block(std::uint64_t opens, std::uint64_t closes, std::uint64_t quoted,
                                           qsizetype at)
    {
        const std::uint64_t outside = inString ? quoted : ~quoted;
        opens &= outside;
        closes &= outside;
        inString = inString != ((quoted >> 63) != 0);  // the parity of the block's quotes
        if constexpr (counted) {
            const int closing = std::popcount(closes);
            if (depth > closing) {
                depth += std::popcount(opens) - closing;
                return -1;
            }
        }
        for (std::uint64_t hits = opens | closes; hits != 0; hits &= hits - 1) {
            const int k = std::countr_zero(hits);
            if ((opens >> k) & 1u)
                ++depth;
            else if (--depth == 0)
                return at + k + 1;
        }
        return -1;
    }
};

#if defined(__SSE2__)
// '[' and ']' are '{' and '}' without bit 5: with it set, two comparisons find all four.
qsizetype pastNestedSse2(const char* s, qsizetype n, qsizetype i)
{
    Scan scan;
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), open = _mm_set1_epi8('{'),
                  close = _mm_set1_epi8('}'), bit5 = _mm_set1_epi8(0x20);
    for (; i + 64 <= n; i += 64) {
        std::uint64_t quotes = 0, opens = 0, closes = 0, backslashes = 0;
#pragma GCC unroll 4
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + qsizetype(16) * part));
            const __m128i folded = _mm_or_si128(v, bit5);
            const int shift = 16 * part;
            quotes |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)))) << shift;
            opens |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, open)))) << shift;
            closes |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, close)))) << shift;
            backslashes |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash)))) << shift;
        }
        qsizetype end = -1;
        if (scan.escaped || backslashes != 0) {
            end = scan.bytes(s, i, i + 64);
        } else {
            std::uint64_t quoted = quotes;  // the prefix XOR of the quotes
#pragma GCC unroll 6
            for (int shift = 1; shift < 64; shift *= 2)
                quoted ^= quoted << shift;
            end = scan.block<false>(opens, closes, quoted, i);
        }
        if (end > 0)
            return end;
    }
    return scan.bytes(s, i, n);
}
#endif

#if defined(JSON_SCAN_AVX2)
#define JSON_SCAN_AVX2_TARGET __attribute__((target("avx2,pclmul,popcnt")))

JSON_SCAN_AVX2_TARGET inline std::uint64_t equalBits(__m256i low, __m256i high, __m256i c)
{
    return std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, c)))) | std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, c)))) << 32;
}

// The carry-less product with all ones is the prefix XOR in one instruction; most blocks of
// points hold no closing bracket that could end the value, and are only counted.
JSON_SCAN_AVX2_TARGET qsizetype pastNestedAvx2(const char* s, qsizetype n, qsizetype i)
{
    Scan scan;
    const __m256i quote = _mm256_set1_epi8('"'), backslash = _mm256_set1_epi8('\\'), open = _mm256_set1_epi8('{'),
                  close = _mm256_set1_epi8('}'), bit5 = _mm256_set1_epi8(0x20);
    const __m128i ones = _mm_set1_epi8(-1);
    for (; i + 64 <= n; i += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        qsizetype end = -1;
        if (scan.escaped || equalBits(low, high, backslash) != 0) {
            end = scan.bytes(s, i, i + 64);
        } else {
            const __m256i lowFolded = _mm256_or_si256(low, bit5), highFolded = _mm256_or_si256(high, bit5);
            const auto quotes = static_cast<long long>(equalBits(low, high, quote));
            const auto quoted = std::uint64_t(
                _mm_cvtsi128_si64(_mm_clmulepi64_si128(_mm_cvtsi64_si128(quotes), ones, 0)));
            end = scan.block<true>(equalBits(lowFolded, highFolded, open), equalBits(lowFolded, highFolded, close),
                                   quoted, i);
        }
        if (end > 0)
            return end;
    }
    return scan.bytes(s, i, n);
}
#endif

}  // namespace

bool available(Path path)
{
#if defined(__SSE2__)
    constexpr bool sse2 = true;
#else
    constexpr bool sse2 = false;
#endif
    if (path == Path::avx2) {
#if defined(JSON_SCAN_AVX2)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("popcnt");
#else
        return false;
#endif
    }
    return path == Path::bytes || sse2;
}

Path fastest()
{
    static const Path path = available(Path::avx2) ? Path::avx2 : available(Path::sse2) ? Path::sse2
                                                                                        : Path::bytes;
    return path;
}

qsizetype pastNested(const char* s, qsizetype n, qsizetype i, Path path)
{
    switch (available(path) ? path : Path::bytes) {
#if defined(JSON_SCAN_AVX2)
    case Path::avx2:
        return pastNestedAvx2(s, n, i);
#endif
#if defined(__SSE2__)
    case Path::sse2:
        return pastNestedSse2(s, n, i);
#endif
    default:
        return Scan().bytes(s, i, n);
    }
}

qsizetype pastNested(const char* s, qsizetype n, qsizetype i)
{
    return pastNested(s, n, i, fastest());
}

}  // namespace JsonScan
