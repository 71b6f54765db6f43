// The native format's writer state and the steps every chunk writer shares: a write that takes all
// its bytes or stops the save with the write-error text and the failing part's suffix, and the
// progress of pixel rows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/native/gv_format.h"
#include "image/records/images.h"
#include "os/bytes.h"
#include "plugins/sdk/plugin_sdk.h"

struct tgvwriter {
  tpluginapi* api = nullptr;
  int32_t image = 0;
  timagerecord* r = nullptr;
  tgvsink* sink = nullptr;
  int32_t rows_total = 0;
  int32_t rows_done = 0;
  bool failed = false;
};

// The suffix of the write-error text that names a part: " (" id sub ")".
std::string gv_part(std::string_view id, std::string_view sub = "");
// Writes all the bytes or stores the write-error text with the part's suffix and returns false.
bool gv_put(tgvwriter& wr, const void* bytes, int64_t count, std::string_view part);
inline bool gv_put(tgvwriter& wr, const tbytewriter& fields, std::string_view part) {
  return gv_put(wr, fields.out.data(), int64_t(fields.out.size()), part);
}
// A chunk's head: the id and the fixed part's length.
void gv_head(tbytewriter& fields, std::string_view id, uint32_t length);
// A scrambled text in a fixed area of capacity + 1 bytes.
void gv_scrambled(tbytewriter& fields, std::string_view text, size_t capacity);
// Progress before one row is written.
void gv_row_written(tgvwriter& wr);

// The chunks of every layer and of the web objects and notes.
bool gv_write_layer(tgvwriter& wr, int32_t layer);
bool gv_write_web(tgvwriter& wr);
