// The desktop of the gallery's tests: the files fixture's image store and plug-in host with the real
// JPEG and PNG formats registered, the gallery's defaults, a source and a destination folder,
// pictures made by ImageMagick, the desktop opener caught, and readers of the written files.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_format.h"
#include "formats/png/png_format.h"
#include "gui/dialogs/batch_log.h"
#include "os/shell.h"
#include "plugins/files/files_fixture.h"
#include "services/gallery/gallery_pages.h"
#include "services/gallery/gallery_run.h"
#include "services/gallery/gallery_settings.h"
#include "support/png_fixture.h"
#include "support/tempdir.h"

inline std::vector<std::vector<std::string>> gallery_spawned;

inline int gallery_fake_spawn(const std::vector<std::string>& argv) {
  gallery_spawned.push_back(argv);
  return 0;
}

// What a test's comment window does when the run asks: the answer, and whether Esc is typed while
// it is open.
struct tgallerycommentscript {
  std::vector<std::string> answers;  // one per call; "" past the end; "\x1b" cancels
  bool type_escape = false;
  std::vector<std::string> asked;    // the names asked for
  std::vector<std::pair<int32_t, int32_t>> sizes;  // the shown image's size
};
inline tgallerycommentscript gallery_comments;

inline bool gallery_test_comment(int32_t image, std::string_view name, string255& comment) {
  tgallerycommentscript& s = gallery_comments;
  s.asked.emplace_back(name);
  if (const timagerecord* r = image_record(image)) s.sizes.push_back({r->width, r->height});
  if (s.type_escape) queue_key(tkeyevent{27, 27, 0, 27});
  const size_t n = s.asked.size() - 1;
  const std::string answer = n < s.answers.size() ? s.answers[n] : "";
  if (answer == "\x1b") return false;
  comment = answer;
  return true;
}

class GalleryTest : public FilesTest {
 protected:
  ttempdir source;
  ttempdir target;
  std::string dest;  // the destination below target (missing until a run makes it)

  void SetUp() override {
    FilesTest::SetUp();
    if (HasFatalFailure()) return;
    add_static(jpeg_register);
    add_static(png_register);
    photo_gallery_defaults();
    dest = target.path + "/Gallery";
    gallery_settings.Source = source.path;
    gallery_settings.Destination = dest;
    gallery_spawned.clear();
    shell_spawn_hook = gallery_fake_spawn;
    gallery_comments = tgallerycommentscript{};
    gallery_comment_hook = gallery_test_comment;
  }
  void TearDown() override {
    gallery_comment_hook = nullptr;
    shell_spawn_hook = nullptr;
    close_batch_log();
    gallery_batch_drop();
    free_gallery_thumbs();
    FilesTest::TearDown();
  }

  static int run(const std::string& command) { return std::system(command.c_str()); }
  static std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char b[4096];
      size_t n;
      while ((n = fread(b, 1, sizeof b, p)) > 0) out.append(b, n);
      pclose(p);
    }
    return out;
  }
  static bool exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // "WxH" of a picture, by ImageMagick.
  static std::string size_of(const std::string& path) { return output_of("identify -format '%wx%h' '" + path + "'"); }
  // Plasma pictures made by ImageMagick with fixed seeds (different for each name).
  void plasma(const std::string& folder, const std::string& name, int width, int height, int seed) {
    ASSERT_EQ(run("convert -seed " + std::to_string(seed) + " -size " + std::to_string(width) + "x" +
                  std::to_string(height) + " plasma:fractal '" + folder + "/" + name + "'"),
              0);
  }
  // The names of the files in a folder, sorted.
  static std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Every file below a folder with its bytes.
  static std::map<std::string, std::string> tree(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      out[e.path().string()] = e.is_regular_file() ? read(e.path().string()) : "<folder>";
    return out;
  }
  static bool log_has(const std::string& part) {
    for (const string255& l : batch_log_lines)
      if (l.view().find(part) != std::string_view::npos) return true;
    return false;
  }
  // The run as the dialog's OK starts it, answering the destination question with the key typed ('y', 'n'; 0: none).
  void apply(int32_t key_answer = 0) {
    if (key_answer) key(key_answer, 0, key_answer);
    apply_photo_gallery();
  }
};
