// The native format's gzip file written on several threads: one gzip member (deflate at level 9,
// what zlib's own gzip files write and every gzip reader reads), compressed in blocks of about 1 MB
// of the stream side by side. Each block is deflated alone with the 32 KB of the stream before it as
// its dictionary and ends with a sync flush (the last with the stream's end), so the blocks join
// into one deflate stream; their checksums join into the member's one CRC. The file grows in the
// blocks' order on the writing thread, so the stream's bytes are the single-thread writer's.
#pragma once
#include <cstdint>
#include <string>

// Threads a native save compresses on: 0 (default) every processor, 1 one stream through zlib's
// own gzip file as ever (the reference), n at most n.
extern int32_t gv_save_threads;
// The threads that gv_save_threads comes to on this processor (at least 1).
int32_t gv_save_thread_count();

struct tgvgzip;
// Creates the file and writes the member's header; nil when the file cannot be made or written.
tgvgzip* gv_gzip_open(const std::string& path, int32_t threads);
// A sink's write: takes all count bytes; false once writing the file failed.
bool gv_gzip_write(void* context, const void* source, int64_t count);
// Compresses what is left, writes the member's end and closes the file; false when any of it (or
// an earlier write) failed. Frees the writer either way.
bool gv_gzip_close(tgvgzip* file);
