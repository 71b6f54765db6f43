// The resource libraries' tests stand on a program folder of their own: a temporary folder whose
// "System", user and resource sub-folders the library globals name, and builders of the binary
// library files (animated brushes, patterns, mixers, swatch sets, styles) written field by field.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config/config.h"
#include "os/bytes.h"
#include "os/os_startup.h"
#include "support/tempdir.h"

class ResourceFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_program = program_folder;
    saved_system = system_folder;
    saved_user = user_folder;
    for (int32_t i = 0; i < resource_folder_count; ++i) saved_resources[i] = resource_folders[i];
    program_folder = dir.path;
    system_folder = dir.file("System");
    user_folder = dir.file("User");
    const char* names[resource_folder_count] = {"Brushes", "Gradients", "Images", "Patterns",
                                                "Plugins", "Fonts", "Skins", "Templates"};
    for (int32_t i = 0; i < resource_folder_count; ++i) resource_folders[i] = dir.file(names[i]);
    for (const char* sub : {"System", "User", "Brushes", "Gradients", "Patterns", "Skins", "Templates", "Styles"})
      std::filesystem::create_directories(dir.file(sub));
  }
  void TearDown() override {
    program_folder = saved_program;
    system_folder = saved_system;
    user_folder = saved_user;
    for (int32_t i = 0; i < resource_folder_count; ++i) resource_folders[i] = saved_resources[i];
  }

  // A file of a resource folder (folder_brushes ...).
  std::string in(int32_t folder, const std::string& name) const {
    return std::string(resource_folders[folder].view()) + "/" + name;
  }
  std::string in_system(const std::string& name) const { return dir.file("System/" + name); }

  ttempdir dir;

 private:
  string255 saved_program, saved_system, saved_user, saved_resources[resource_folder_count];
};

inline std::string bytes_of(const tbytewriter& w) { return std::string(w.out.begin(), w.out.end()); }

// An animated brush: the signature, the 84-byte record, then frames x height x width pixels (1 or
// 4 bytes as depth says), each byte of frame f the value f + 1 (so frames can be told apart).
inline std::string gba_file(int32_t width, int32_t height, int32_t frames, uint8_t depth, const std::string& name,
                            int32_t spacing = 5) {
  tbytewriter w;
  w.bytes("Gav32_AnimBrush", 15);
  w.u8(26);
  w.le32(static_cast<uint32_t>(width));
  w.le32(static_cast<uint32_t>(height));
  w.le32(static_cast<uint32_t>(frames));
  w.le32(static_cast<uint32_t>(spacing));
  w.le32(2);
  w.counted_fixed(name, 62);
  w.u8(depth);
  const int64_t bpp = depth == 32 ? 4 : 1;
  for (int32_t f = 0; f < frames; ++f) w.out.insert(w.out.end(), static_cast<size_t>(width * height * bpp), static_cast<uint8_t>(f + 1));
  return bytes_of(w);
}

// A pattern: "GTX" 26, the preview and full sizes, the stored name (its last byte not part of the
// name), the preview (bytes 7) and the pixels (bytes 9).
inline std::string gtx_file(int32_t preview_w, int32_t preview_h, int32_t width, int32_t height, const std::string& stored) {
  tbytewriter w;
  w.bytes("GTX\x1A", 4);
  for (int32_t v : {preview_w, preview_h, width, height}) w.le32(static_cast<uint32_t>(v));
  w.u8(static_cast<uint8_t>(stored.size()));
  w.bytes(stored.data(), stored.size());
  w.out.insert(w.out.end(), static_cast<size_t>(preview_w) * static_cast<size_t>(preview_h) * 3, 7);
  w.out.insert(w.out.end(), static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 9);
  return bytes_of(w);
}

// A colour mixer: "MIX" 0, the sizes, 0, the name, then width x height x 3 bytes of 4.
inline std::string mix_file(int32_t width, int32_t height, const std::string& name) {
  tbytewriter w;
  w.bytes("MIX\0", 4);
  w.le32(static_cast<uint32_t>(width));
  w.le32(static_cast<uint32_t>(height));
  w.le32(0);
  w.counted_fixed(name, 15);
  w.out.insert(w.out.end(), static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 4);
  return bytes_of(w);
}

// A swatch set of entries named "c<n>" with the components n, n + 0.5, n + 0.25.
inline std::string gsw_file(int32_t first, int32_t second, int32_t entries, const std::string& name,
                            int32_t claimed_entries = -1) {
  tbytewriter w;
  w.bytes("GSW>", 4);
  w.le32(static_cast<uint32_t>(first));
  w.le32(static_cast<uint32_t>(second));
  w.le32(static_cast<uint32_t>(claimed_entries < 0 ? entries : claimed_entries));
  w.counted_fixed(name, 239);
  for (int32_t i = 0; i < entries; ++i) {
    w.counted_fixed("c" + std::to_string(i), 31);
    w.lefloat(static_cast<float>(i));
    w.lefloat(static_cast<float>(i) + 0.5f);
    w.lefloat(static_cast<float>(i) + 0.25f);
  }
  return bytes_of(w);
}

struct tstyleeffectspec {
  int32_t kind;
  std::vector<int32_t> settings;
};

// A layer style of the version with a 2 x 3 preview and the effects (enabled).
inline std::string sty_file(uint16_t major, uint16_t minor, const std::vector<tstyleeffectspec>& effects) {
  tbytewriter w;
  w.bytes("GSTY", 4);
  w.le16(major);
  w.le16(minor);
  w.le32(static_cast<uint32_t>(effects.size()));
  w.le32(2);
  w.le32(3);
  w.out.insert(w.out.end(), 2 * 3 * 4, 5);
  for (const tstyleeffectspec& e : effects) {
    w.le32(static_cast<uint32_t>(e.kind));
    w.le32(static_cast<uint32_t>(-1));
    w.le32(static_cast<uint32_t>(e.settings.size()));
    for (int32_t s : e.settings) w.le32(static_cast<uint32_t>(s));
  }
  return bytes_of(w);
}
