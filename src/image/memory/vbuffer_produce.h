// Rows of the tiled memory made in place: a writer that produces its bytes piece by piece straight
// into the pages, with no row of its own to copy from (a decoder, for one). Threads as in
// vbuffer.h.
#pragma once
#include <cstdint>

#include "image/memory/vbuffer.h"

// Bytes x1..x2 of row y, each piece written whole by the procedure, as vbuffer_write_row would:
// source = the caller's buffer at done, destination = the page (marked dirty); a line the piece
// covers whole is not given the fill pattern first.
bool vbuffer_produce_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                         const void* buffer, tvbufferspanproc procedure, intptr_t extra);
