// The ICC profile of a JPEG file, kept in pieces by APP2 markers: "ICC_PROFILE", a zero byte, the
// piece's sequence number (from 1) and the marker count, then the piece. The pieces join in
// sequence order whatever order the markers come in; a damaged set gives no profile, which is no
// error.
#include <cstring>

#include "formats/jpeg/jpeg_codec.h"
#include "formats/jpeg/jpeg_format.h"

namespace {
constexpr uint32_t icc_head = 14;
}

bool icc_marker_test(const uint8_t* data, uint32_t length, int marker) {
  return marker == JPEG_APP0 + 2 && data && length >= icc_head && std::memcmp(data, "ICC_PROFILE", 12) == 0;
}

void icc_profile_join(const tpluginapi* api, jpeg_decompress_struct* decoder, void*& data, int32_t& length) {
  data = nullptr;
  length = 0;
  struct tslot {
    bool present;
    uint32_t size;
    const JOCTET* piece;
  } slots[256] = {};
  int count = 0;
  for (jpeg_saved_marker_ptr m = decoder->marker_list; m; m = m->next) {
    if (!icc_marker_test(m->data, m->data_length, m->marker)) continue;
    const int number = m->data[12], markers = m->data[13];
    if (count == 0) count = markers;
    if (markers != count || number < 1 || number > count || slots[number].present) return;
    slots[number] = tslot{true, m->data_length - icc_head, m->data + icc_head};
  }
  if (count == 0) return;
  int64_t total = 0;
  for (int n = 1; n <= count; ++n) {
    if (!slots[n].present) return;
    total += slots[n].size;
  }
  if (total == 0 || total > INT32_MAX) return;
  auto* block = static_cast<uint8_t*>(sdk_alloc(api, total));
  if (!block) return;
  int64_t at = 0;
  for (int n = 1; n <= count; ++n) {
    std::memcpy(block + at, slots[n].piece, slots[n].size);
    at += slots[n].size;
  }
  data = block;
  length = int32_t(total);
}
