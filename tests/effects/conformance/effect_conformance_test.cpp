// One check of every effect the program files, read from the plug-in registry as the effect unit's
// set-up fills it (so a new effect is covered without a line here): each runs at its defaults on
// pictures of 1 x 1, 1 x 300, 300 x 1 and 64 x 64 pixels, in 8-bit RGB and in every other layout
// its flags offer, without a crash, gives back every block and buffer it took, gives the same bytes
// twice from one random seed, and leaves the pixels outside the rectangle it was given as they
// were, except the effects that by definition write beyond it or add a layer (the table below).
// What each effect computes is the business of its own tests.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "app/config/settings_app.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_records.h"
#include "effects/frame/row_bands.h"
#include "effects/frame_plugin_fixture.h"

namespace {

// ---- The effects as the program files them ----

// Every effect of every built-in plug-in, in the program's order of registration.
void conform_register_effects() {
  effects_setup();
  plugin_effect_count = 0;
  for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
}

// A built-in plug-in that files effects, named after its first effect's group, with its effects'
// numbers in the effect table. One test case covers one plug-in, so that the cases stay few.
struct tconformplugin {
  std::string name;
  std::vector<int32_t> effects;
};

const std::vector<tconformplugin>& registered_plugins() {
  static const std::vector<tconformplugin> plugins = [] {
    conform_register_effects();
    std::vector<tconformplugin> out;
    for (auto member : builtin_plugin_order) {
      tconformplugin plugin;
      for (int32_t i = 1; i <= plugin_effect_count; ++i)
        if (plugin_effects[i]->registration && plugin_effects[i]->registration == builtin_plugins.*member)
          plugin.effects.push_back(i);
      if (plugin.effects.empty()) continue;
      for (char c : plugin_effects[plugin.effects[0]]->category.str())
        plugin.name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      for (const tconformplugin& other : out)
        if (other.name == plugin.name) plugin.name += "_" + std::to_string(out.size());
      out.push_back(plugin);
    }
    plugin_effect_count = 0;
    return out;
  }();
  return plugins;
}

// ---- What an effect may write beyond its rectangle ----

// Effects that by definition write pixels outside the rectangle they are given (the host clips
// such writes to the layer and the selection), or add a layer, with the reason.
struct teffectexception {
  const char* name;
  const char* reason;
};
const teffectexception whole_layer_effects[] = {
    {"Diagonal blur", "each row's passes sweep the image's whole width"},
    // The artistic plug-in's marks: rows of marks above and below the rectangle are written back.
    {"Broken painting", "its dabs reach rows above and below the rectangle"},
    {"Chalk", "its dabs reach rows above and below the rectangle"},
    {"Halftone pixelate", "its dots reach rows above and below the rectangle"},
    {"Sponge", "its dabs reach rows above and below the rectangle"},
    {"Paintbrush", "its strokes reach rows above and below the rectangle"},
    {"Graphic pen", "its strokes reach rows above and below the rectangle"},
    {"Water painting", "its dabs reach beyond the rectangle; its second pass writes the row below and the column right"},
    {"Toxic rain", "drips run below the rectangle as far as their length"},
    {"Shingle", "the last tile row and column and their shading lie outside the rectangle"},
    {"Wind", "streak pixels left of the rectangle are written"},
    {"Mosaic tiles", "the tiles run past the rectangle's right and bottom edges and their bevel is not clipped to it"},
    {"Tiles", "each tile is moved by up to its movement in either direction"},
    {"Gradient pixelate", "its blocks are not clipped to the rectangle"},
    {"Rain", "streaks run one row down and one column aside per pixel, past the rectangle"},
    {"Animated snow", "flakes are discs around points of the rectangle, drawn whole"},
    {"Reconstruct background", "it adds a layer holding its result"},
};

const char* writes_whole_layer(const std::string& name) {
  for (const teffectexception& e : whole_layer_effects)
    if (name == e.name) return e.reason;
  return nullptr;
}

// ---- The runs ----

// The plug-in frame an effect's item belongs to: its cell is the frame's slot of its number. Nil
// for a plug-in not on the effect frame.
tpluginframe* frame_of(const tpluginitem& item) {
  if (!item.cell || item.item < 1 || item.item > max_frame_items) return nullptr;
  char* slots = reinterpret_cast<char*>(item.cell - item.item);
  auto* frame = reinterpret_cast<tpluginframe*>(slots - offsetof(tpluginframe, slots));
  return &frame->items[item.item - 1] == &item ? frame : nullptr;
}

uint32_t conform_seed() { return 4711; }

struct trect {
  int32_t x1, y1, x2, y2;
};

class EffectConformance : public PluginTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  const std::vector<int32_t>& effects() const { return registered_plugins()[size_t(GetParam())].effects; }

  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    tablet_reader_hook = nullptr;
    conform_register_effects();
    fx_reset_counts();
    effect_thread_count = blur_thread_count = band_thread_count = 1;
    plugin_random_seed_hook = conform_seed;
    // The texture effects' active pattern: noise around grey 128.
    tpatternrecord noise;
    noise.name = "noise";
    noise.width = noise.height = 16;
    for (int32_t i = 0; i < 16 * 16 * 3; ++i) noise.pixels.push_back(uint8_t(96 + (i * 7919 + i / 3 * 104729) % 64));
    kept_patterns = pattern_table;
    kept_pattern_count = pattern_count;
    kept_active_pattern = active_pattern;
    pattern_table.assign(1, noise);
    pattern_count = 1;
    active_pattern = 1;
  }
  void TearDown() override {
    pattern_table = kept_patterns;
    pattern_count = kept_pattern_count;
    active_pattern = kept_active_pattern;
    plugin_random_seed_hook = nullptr;
    effect_thread_count = blur_thread_count = band_thread_count = 0;
    EffectsTest::TearDown();
  }

  // Runs the effect at its defaults on the rectangle of a fresh picture (random pixels with a random
  // mask, the depth map Depth of field asks for), with a gradient of two colours as the active
  // one: what the image then holds (every layer's pixels, mask and place, the selection, the
  // current layer), and the first layer's pixels before and after.
  std::vector<std::string> run(int32_t effect, int32_t width, int32_t height, const trect& rect,
                               std::vector<uint8_t>* before = nullptr, std::vector<uint8_t>* after = nullptr,
                               int32_t layout = 0) {
    const int32_t image = random_image(test_layouts[layout], width, height, uint32_t(width * 7 + height));
    random_mask(image, 1, uint32_t(width + height));
    if (before) *before = pixels(image, 1);
    tplugineffect& e = *plugin_effects[effect];
    const tpluginitem* item = effect_item(e);
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    tpluginframe* frame = frame_of(*item);
    EXPECT_NE(frame, nullptr) << "not on the effect frame: the test cannot reset its random source";
    if (frame) frame->random_state = 0;
    fx_counted_record(e.host, image);
    tgradientrecord gradient{};
    gradient.stop_count = 2;
    gradient.stops[0] = {0, 20, 200, 40, 0, 0};
    gradient.stops[1] = {100, 250, 120, 0, 0, 0};
    e.host.gradient = &gradient;
    item->main(pcmd_options, e.subfunction);
    e.host.x1 = rect.x1, e.host.y1 = rect.y1, e.host.x2 = rect.x2, e.host.y2 = rect.y2;
    item->main(pcmd_prepare, e.subfunction);
    item->main(pcmd_start, e.subfunction);
    int32_t done = 0;
    item->poll(&done, e.subfunction);
    EXPECT_NE(done, 0) << "the run did not end";
    EXPECT_EQ(fx_blocks.load(), 0) << "heap blocks left";
    EXPECT_EQ(fx_buffers.load(), 0) << "pixel buffers left";
    free_plugin_options(e.host);
    *item->cell = nullptr;
    if (after) *after = pixels(image, 1);
    std::vector<std::string> held = image_digests(image);
    free_image(image);
    return held;
  }

  std::vector<tpatternrecord> kept_patterns;
  int32_t kept_pattern_count = 0, kept_active_pattern = 0;
};

TEST_P(EffectConformance, RunsOnEdgeSizesAndRepeatsFromOneSeed) {
  for (const int32_t effect : effects()) {
    const std::string name = plugin_effects[effect]->name.str();
    for (const auto& [width, height] : {std::pair{1, 1}, {1, 300}, {300, 1}, {64, 64}}) {
      SCOPED_TRACE(name + " on " + std::to_string(width) + " x " + std::to_string(height));
      const trect whole{0, 0, width - 1, height - 1};
      const std::vector<std::string> first = run(effect, width, height, whole);
      const std::vector<std::string> second = run(effect, width, height, whole);
      EXPECT_EQ(second, first) << name << ": a second run from the same seed";
      if (second != first) break;
    }
  }
}

TEST_P(EffectConformance, LeavesThePixelsOutsideItsRectangle) {
  for (const int32_t effect : effects()) {
    const std::string name = plugin_effects[effect]->name.str();
    if (writes_whole_layer(name)) continue;
    // A box inside the picture, one pixel, one column and one row.
    for (const trect& inner : {trect{9, 13, 40, 50}, trect{20, 20, 20, 20}, trect{5, 0, 5, 63}, trect{0, 30, 63, 30}}) {
      std::vector<uint8_t> before, after;
      const std::vector<std::string> held = run(effect, 64, 64, inner, &before, &after);
      ASSERT_EQ(after.size(), before.size());
      const int32_t bpp = 4;
      int32_t changed_outside = 0, first_x = -1, first_y = -1;
      for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
          if (x >= inner.x1 && x <= inner.x2 && y >= inner.y1 && y <= inner.y2) continue;
          const size_t at = (size_t(y) * 64 + size_t(x)) * bpp;
          if (std::equal(before.begin() + long(at), before.begin() + long(at) + bpp, after.begin() + long(at))) continue;
          if (changed_outside++ == 0) first_x = x, first_y = y;
        }
      EXPECT_EQ(changed_outside, 0) << name << " changed pixels outside " << inner.x1 << ", " << inner.y1 << " .. "
                                    << inner.x2 << ", " << inner.y2 << ", the first at " << first_x << ", " << first_y;
      // The edit target, channel, layer count and current layer stand in the last line.
      EXPECT_EQ(held.back(), "0 0 1 1 ") << name << " changed the layers";
    }
  }
}

// The other pixel layouts the effect's flags offer (as the Effects menu and explorer decide): a
// run on 1 x 1, 1 x 300 and 300 x 1 pixels, and two on 64 x 64 that give the same image, each
// ending either with the work done or with a message, and with every block and buffer given back.
TEST_P(EffectConformance, RunsInEveryOtherLayoutItsFlagsOffer) {
  for (const int32_t effect : effects()) {
    const std::string name = plugin_effects[effect]->name.str();
    const uint32_t flags = plugin_effects[effect]->flags;
    for (int32_t layout = 1; layout < int32_t(std::size(test_layouts)); ++layout) {
      const int32_t probe = random_image(test_layouts[layout], 1, 1);
      const uint32_t mask = effect_mode_mask(probe);
      free_image(probe);
      if ((flags & mask) != mask) continue;
      SCOPED_TRACE(name + " in " + test_layouts[layout].name);
      for (const auto& [width, height] : {std::pair{1, 1}, {1, 300}, {300, 1}})
        run(effect, width, height, {0, 0, width - 1, height - 1}, nullptr, nullptr, layout);
      const std::vector<std::string> first = run(effect, 64, 64, {0, 0, 63, 63}, nullptr, nullptr, layout);
      EXPECT_EQ(run(effect, 64, 64, {0, 0, 63, 63}, nullptr, nullptr, layout), first)
          << name << ": a second run from the same seed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, EffectConformance,
                         ::testing::Range(int32_t(0), int32_t(registered_plugins().size())),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return registered_plugins()[size_t(info.param)].name;
                         });

}  // namespace
