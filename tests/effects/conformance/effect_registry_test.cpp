// What the program files of its built-in effect plug-ins, held to the letter: per plug-in, in the
// order of registration, every effect's number, name, group and flags, its About texts and the
// options items it builds on a known picture (kind, label, values, the entries of its lists). The
// plug-ins' tables may be written in any form; what the host and the user see of them does not
// change unless the digests below change with it. On a difference the test names the plug-in and
// writes the whole listing to artifacts/registered_effects.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "effects/frame_plugin_fixture.h"
#include "gui/interaction/popup_menu.h"
#include "support/build_files.h"

namespace {

// One line of every item the options procedure built: kind, label and values; a drop-down's list
// and a text item's text are written out, not their addresses.
std::string registry_options(const tpluginapi& api) {
  std::string out;
  for (int32_t i = 0; api.options && i < api.option_count; ++i) {
    const toptionitem& item = api.options[i];
    out += "  option " + std::to_string(item.kind) + " \"" + item.name.str() + "\"";
    for (int32_t v = 0; v < item.value_count; ++v) {
      const intptr_t value = item.values[v];
      if (item.kind == opt_dropdown && v == 1) {
        const auto* list = reinterpret_cast<const tmenurecord*>(value);
        out += " [";
        for (int32_t k = 0; list && k < list->count; ++k) out += (k ? "|" : "") + list->items[k].caption.str();
        out += "]";
      } else if (item.kind == opt_text256 && v == 0) {
        out += value ? " \"" + reinterpret_cast<const string255*>(value)->str() + "\"" : " nil";
      } else {
        out += " " + std::to_string(value);
      }
    }
    out += "\n";
  }
  return out;
}

std::vector<std::string> registry_about;

// What the effect shows and builds, asked through its item as the runner asks it.
std::string registry_effect(int32_t effect, int32_t image) {
  tplugineffect& e = *plugin_effects[effect];
  char flags[16];
  std::snprintf(flags, sizeof flags, "%#x", e.flags);
  std::string out = std::to_string(e.subfunction) + " \"" + e.name.str() + "\" / \"" + e.category.str() + "\" " +
                    flags + "\n";
  const tpluginitem* item = effect_item(e);
  if (!item) return out + "  no item\n";
  refill_effect_record(e);
  direct_effect_record(e.host, image);
  e.host.about = [](const char* a, const char* b, const char* c, const char* d, const char* f) {
    registry_about = {a, b, c, d, f};
  };
  registry_about.clear();
  item->main(pcmd_about, e.subfunction);
  out += "  about";
  for (const std::string& text : registry_about) out += " \"" + text + "\"";
  out += "\n";
  item->main(pcmd_options, e.subfunction);
  out += registry_options(e.host);
  free_plugin_options(e.host);
  *item->cell = nullptr;
  return out;
}

class EffectRegistry : public PluginTest {};

TEST_F(EffectRegistry, EveryPluginFilesWhatItFiledBefore) {
  // The plug-ins that file effects, in registration order, with their effect count and the MD5 of
  // their listing.
  struct tfiled {
    const char* first;
    int32_t count;
    const char* digest;
  };
  const tfiled expected[] = {
      {"Panning", 8, "e4425b450775980f8fd7486a8ef61be0"},
      {"Blur", 11, "4621865990f14c56b92c395d9b53843a"},
      {"Broken painting", 9, "e2f6d0691051be5c453b49cbb81c289c"},
      {"Lens", 11, "cf468e40ac182398949ce551e48c45ff"},
      {"Lens flare", 1, "3aa10f5f0936d95062664dc03a3c7782"},
      {"Add noise", 12, "4f4f08a30b5c553c77db9e6c8e7ff7ae"},
      {"Chessboard", 11, "5b7737ae171ca3fc68d1c006f0f81d46"},
      {"Stroke alpha channel", 11, "155e91564ea0b105dfae00d184141446"},
      {"Add pattern", 2, "2b95672d8484570064a36e3f07866a0e"},
      {"Black & White", 14, "3441c01ceb0647b2daa9eaa855ccea42"},
      {"Snow", 4, "11b74b2d0fd08528108ea666bd5c0d1f"},
  };
  effects_setup();
  plugin_effect_count = 0;
  for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
  // A picture of two named layers, its pattern and foreground as every run of the program has them.
  const int32_t image = rgb_image(48, 32);
  add_random_layer(image, 2);

  std::string listing;
  size_t k = 0;
  for (auto member : builtin_plugin_order) {
    std::string text, first;
    int32_t count = 0;
    for (int32_t i = 1; i <= plugin_effect_count; ++i)
      if (plugin_effects[i]->registration && plugin_effects[i]->registration == builtin_plugins.*member) {
        if (count++ == 0) first = plugin_effects[i]->name.str();
        text += std::to_string(i) + ": " + registry_effect(i, image);
      }
    if (count == 0) continue;
    listing += text;
    SCOPED_TRACE(first);
    ASSERT_LT(k, std::size(expected)) << "a plug-in more than before";
    EXPECT_EQ(first, expected[k].first);
    EXPECT_EQ(count, expected[k].count);
    EXPECT_EQ(digest(std::vector<uint8_t>(text.begin(), text.end())), expected[k].digest)
        << "its effects, About texts or options differ from before";
    ++k;
  }
  EXPECT_EQ(k, std::size(expected));
  std::ofstream(artifact_path("registered_effects.txt"), std::ios::binary) << listing;
}

}  // namespace
