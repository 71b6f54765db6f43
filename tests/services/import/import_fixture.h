// The desktop of the image browser's tests: the files fixture's image store and plug-in host with
// the real PNG reader registered, the cache in a private $XDG_CACHE_HOME, folders of PNG files made
// on the spot, and the loader run to its end through the idle tasks.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/hdr/hdr_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/misc/misc_format.h"
#include "formats/png/png_format.h"
#include "formats/tiff/tiff_format.h"
#include "gui/windows/idle_tasks.h"
#include "plugins/files/files_fixture.h"
#include "services/import/browser.h"
#include "services/import/import_setup.h"
#include "services/import/thumb_cache.h"
#include "services/import/thumb_loader.h"
#include "support/png_fixture.h"
#include "support/tempdir.h"

class ImportTest : public FilesTest {
 protected:
  ttempdir cache;    // $XDG_CACHE_HOME
  ttempdir folder;   // the browsed folder

  void SetUp() override {
    FilesTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);
    add_static(png_register);
    import_defaults();
    thumbs_folder = thumbs_folder_default();
    thumb_max_width = thumb_max_height = 0;
    browse_current = 0;
    browse_multi = false;
  }
  void TearDown() override {
    stop_thumbnail_loader();
    free_browse_entries();
    FilesTest::TearDown();
  }
  // A PNG of one colour with transparency byte a (255 opaque, as PNG has it).
  void make_png(const std::string& name, uint32_t width, uint32_t height, uint8_t r = 200, uint8_t g = 100,
                uint8_t b = 50, uint8_t a = 255) {
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(width) * height * 4);
    for (uint32_t i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    write_file_bytes(folder.file(name), make_png_rgba(width, height, rgba));
  }
  // Scans the folder and runs the loader's idle task until it is done (at most one call per file
  // and one more: each call takes at least one file).
  void browse_all() {
    scan_browse_folder(folder.path);
    start_thumbnail_loader();
    for (int32_t calls = 0; loader_busy && calls <= browse_count() + 1; ++calls) run_idle_tasks();
    EXPECT_EQ(loader_busy, 0) << "the loader did not finish";
  }
  // The readers of the program that differ in what the browser takes: TIFF (which also writes HDR),
  // the HDR readers and the icon library (which make no thumbnails) and JPEG, with a folder of one
  // file for each (Radiance, PFM, OpenEXR); the icon library's file is a program's first two bytes.
  void add_mixed_readers_and_files() {
    for (auto reg : {tiff_register, hdr_register, misc_register, jpeg_register}) add_static(reg);
    for (const char* name : {"a.tif", "b.tiff", "c.hdr", "e.pfm", "f.jpg", "g.exr"}) write_file_bytes(folder.file(name), "x");
    write_file_bytes(folder.file("d.exe"), "MZ");
  }
  const tbrowseentry& entry(const std::string& name) {
    for (const tbrowseentry& e : browse_entries)
      if (e.name.view() == name) return e;
    static tbrowseentry none;
    ADD_FAILURE() << "no entry " << name;
    return none;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const tbrowseentry& e : browse_entries) out.emplace_back(e.name.view());
    return out;
  }
};
