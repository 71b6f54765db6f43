// What the selection tests share: a selection set from bytes, the selection read back, and
// ImageMagick's convert run on a grey picture (the reference of the morphology and flood fills).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "image/memory/vbuffer.h"
#include "image/records/images.h"
#include "image/records/rows.h"
#include "os/hooks.h"
#include "layers/stack/layers_fixture.h"
#include "support/tempdir.h"

// The image's selection becomes this box with these bytes (rows from the top).
inline void set_selection(int32_t image, int32_t x, int32_t y, int32_t w, int32_t h, const tbytes& bytes) {
  timagerecord& r = image_table[image];
  if (r.selection_mask) vbuffer_free(r.selection_mask);
  ASSERT_TRUE(vbuffer_alloc(r.selection_mask, int64_t{w} * h, w));
  write_plane(r.selection_mask, bytes);
  r.has_selection = -1;
  r.selection_x = x, r.selection_y = y, r.selection_width = w, r.selection_height = h;
}
inline tbytes selection_bytes(int32_t image) { return plane_bytes(image_table[image].selection_mask); }

// A plane file's bytes: the magic, the sides (int32, little-endian), the rows.
inline std::string plane_file_bytes(const std::string& magic, int32_t w, int32_t h, const tbytes& rows) {
  std::string f = magic;
  for (int32_t v : {w, h})
    for (int i = 0; i < 4; ++i) f += char((uint32_t(v) >> (8 * i)) & 255);
  f.append(rows.begin(), rows.end());
  return f;
}

// A binary PGM or PPM picture of width x height samples of channels bytes each.
inline void write_pnm(const std::string& path, int32_t w, int32_t h, int32_t channels, const tbytes& samples) {
  std::ofstream out(path, std::ios::binary);
  out << (channels == 1 ? "P5" : "P6") << "\n" << w << " " << h << "\n255\n";
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
}
// The samples of a binary PNM that convert wrote (its header of three fields skipped).
inline tbytes read_pnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int32_t w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  const int32_t channels = magic == "P5" ? 1 : 3;
  tbytes samples(static_cast<size_t>(w) * h * channels);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
  return samples;
}
// Runs ImageMagick's convert with the arguments between the input and the output picture.
inline void run_convert(const std::string& in, const std::string& arguments, const std::string& out) {
  const std::string command = "convert '" + in + "' " + arguments + " -depth 8 '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}
