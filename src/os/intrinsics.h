// The compilers' vector intrinsics, for the files that switch a wider instruction set on (the
// kernel columns, the TIFF rows), which include this before anything else.
//
// GCC 12's 256- and 512-bit intrinsics start some operands as a self-initialised undefined value,
// which its uninitialized-use warnings report at the intrinsics' own lines once they are inlined into
// our rows: over a thousand lines of them in a build. Only the intrinsics' lines are exempt: the
// pragmas cover these headers, not the code that calls them, whose own reports stay.
#pragma once
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <emmintrin.h>
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
