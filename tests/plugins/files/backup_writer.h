// Backup files in the layout the crash recovery reads, written by the tests themselves (nothing in
// the program writes them): a 512-byte image record, 512-byte layer records, the selection rows,
// then each layer's pixel rows (4 bytes a pixel) and mask rows. Pixels, masks and selection bytes
// come from test_byte, so a restore can be compared byte for byte; the pointer and handle fields
// carry values of a run long gone.
#pragma once
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_fixture.h"
#include "os/bytes.h"
#include "plugins/files/backups.h"

struct tbkplayer {
  int32_t x = 0, y = 0, width = 8, height = 6;
  bool mask = false;
  int32_t kind = 1;
  std::string name = "Layer";
};

// What the writer of a backup puts where; the defaults make a valid file.
struct tbkpfile {
  int32_t width = 8, height = 6;
  int32_t model = 1, channels = 4, depth = 1, bytes_per_pixel = 4;
  std::vector<tbkplayer> layers = {tbkplayer{}};
  int32_t layer_count = INT32_MIN;  // INT32_MIN: the number of layers
  bool selection = false;
  int32_t sel_width = 0, sel_height = 0, sel_x = 0, sel_y = 0;
  int32_t current = 1, target = 0, channel = 0, view_tab = 1;
  std::string name = "crashed.gv";
  bool stale_pointers = true;  // pointers and counts of the run that wrote the file
  bool planes = true;          // false: the records alone, as a file cut after them
};

inline int64_t pixel_seed(int32_t layer) { return 100 + layer; }

inline std::string backup_bytes(const tbkpfile& f) {
  std::vector<uint8_t> head(backup_record_size, 0);
  auto put = [&](std::vector<uint8_t>& rec, size_t at, int32_t v) { put_le32(&rec[at], uint32_t(v)); };
  auto put_float = [&](std::vector<uint8_t>& rec, size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put_le32(&rec[at], bits);
  };
  head[0] = uint8_t(f.name.size());
  std::memcpy(&head[1], f.name.data(), f.name.size());
  put_float(head, 96, 300.0f);
  put_float(head, 100, 150.0f);
  put(head, 108, f.width);
  put(head, 112, f.height);
  put(head, 120, f.sel_width);
  put(head, 124, f.sel_height);
  put(head, 128, f.sel_x);
  put(head, 132, f.sel_y);
  put(head, 152, f.layer_count == INT32_MIN ? int32_t(f.layers.size()) : f.layer_count);
  put(head, 156, f.current);
  put(head, 200, f.view_tab);
  for (int32_t c = 0; c < 4; ++c) put(head, 272 + 4 * size_t(c), -1);
  put(head, 288, f.channel);
  put(head, 292, f.target);
  put(head, 296, f.model);
  put(head, 300, -1);
  put(head, 304, f.selection ? -1 : 0);
  put(head, 312, f.channels);
  put(head, 316, f.depth);
  put(head, 320, f.bytes_per_pixel);
  put_float(head, 392, 1.0f);
  if (f.stale_pointers)
    for (size_t at : {size_t(160), size_t(164), size_t(168), size_t(220), size_t(224), size_t(228), size_t(232),
                      size_t(236), size_t(240), size_t(260), size_t(332), size_t(336), size_t(368), size_t(372),
                      size_t(376), size_t(380), size_t(384), size_t(400), size_t(404), size_t(408), size_t(420),
                      size_t(508)})
      put(head, at, int32_t(0xDEADBEEF));
  std::string out(head.begin(), head.end());
  for (const tbkplayer& l : f.layers) {
    std::vector<uint8_t> rec(backup_record_size, 0);
    rec[0] = uint8_t(l.name.size());
    std::memcpy(&rec[1], l.name.data(), l.name.size());
    put(rec, 256, l.x);
    put(rec, 260, l.y);
    put(rec, 264, l.width);
    put(rec, 268, l.height);
    put(rec, 288, int32_t(0xDEADBEEF));
    put(rec, 296, int32_t(0xDEADBEEF));
    put(rec, 300, 51);
    put(rec, 304, 3);
    put(rec, 308, l.kind);
    put(rec, 340, l.mask ? -1 : 0);
    put(rec, 344, -1);
    put(rec, 348, -1);
    out.append(rec.begin(), rec.end());
  }
  if (!f.planes) return out;
  if (f.selection)
    for (int32_t y = 0; y < f.sel_height; ++y)
      for (int32_t x = 0; x < f.sel_width; ++x) out += char(test_byte(7, y, x));
  for (size_t i = 0; i < f.layers.size(); ++i) {
    const tbkplayer& l = f.layers[i];
    if (l.width < 1) continue;
    for (int32_t y = 0; y < l.height; ++y)
      for (int64_t x = 0; x < int64_t(l.width) * 4; ++x) out += char(test_byte(uint32_t(pixel_seed(int32_t(i))), y, x));
    if (l.mask)
      for (int32_t y = 0; y < l.height; ++y)
        for (int32_t x = 0; x < l.width; ++x) out += char(test_byte(200 + uint32_t(i), y, x));
  }
  return out;
}

