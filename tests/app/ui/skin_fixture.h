// Shared set-up of the skin loader's tests: a 640 x 480 x 32 software surface as the screen (SDL's
// dummy video underneath), the Skins folder pointed at a temporary folder, and writers of small
// fixture skins and BMP files of every kind the loader meets.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/ui/skin.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/windows/window_table.h"
#include "os/bytes.h"
#include "os/event_pump.h"
#include "support/desktop_fixture.h"
#include "support/tempdir.h"

struct tfixturergb {
  uint8_t r, g, b;
};

// A BMP file: header fields as given, then the rows bottom-up padded to 4 bytes. An 8-bit file
// gets a 256-entry palette where entry i is (i, 255 - i, i / 2).
inline std::string bmp_bytes(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                             const std::function<tfixturergb(int32_t, int32_t)>& color) {
  const uint32_t palette = bits == 8 ? 1024 : 0;
  const uint32_t stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
  std::string out(54 + palette + stride * static_cast<uint32_t>(height), '\0');
  auto* b = reinterpret_cast<uint8_t*>(out.data());
  b[0] = 'B';
  b[1] = 'M';
  put_le32(b + 2, static_cast<uint32_t>(out.size()));
  put_le32(b + 10, 54 + palette);
  put_le32(b + 14, 40);
  put_le32(b + 18, static_cast<uint32_t>(width));
  put_le32(b + 22, static_cast<uint32_t>(height));
  put_le16(b + 26, 1);
  put_le16(b + 28, bits);
  put_le32(b + 30, compression);
  for (uint32_t i = 0; i < palette / 4; ++i) {
    b[54 + i * 4] = static_cast<uint8_t>(i / 2);    // blue
    b[54 + i * 4 + 1] = static_cast<uint8_t>(255 - i);
    b[54 + i * 4 + 2] = static_cast<uint8_t>(i);    // red
  }
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = b + 54 + palette + static_cast<uint32_t>(height - 1 - y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      const tfixturergb c = color(x, y);
      if (bits == 24) {
        row[x * 3] = c.b;
        row[x * 3 + 1] = c.g;
        row[x * 3 + 2] = c.r;
      } else if (bits == 8) {
        row[x] = c.r;  // the palette index
      } else if (bits == 16) {
        put_le16(row + x * 2, static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)));
      }
    }
  }
  return out;
}

// A 24-bit picture of one colour.
inline std::string plain_bmp(int32_t width, int32_t height, tfixturergb c) {
  return bmp_bytes(width, height, 24, 0, [c](int32_t, int32_t) { return c; });
}

class SkinScreen : public SoftwareDesktop {
 protected:
  void SetUp() override {
    SoftwareDesktop::SetUp();
    if (HasFatalFailure()) return;
    resource_folders[folder_skins] = skins.path;
    active_skin = "Fixture";
    skin_tint = 0;
  }
  void TearDown() override {
    free_skin_pictures();
    SoftwareDesktop::TearDown();
  }

  // Writes Skins/<name>/skin.ini with the lines given (each ends with CR LF).
  std::string write_skin(const std::string& ini, const std::string& name = "Fixture") {
    const std::string folder = skins.file(name);
    ::mkdir(folder.c_str(), 0755);
    write_file_bytes(folder + "/skin.ini", ini);
    return folder;
  }
  void write_picture(const std::string& file, const std::string& bytes,
                     const std::string& name = "Fixture") {
    ::mkdir(skins.file(name).c_str(), 0755);
    write_file_bytes(skins.file(name) + "/" + file, bytes);
  }

  static int32_t pixel_of(const timagebuffer* p, int32_t x, int32_t y) {
    int32_t v = 0;
    std::memcpy(&v, p->pixels() + (static_cast<size_t>(y) * p->width + x) * 4, 4);
    return v;
  }

  ttempdir skins;
};
