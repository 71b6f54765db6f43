// Registration of the built-in plug-ins (through stand-ins that return their descriptors): the
// format table sorted by name with ids kept, the supported extensions, the effects, the web output
// types with their options, the brush-effect and blend-mode kinds, skipped kinds and full tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/dialogs/file_list.h"
#include "gui/interaction/popup_menu.h"
#include "app/run/main_loop_hooks.h"
#include "plugins/host/builtin_stubs.h"
#include "plugins/host/host_fixture.h"

namespace {

// The supported extensions the 39 built-in formats give: every readable format's extensions, each
// with its dot and a ';', in registration order.
std::string expected_extensions() {
  std::string list;
  for (const tstubformat& f : stub_formats) {
    // Formats that can only be written are left out, as the selector's list is about opening
    // files.
    if (!(f.flags & ff_read)) continue;
    // Dropping the '*' keeps the first dot, and each comma then becomes ";.": "*.jpg,jpe,jpeg"
    // turns into ".jpg;.jpe;.jpeg;".
    std::string ext = std::string(f.extensions).substr(1);
    for (char c : ext) list += c == ',' ? std::string(";.") : std::string(1, c);
    list += ';';
  }
  return list;
}

class RegistryTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    install_builtin_stubs();
    register_plugins();
  }
};

TEST_F(RegistryTest, FormatsAreSortedByNameAndKeepTheirIds) {
  ASSERT_EQ(plugin_format_count, 39);
  EXPECT_EQ(plugin_formats[1]->name, "Adobe Photoshop");
  // Entries run from 1 to the count, so comparing neighbours stops one short of the end.
  for (int32_t i = 1; i < plugin_format_count; ++i)
    EXPECT_LE(plugin_formats[i]->name.view(), plugin_formats[i + 1]->name.view()) << i;
  // Ids number the formats in registration order, while the lookup returns the place in the sorted
  // table, or 0 when there is none. JPEG is "f1" although Adobe Photoshop stands first.
  const int32_t jpeg = find_format_by_id("f1");
  ASSERT_NE(jpeg, 0);
  EXPECT_EQ(plugin_formats[jpeg]->name, "JPEG");
  EXPECT_EQ(plugin_formats[jpeg]->extensions, "*.jpg,jpe,jpeg");
  EXPECT_EQ(plugin_formats[jpeg]->item, 1);
  const int32_t psd = find_format_by_id("f16");
  ASSERT_NE(psd, 0);
  EXPECT_EQ(plugin_formats[psd]->name, "Adobe Photoshop");
  const int32_t exr = find_format_by_id("f38");
  ASSERT_NE(exr, 0);
  EXPECT_EQ(plugin_formats[exr]->name, "ILM OpenEXR");
  EXPECT_EQ(plugin_formats[exr]->item, 4) << "the fourth item of its plug-in";
  EXPECT_EQ(plugin_formats[exr]->flags, ff_read | ff_write | ff_save_options | ff_no_thumbnails | ff_hdr);
  EXPECT_EQ(plugin_formats[exr]->import_only, 0);
  EXPECT_EQ(find_format_by_id("f40"), 0);
  // An effect's id must not match in the format table.
  EXPECT_EQ(find_format_by_id("e1"), 0);
}

TEST_F(RegistryTest, SupportedExtensionsListEveryReadableFormatWhole) {
  EXPECT_EQ(image_extension_list, expected_extensions());
  EXPECT_EQ(image_extension_list.size(), 437u) << "never cut at 255 characters";
  // The list follows registration order, not the sorted table, which would start with Adobe
  // Photoshop.
  EXPECT_EQ(image_extension_list.rfind(".jpg;.jpe;.jpeg;.png;.gif;", 0), 0u);
  EXPECT_NE(image_extension_list.find(".tga;.vda;.icb;.vst;"), std::string::npos);
  // Only the start of an extension gets a dot, so one with a dot inside stays whole.
  EXPECT_NE(image_extension_list.find(".pbm;.pbm.gz;"), std::string::npos);
  EXPECT_EQ(image_extension_list.find(".htm;"), std::string::npos) << "write-only formats add nothing";
  EXPECT_TRUE(is_image_file_name("photo.nrw"));
}

TEST_F(RegistryTest, EffectsKeepRegistrationOrder) {
  ASSERT_EQ(plugin_effect_count, 94);
  EXPECT_EQ(plugin_effects[1]->name, "Panning");
  EXPECT_EQ(plugin_effects[1]->category, "Animation");
  // The stored id carries an '@' that the lookup's argument leaves out.
  EXPECT_EQ(plugin_effects[1]->id, "@e1");
  EXPECT_EQ(plugin_effects[94]->name, "Animated snow");
  EXPECT_EQ(plugin_effects[94]->category, "Animation");
  const int32_t nova = find_effect_by_id("e62");
  // Effects are not sorted, so the number in the id is also the index.
  ASSERT_EQ(nova, 62);
  EXPECT_EQ(plugin_effects[nova]->name, "Super Nova");
  EXPECT_EQ(plugin_effects[nova]->category, "Lighting effects");
  EXPECT_EQ(plugin_effects[nova]->subfunction, 10);
  EXPECT_EQ(plugin_effects[nova]->running, 0);
}

// The expected fields of one web output type, with the labels of its options in order; -1 stands
// for a set flag.
struct twebcase {
  const char* name;
  int32_t bits;
  int32_t transparency;
  int32_t quality;
  std::vector<std::string> options;
};

TEST_F(RegistryTest, WebFormatsComeFromWebFormatsWithAShortName) {
  build_web_formats();
  // One format may give several entries: PNG appears once with 8 bits and once with 24.
  const std::vector<twebcase> expected = {
      {"GIF", 8, -1, 0, {}},
      {"JPEG", 24, 0, -1, {"Quality"}},
      {"PNG 8-bit", 8, -1, 0, {"Interlaced", "Compression"}},
      {"PNG 24-bit", 24, -1, 0, {"Interlaced", "Compression"}},
      {"WAP Bitmap", 1, 0, 0, {"Threshold"}},
  };
  ASSERT_EQ(web_format_count, int32_t(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const twebformatrecord& entry = web_formats[i];
    const twebcase& want = expected[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(entry.name, want.name);
    EXPECT_EQ(entry.bits, want.bits);
    EXPECT_EQ(entry.transparency, want.transparency);
    EXPECT_EQ(entry.quality, want.quality);
    ASSERT_EQ(entry.option_count, int32_t(want.options.size()));
    for (size_t k = 0; k < want.options.size(); ++k) EXPECT_EQ(entry.options[k].name, want.options[k]);
    // The entry refers to its format by its place in the sorted table.
    EXPECT_TRUE(plugin_formats[entry.format]->flags & ff_web);
  }
  EXPECT_NE(web_formats[2].options, web_formats[3].options) << "each entry owns its copy";
  EXPECT_EQ(web_formats[1].options[0].values[0], 75);
  // Three calls of command 130 serve five entries: GIF is not asked and has no options, and PNG is
  // asked once for both of its entries.
  EXPECT_EQ(stub_calls, (std::vector<std::string>{"0 1 130", "1 1 130", "16 1 130"}));
  build_web_formats();
  EXPECT_EQ(web_format_count, 5) << "built anew, not appended";
}

TEST_F(RegistryTest, AWebFormatWithoutAShortNameIsLeftOut) {
  // The name is cleared after registration and before the build, which is when it is read.
  plugin_formats[find_format_by_id("f3")]->short_name.clear();  // GIF
  build_web_formats();
  ASSERT_EQ(web_format_count, 4);
  EXPECT_EQ(web_formats[0].name, "JPEG");
}

// Unknown kinds are skipped, 'P' items join the brush effects after a separator, 'R' items the
// external blend modes (listed under "External" in the blend-mode list), 'S' items are import-only.
TEST_F(HostTest, EveryKindGoesToItsTable) {
  // These are static because the registration lambda cannot capture and hands out a pointer to
  // them.
  static tpluginitem items[6];
  // Neither 42 nor 0 is a kind the host files, so "Strange" and "Nothing" must turn up in no
  // table.
  static const int32_t kinds[] = {pk_brush, 42, pk_blendmode, pk_import, pk_brush, 0};
  static const char* names[] = {"Smudge", "Strange", "Glow", "Scanner", "Blend", "Nothing"};
  for (int32_t i = 0; i < 6; ++i) {
    items[i] = tpluginitem{};
    items[i].kind = kinds[i];
    items[i].name = names[i];
    items[i].extensions = "*.scn";
    items[i].flags = ff_read | 0x8;
    items[i].item = i + 1;
  }
  // Emptying the set leaves the one procedure assigned next as the only source of items.
  builtin_plugins = tbuiltinplugins{};
  builtin_plugins.weather = [](int32_t* count, tpluginitem** out) {
    *count = 6;
    *out = items;
  };
  tmenurecord* list = nullptr;
  new_menu();
  add_menu_item("Normal", 0);
  list = get_current_menu();
  // The list must be known before registration, which appends the external modes to it.
  blendmode_list_ptr = list;
  brushfx_count = 30;  // the built-in kinds

  register_plugins();
  // Two brush effects and their separator follow the 30 built-in kinds: 30 + 1 + 2 = 33.
  ASSERT_EQ(brushfx_count, 33);
  EXPECT_EQ(brushfx_table[31]->name, "&");
  EXPECT_EQ(brushfx_table[32]->name, "Blend") << "sorted by name";
  EXPECT_EQ(brushfx_table[33]->name, "Smudge");
  // The item number moves with its entry: "Smudge" was registered first but sorts last.
  EXPECT_EQ(brushfx_table[33]->item, 1);
  ASSERT_EQ(blend_plugin_count, 1);
  EXPECT_EQ(blend_plugins[1]->name, "Glow");
  ASSERT_EQ(plugin_format_count, 1);
  EXPECT_EQ(plugin_formats[1]->name, "Scanner");
  EXPECT_EQ(plugin_formats[1]->import_only, -1);
  EXPECT_TRUE(image_extension_list.empty()) << "import-only formats are not offered by the selector";
  EXPECT_EQ(plugin_effect_count, 0);
  ASSERT_EQ(list->count, 3);
  EXPECT_EQ(list->items[1].caption, "External");
  EXPECT_EQ(list->items[1].flags & mi_separator, mi_separator);
  EXPECT_EQ(list->items[2].caption, "Glow");
  // The global is cleared before the menu is freed, so it never points at released memory.
  blendmode_list_ptr = nullptr;
  free_menu(list);
}

TEST_F(HostTest, FullTablesDropFurtherItems) {
  static tpluginitem items[70];
  for (int32_t i = 0; i < 70; ++i) {
    items[i] = tpluginitem{};
    items[i].kind = pk_format;
    // Numbers from 100 to 169 all have three digits, so sorting them as text keeps their order.
    // The table takes the first 64 items, and the last one kept is 100 + 63 = 163.
    items[i].name = "Format " + std::to_string(100 + i);
    items[i].extensions = "*.f" + std::to_string(i);
    items[i].item = i + 1;
  }
  builtin_plugins = tbuiltinplugins{};
  builtin_plugins.jpeg = [](int32_t* count, tpluginitem** out) {
    *count = 70;
    *out = items;
  };
  register_plugins();
  EXPECT_EQ(plugin_format_count, max_plugin_formats);
  EXPECT_EQ(plugin_formats[64]->name, "Format 163");
}

}  // namespace
