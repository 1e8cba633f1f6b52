#pragma once

#include <QtGlobal>

// Finding where a JSON value ends without reading it: the stored document's trips are located
// this way at start-up (their points are read later), so the scan looks at many bytes at once.
namespace JsonScan {

// How the bytes are looked at: one by one, 64 at a time with SSE2, or 64 at a time with AVX2
// (with the carry-less multiply and population count that come with it). `fastest` is the widest
// this machine has.
enum class Path {
    bytes,
    sse2,
    avx2
};
bool available(Path path);
Path fastest();

// Past the object or list that opens at `i` of the `n` bytes at `s` (a '{' or '['): to the bracket
// that closes it, over strings and nested values; -1 when it does not end. The same on every path;
// `fastest()` unless told.
qsizetype pastNested(const char* s, qsizetype n, qsizetype i);
qsizetype pastNested(const char* s, qsizetype n, qsizetype i, Path path);

}  // namespace JsonScan
