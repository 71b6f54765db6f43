// The native format as a built-in plug-in: its row of the format table frame, and the gzip
// files it reads through zlib and writes through zlib or, on several threads, gv_gzip.h.
#include <zlib.h>

#include <climits>
#include <string>

#include "formats/frame/format_table.h"
#include "formats/native/gv_format.h"
#include "formats/native/gv_gzip.h"

namespace {

// Registers the .gv format with the plug-in host and runs its read and write commands. Each
// command opens the file the host record names and wraps the handle in a callback, so
// gv_read_stream and gv_write_stream deal in plain bytes, not gzip. Saving picks one of two
// writers by thread count, and both serve the same sink.
constexpr uint32_t gv_flags = ff_read | ff_write | 0x10 | ff_image_maps | 0x40 | ff_notes | ff_rgb | ff_alpha |
                              ff_grayscale | ff_cmyk | ff_lab | ff_profile | ff_16bit;
static_assert(gv_flags == 0x5F973);

std::string path_of(const tpluginapi* api) { return api->folder.str() + "/" + api->file_name.str(); }

int64_t gz_read(void* context, void* destination, int64_t count) {
  // gzread reports its count as an int, so one request stops at INT_MAX; gv_take asks again for
  // the rest.
  const unsigned step = static_cast<unsigned>(std::min<int64_t>(count, INT_MAX));
  return gzread(static_cast<gzFile>(context), destination, step);
}

bool gz_write(void* context, const void* source, int64_t count) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  while (count > 0) {
    const unsigned step = static_cast<unsigned>(std::min<int64_t>(count, INT_MAX));
    if (gzwrite(static_cast<gzFile>(context), bytes, step) != static_cast<int>(step)) return false;
    bytes += step;
    count -= step;
  }
  return true;
}

std::string gv_library() { return std::string("zlib ") + zlibVersion(); }

constexpr tformatrow gv_format_rows[] = {
    {{"Gavro Image", "*.gv", gv_flags, nullptr}, {{pcmd_read, read_gav}, {pcmd_write, write_gav}}}};
constexpr tformatplugin gv_format_table[] = {
    {gv_format_rows, 1, "The native layered image format", "", gv_library, ""}};

}  // namespace

void read_gav(tpluginapi* api) {
  // zlib passes a file without a gzip header through unchanged, so such a file opens here and is
  // left to the magic number check.
  gzFile file = gzopen(path_of(api).c_str(), "r");
  if (!file) {
    sdk_set_error(api, gv_corrupt_text);
    return;
  }
  tgvsource source{file, gz_read};
  gv_read_stream(api, source);
  gzclose(file);
}

void write_gav(tpluginapi* api) {
  // One thread: zlib's own gzip file; more: the same member compressed in blocks side by side.
  const int32_t threads = gv_save_thread_count();
  gzFile single = nullptr;
  tgvgzip* blocks = nullptr;
  if (threads <= 1)
    single = gzopen(path_of(api).c_str(), "w9");
  else
    blocks = gv_gzip_open(path_of(api), threads);
  if (!single && !blocks) {
    sdk_set_error(api, std::string(gv_write_error_text) + " (" + std::to_string(gv_magic) + ")");
    return;
  }
  tgvsink sink = single ? tgvsink{single, gz_write} : tgvsink{blocks, gv_gzip_write};
  const bool written = gv_write_stream(api, sink);
  // Closing comes before the check of written because it also frees the writer, and because
  // buffered data may fail to reach the disk only now. A failed stream has already stored its
  // text.
  const bool closed = single ? gzclose(single) == Z_OK : gv_gzip_close(blocks);
  if (!written) return;
  if (!closed) {
    sdk_set_error(api, gv_close_error_text);
    return;
  }
  if (timagerecord* r = sdk_image(api, api->image)) r->modified = 0;
}

void gv_register(int32_t* count, tpluginitem** items) { format_table_register<gv_format_table>(count, items); }
