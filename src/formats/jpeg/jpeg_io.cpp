// The JPEG codec's error manager, data source and destination over a file or the host's memory
// stream, and the scan monitor.
#include <algorithm>
#include <cstring>

#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"

namespace {

// Connects libjpeg to the program. Codec errors leave by longjmp, compressed bytes pass through a
// fixed buffer to or from a FILE or the host's stream callbacks, and the setup functions at the
// end install all of these callbacks. The callbacks find their wrapper records by casting the
// codec's own pointers, so the codec member has to stay first in tjpegerror, tjpegsource and
// tjpegdestination. The caller must arm error.jump with setjmp before a codec call that can fail,
// and must set api and file itself, as the source and destination setups leave them alone.
[[noreturn]] void jpeg_codec_error(j_common_ptr codec) {
  auto* error = reinterpret_cast<tjpegerror*>(codec->err);
  char text[JMSG_LENGTH_MAX];
  (*codec->err->format_message)(codec, text);
  // The codec says "backing store" where the memory limit was reached.
  sdk_set_error(error->api, codec->err->msg_code == JERR_NO_BACKING_STORE ? jpeg_memory_text : text);
  ++error->errors;
  // libjpeg does not expect error_exit to return, so control goes back to the setjmp in
  // decode_guarded or encode_guarded, and their callers free the codec and the row buffers.
  std::longjmp(error->jump, 1);
}

// Codec warnings are not shown.
void jpeg_codec_quiet(j_common_ptr) {}

// Counts warnings as the standard routine does and notes the one that says the entropy data ended
// early; traces (levels above -1) are dropped at trace level 0.
void jpeg_codec_emit(j_common_ptr codec, int level) {
  if (level >= 0) return;
  ++codec->err->num_warnings;
  if (codec->err->msg_code == JWRN_HIT_MARKER) reinterpret_cast<tjpegerror*>(codec->err)->data_ended = true;
}

// Nothing to prepare: jpeg_source_setup leaves the buffer empty, so the codec's first read calls
// source_fill.
void source_start(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr decoder) {
  auto* s = reinterpret_cast<tjpegsource*>(decoder->src);
  // Stays 0 when there is neither a file nor a stream callback, which then counts as the end of
  // the input.
  int64_t got = 0;
  if (s->file) {
    got = int64_t(std::fread(s->buffer, 1, sizeof s->buffer, s->file));
  } else if (s->api->stream_read) {
    s->api->stream_read(s->buffer, sizeof s->buffer, &got);
  }
  // A file that ends early is refused rather than shown half grey.
  if (got <= 0) ERREXIT(decoder, JERR_INPUT_EOF);
  s->codec.next_input_byte = s->buffer;
  s->codec.bytes_in_buffer = size_t(got);
  return TRUE;
}

// With 100 bytes buffered and a count of 250, the first pass uses up the 100, source_fill loads
// more, and the remaining 150 come from the new data. A count of zero or less does nothing, and a
// skip past the end leaves through source_fill's error.
void source_skip(j_decompress_ptr decoder, long count) {
  auto* s = reinterpret_cast<tjpegsource*>(decoder->src);
  while (count > 0) {
    if (s->codec.bytes_in_buffer == 0) source_fill(decoder);
    const size_t step = std::min(size_t(count), s->codec.bytes_in_buffer);
    s->codec.next_input_byte += step;
    s->codec.bytes_in_buffer -= step;
    count -= long(step);
  }
}

void source_end(j_decompress_ptr) {}

void destination_start(j_compress_ptr encoder) {
  auto* d = reinterpret_cast<tjpegdestination*>(encoder->dest);
  d->codec.next_output_byte = d->buffer;
  d->codec.free_in_buffer = sizeof d->buffer;
}

void destination_put(j_compress_ptr encoder, size_t count) {
  auto* d = reinterpret_cast<tjpegdestination*>(encoder->dest);
  if (d->file) {
    if (std::fwrite(d->buffer, 1, count, d->file) != count) {
      // Set before ERREXIT, which does not come back.
      d->failed = true;
      ERREXIT(encoder, JERR_FILE_WRITE);
    }
  } else if (d->api->stream_write) {
    d->api->stream_write(d->buffer, int64_t(count));
  }
}

// The codec calls this when the buffer is full and expects all of it to be written whatever
// free_in_buffer says, hence the full size here and the subtraction only in destination_end.
boolean destination_empty(j_compress_ptr encoder) {
  auto* d = reinterpret_cast<tjpegdestination*>(encoder->dest);
  destination_put(encoder, sizeof d->buffer);
  destination_start(encoder);
  return TRUE;
}

void destination_end(j_compress_ptr encoder) {
  auto* d = reinterpret_cast<tjpegdestination*>(encoder->dest);
  destination_put(encoder, sizeof d->buffer - d->codec.free_in_buffer);
}

void scan_monitor(j_common_ptr codec) {
  if (!codec->is_decompressor) return;
  auto* decoder = reinterpret_cast<j_decompress_ptr>(codec);
  // A scan number equal to the limit still passes; the first one above it ends the decoding.
  if (decoder->input_scan_number > jpeg_scan_limit) {
    auto* error = reinterpret_cast<tjpegerror*>(codec->err);
    sdk_set_error(error->api, jpeg_scans_text);
    ++error->errors;
    std::longjmp(error->jump, 1);
  }
}

}  // namespace

// Grows with the file: 100,000 bytes give 67,108,864 + 204,800,000 = 271,908,864, and an empty
// file gives 64 MiB. A negative size means unknown, as for streams, and gives 512 MiB. The size is
// capped before the multiplication so that the product cannot overflow, and the 2047 MiB ceiling
// fits a 32-bit long.
long jpeg_memory_limit(int64_t file_size) {
  constexpr int64_t base = 64L << 20, most = 2047L << 20;
  if (file_size < 0) return 512L << 20;
  return long(std::min(most, base + std::min<int64_t>(file_size, most) * 2048));
}

void jpeg_error_setup(tjpegerror& error, tpluginapi* api) {
  // Comes first because it fills in every handler; the assignments below then replace three of
  // them.
  jpeg_std_error(&error.codec);
  error.codec.error_exit = jpeg_codec_error;
  error.codec.output_message = jpeg_codec_quiet;
  error.codec.emit_message = jpeg_codec_emit;
  error.codec.trace_level = 0;
  error.api = api;
  error.errors = 0;
  error.data_ended = false;
}

// Call after jpeg_create_decompress, which clears the decoder's src along with most other fields.
void jpeg_source_setup(j_decompress_ptr decoder, tjpegsource& source) {
  source.codec.init_source = source_start;
  source.codec.fill_input_buffer = source_fill;
  source.codec.skip_input_data = source_skip;
  source.codec.resync_to_restart = jpeg_resync_to_restart;
  source.codec.term_source = source_end;
  source.codec.bytes_in_buffer = 0;
  source.codec.next_input_byte = nullptr;
  decoder->src = &source.codec;
}

void jpeg_destination_setup(j_compress_ptr encoder, tjpegdestination& destination) {
  destination.codec.init_destination = destination_start;
  destination.codec.empty_output_buffer = destination_empty;
  destination.codec.term_destination = destination_end;
  destination.failed = false;
  encoder->dest = &destination.codec;
}

void jpeg_scan_monitor_setup(j_decompress_ptr decoder, jpeg_progress_mgr& monitor) {
  monitor.progress_monitor = scan_monitor;
  decoder->progress = &monitor;
}
