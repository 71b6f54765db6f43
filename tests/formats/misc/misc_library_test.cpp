// Icon libraries: DLLs made by binutils' windres and ld, PE32+ and PE32, give one layer per icon
// image that wrestool lists, in its order, with the pixels icotool extracts from the group icons
// wrestool takes out; a library without icons and files that are no PE image are refused with
// their messages and no layer.
#include <gtest/gtest.h>

#include "formats/misc/misc_fixture.h"

namespace {

class MiscLibraries : public MiscCase {
 protected:
  void SetUp() override {
    MiscCase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("icotool") && have_tool("wrestool")) << "icoutils is not installed";
    ASSERT_TRUE(have_tool("x86_64-w64-mingw32-windres") && have_tool("i686-w64-mingw32-ld"))
        << "binutils-mingw-w64 is not installed";
    use(misc_item_library);
  }
  // The DLL of the resource script, made for the architecture's prefix.
  void library(const std::string& name, const std::string& prefix, const std::string& script) {
    write_file_bytes(path(name + ".rc"), script);
    const std::string rc = quoted(path(name + ".rc")), object = quoted(path(name + ".o"));
    const tcommandresult made = run_command("cd " + quoted(path(".")) + " && " + prefix + "-windres --preprocessor=cpp -i " +
                                            rc + " -o " + object + " && " + prefix + "-ld --dll -e 0 -o " +
                                            quoted(path(name)) + " " + object + " 2>&1");
    ASSERT_TRUE(made.ok) << made.out;
  }
  // The pictures of the group icon's images, as icotool extracts them from what wrestool takes out.
  std::vector<std::vector<uint8_t>> group(const std::string& library, const std::string& name) {
    const std::string ico = path(library + "_" + name + ".ico");
    run_command("wrestool -x -t 14 -n " + name + " -o " + quoted(ico) + " " + quoted(path(library)));
    const std::string folder = ico + ".x";
    run_command("rm -rf " + quoted(folder) + " && mkdir " + quoted(folder) + " && icotool -x -o " + quoted(folder) +
                " " + quoted(ico));
    std::vector<std::vector<uint8_t>> out;
    for (int32_t i = 1;; ++i) {
      const std::string file = run_command("ls " + quoted(folder) + "/*_" + std::to_string(i) + "_*.png 2>/dev/null").out;
      if (file.empty()) break;
      out.push_back(visible(magick_rgba(file.substr(0, file.find('\n')))));
    }
    return out;
  }
  std::vector<uint8_t> corner(int32_t image, int32_t layer, int32_t w, int32_t h) {
    const std::vector<uint8_t> all = layer_rgba(image, layer);
    std::vector<uint8_t> out;
    const int32_t width = image_table[image].width;
    for (int32_t y = 0; y < h; ++y)
      out.insert(out.end(), all.begin() + (size_t(y) * width) * 4, all.begin() + (size_t(y) * width + w) * 4);
    return visible(out);
  }
};

TEST_F(MiscLibraries, EveryIconImageOfTheLibraryIsALayerInResourceOrder) {
  shell("convert -size 16x16 xc:none -fill '#10a040' -draw 'rectangle 2,2 13,6' -fill '#8020c0' "
        "-draw 'rectangle 2,8 13,13' {}", {"few16.png"});
  shell("convert -size 32x32 gradient:'#ff000020-#00ff00f0' -depth 8 {}", {"alpha32.png"});
  shell("convert -size 48x48 xc:'#2040e0' -fill '#f0d020' -draw 'circle 24,24 24,8' {}", {"two48.png"});
  shell("convert -size 256x256 gradient:'#203040-#f0e0d0' -depth 8 {}", {"big.png"});
  shell("icotool -c -b 32 -o {} {} {}", {"g1.ico", "few16.png", "alpha32.png"});
  shell("icotool -c -b 8 -o {} {} {}", {"g2.ico", "two48.png", "few16.png"});
  shell("icotool -c -b 4 -o {} {}", {"g3.ico", "few16.png"});
  shell("icotool -c -o {} -r {}", {"g4.ico", "big.png"});
  // Group names given as numbers and as a text, listed out of order.
  const std::string script = "7 ICON \"g1.ico\"\nAPP ICON \"g2.ico\"\n3 ICON \"g3.ico\"\n5 ICON \"g4.ico\"\n";
  struct tsize {
    int32_t w, h;
  };
  const tsize sizes[] = {{16, 16}, {32, 32}, {48, 48}, {16, 16}, {16, 16}, {256, 256}};
  for (const char* prefix : {"x86_64-w64-mingw32", "i686-w64-mingw32"}) {
    SCOPED_TRACE(prefix);
    const std::string name = std::string(prefix).substr(0, 4) + ".dll";
    library(name, prefix, script);
    const std::string listed = run_command("wrestool -l -t 3 " + quoted(path(name))).out;
    int32_t entries = 0;
    for (char c : listed) entries += c == '\n';
    ASSERT_EQ(entries, 6) << listed;
    const int32_t image = read(name);
    ASSERT_NE(image, 0) << error();
    const timagerecord& r = image_table[image];
    EXPECT_EQ(r.layer_count, entries);
    EXPECT_EQ(r.width, 256);
    EXPECT_EQ(r.height, 256);
    EXPECT_NE(r.animation, 0);
    EXPECT_EQ(r.current_layer, 1);
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* g : {"7", "APP", "3", "5"})
      for (auto& p : group(name, g)) pictures.push_back(p);
    ASSERT_EQ(pictures.size(), 6u);
    for (int32_t n = 1; n <= 6; ++n)
      EXPECT_EQ(corner(image, n, sizes[n - 1].w, sizes[n - 1].h), pictures[size_t(n - 1)]) << "icon " << n;
  }
}

TEST_F(MiscLibraries, LibrariesWithoutIconsAndOtherFilesAreRefused) {
  library("none.dll", "x86_64-w64-mingw32", "STRINGTABLE\nBEGIN\n  1, \"no icons here\"\nEND\n");
  // A 16-bit library: a DOS header leading to an "NE" header.
  std::string ne(128, '\0');
  ne[0] = 'M', ne[1] = 'Z', ne[0x3C] = 64, ne[64] = 'N', ne[65] = 'E';
  write_file_bytes(path("old.icl"), ne);
  write_file_bytes(path("text.dll"), "This is not a program at all.");
  struct tcase {
    const char* name;
    const char* text;
  };
  const tcase cases[] = {{"none.dll", library_empty_text}, {"old.icl", library_load_text},
                         {"text.dll", library_load_text}, {"missing.dll", library_load_text}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t image = find_free_image();
    prepare_image_slot(image);
    run(pcmd_read, image, c.name);
    EXPECT_FALSE(api.ok);
    EXPECT_EQ(error(), c.text);
    EXPECT_EQ(image_table[image].layer_count, 0) << "nothing is added";
    EXPECT_FALSE(image_table[image].in_use);
    release_image_slot(image);
  }
}

}  // namespace
