// Effects whose rows go to several threads give the same bytes on one thread and on many, on a
// picture tall enough that the bands follow the layer's pages (whole pages of 128 rows for every
// thread count asked here) and in rectangles that start inside a page, so the first band is a
// short one; the copies taken before the rows (of the rows beyond the bands' edges, or of the whole
// rectangle), the first passes and Pixelate's last row of blocks are shared among the threads too,
// the Gaussian blur's columns are cut across into segments of rows, and the effects that draw from
// their plug-in's random source start it from one seed each run; no page stays pinned by the bands'
// threads once the effect ended, and a picture larger than the memory limit gives the same bytes
// under it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "effects/frame/row_bands.h"
#include "image/memory/vbuffer.h"
#include "effects/blur/blur_effects.h"
#include "effects/blur/blur_plugin.h"
#include "effects/frame/effect_bands.h"
#include "effects/other/other_plugin.h"
#include "effects/render/render_plugin.h"
#include "effects/extras/extras_plugin.h"
#include "effects/texture/texture_plugin.h"
#include "effects/video/video_plugin.h"
#include "../effects_fixture.h"
#include "support/direct_effect_record.h"

namespace {

class EffectThreadsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    // Each effect found by its frame's own (untranslated) name, at its place in the registration.
    const std::pair<tplugin_registerproc, const tpluginframe*> plugins[] = {
        {blur_plugin_register, &blur_frame},       {other_plugin_register, &other_frame},
        {extras_plugin_register, &extras_frame}, {texture_plugin_register, &texture_frame},
        {video_plugin_register, &video_frame},     {render_plugin_register, &render_frame}};
    for (const auto& [registration, frame] : plugins) {
      const int32_t first = plugin_effect_count + 1;
      add_static(registration);
      for (int32_t n = 1; n <= frame->count; ++n) effects_by_name[frame->effects[n - 1].name] = first + n - 1;
    }
    plugin_random_seed_hook = [] { return uint32_t(4711); };
  }
  void TearDown() override {
    plugin_random_seed_hook = nullptr;
    reseed();
    set_threads(0);
    for (int32_t e = 1; e <= plugin_effect_count; ++e) free_plugin_options(plugin_effects[e]->host);
    EffectsTest::TearDown();
  }
  static void set_threads(int32_t n) { band_thread_count = effect_thread_count = blur_thread_count = n; }
  // The random sources of the effects here that draw start again from the seed (Tiles' shifts,
  // Alpha diffusion's draws).
  static void reseed() {
    render_frame.random_state = 0;
    video_frame.random_state = 0;
  }

  std::map<std::string, int32_t> effects_by_name;
  int32_t effect_named(const std::string& name) const {
    const auto found = effects_by_name.find(name);
    return found == effects_by_name.end() ? 0 : found->second;
  }

  // Value k of option i set to v.
  struct tsetting {
    int32_t option, k;
    intptr_t v;
  };

  // One synchronous run of the effect over rows y1 .. y2 and columns x1 .. x2, its options set.
  static void run(int32_t effect, int32_t image, const std::vector<tsetting>& settings, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2) {
    tplugineffect& e = *plugin_effects[effect];
    tpluginapi& api = e.host;
    direct_effect_record(api, image);
    const tpluginitem* item = effect_item(e);
    ASSERT_NE(item, nullptr);
    item->main(pcmd_options, e.subfunction);
    for (const tsetting& s : settings) {
      ASSERT_LT(s.option, api.option_count);
      ASSERT_LT(s.k, api.options[s.option].value_count);
      api.options[s.option].values[s.k] = s.v;
    }
    api.x1 = x1, api.y1 = y1, api.x2 = x2, api.y2 = y2;
    item->main(pcmd_prepare, e.subfunction);
    item->main(pcmd_start, e.subfunction);
  }
};

TEST_F(EffectThreadsTest, RowEffectsGiveTheSameBytesOnOneThreadAndOnMany) {
  const struct {
    const char* name;
    std::vector<tsetting> settings;
  } effects[] = {
      // The custom filters' matrices: a corner cell weighed (values 3 apart per cell) and a divider.
      {"Custom filter 3x3", {{0, 0, 2}, {0, 5 * 3, -1}, {1, 0, 2}}},
      {"Custom filter 5x5", {{0, 0, 3}, {0, 24 * 3, 1}, {1, 0, 5}}},
      {"Blur", {}},          {"Fire blur", {}},          {"Soften", {}},          {"Sharpen", {}},
      {"Enhance edges", {}}, {"Edge strokes", {}},       {"Detect edges", {}},    {"Trace contours", {}},
      {"Remove noise", {}},  {"Chrome texture", {}},     {"Water paper", {}},     {"Emboss", {}},
      {"Pointilize", {}},    {"Median filter", {}},      {"Radial blur", {}},     {"Black & White", {}},
      {"Normalize", {}},     {"Pixelate", {}},           {"Posterize", {}},       {"Mandelbrot fractal", {}},
      {"Pixelate", {{0, 0, 7}, {1, 0, 9}}},              {"Pixelate", {{0, 0, 5}, {1, 0, 1}}},
      // DeInterlace's second field, averaged (a group's choice is the third value of its first item).
      {"DeInterlace", {}},   {"DeInterlace", {{0, 2, 2}, {3, 2, 2}}},  {"Glated tiles", {}},
      // Tiles laid over their neighbours across the bands' edges (small tiles, the largest movement,
      // the transparent type, which reads what the tiles before laid), and Alpha diffusion's draws.
      {"Tiles", {}},         {"Tiles", {{0, 0, 4}, {1, 0, 5}, {2, 0, 10}, {4, 0, 3}}},
      {"Alpha diffusion", {{0, 0, 1}}},
      // One strip of columns: its rows are cut into segments for the threads.
      {"Gaussian blur", {}}, {"Unsharp mask", {}},      {"Unsharp mask", {{0, 0, 100}, {1, 0, 3}}},
      // Zoom blur's caches hold the rows its lines reach, which its offsets move.
      {"Zoom blur", {}},     {"Zoom blur", {{0, 0, 16}, {1, 0, 0}, {2, 0, 200}}},
  };
  constexpr int32_t width = 41, height = 2100;
  const int32_t image = rgb_image(width, height, 5);
  tlayerrecord* l = image_layer(image, image_table[image].current_layer);
  std::vector<uint8_t> before = buffer_bytes(l->pixels);
  // Colours halved, so that Normalize has something to stretch.
  for (size_t i = 0; i < before.size(); ++i)
    if (i % 4 != 3) before[i] = uint8_t(before[i] >> 1);
  // The whole picture, a rectangle from row 37 (inside the first page) to 2 rows above the end, and
  // one whose first band is a single row (row 127, the first page's last), shorter than what the
  // 5 x 5 filters read beyond a band's edge.
  const int32_t rectangles[3][4] = {
      {0, 0, width - 1, height - 1}, {3, 37, width - 5, height - 3}, {0, 127, width - 1, height - 1}};
  for (const auto& e : effects) {
    const int32_t effect = effect_named(e.name);
    ASSERT_NE(effect, 0) << e.name;
    for (const auto& r : rectangles) {
      SCOPED_TRACE(std::string(e.name) + " from row " + std::to_string(r[1]));
      std::vector<std::vector<uint8_t>> results;
      for (const int32_t threads : {1, 3, 8}) {
        set_threads(threads);
        write_buffer(l->pixels, before);
        reseed();
        run(effect, image, e.settings, r[0], r[1], r[2], r[3]);
        results.push_back(buffer_bytes(l->pixels));
        // The bands' threads gave back every page they held for their rows.
        int64_t used = 0, pinned = 0;
        vbuffer_memory_held(used, pinned);
        EXPECT_EQ(pinned, 0) << threads << " threads";
      }
      EXPECT_NE(results[0], before);
      EXPECT_EQ(results[1], results[0]) << "3 threads";
      EXPECT_EQ(results[2], results[0]) << "8 threads";
    }
  }
}

TEST_F(EffectThreadsTest, UnderAMemoryLimitSmallerThanThePictureTheBytesStayTheSame) {
  // 63 pages of pixels (three across) under a limit of 12, sent out before the run: the bands'
  // holds keep at most 3 of them, and every page comes and goes through the swap file.
  constexpr int32_t width = 1100, height = 2600;
  const int32_t image = rgb_image(width, height, 9);
  tlayerrecord* l = image_layer(image, image_table[image].current_layer);
  const std::vector<uint8_t> before = buffer_bytes(l->pixels);
  const int64_t limit = vbuffer_memory_limit;
  const struct {
    const char* name;
    std::vector<tsetting> settings;
  } effects[] = {{"DeInterlace", {}}, {"Custom filter 3x3", {{0, 0, 2}, {0, 5 * 3, -1}, {1, 0, 2}}}, {"Black & White", {}}};
  for (const auto& e : effects) {
    SCOPED_TRACE(e.name);
    const int32_t effect = effect_named(e.name);
    ASSERT_NE(effect, 0);
    std::vector<std::vector<uint8_t>> results;
    for (const int32_t threads : {1, 8}) {
      for (const bool small : {false, true}) {
        set_threads(threads);
        write_buffer(l->pixels, before);
        const int64_t writes = vbuffer_swap_writes;
        if (small) {
          vbuffer_memory_limit = 12 * vbuffer_page_size;
          for (int32_t p = 1; p <= vbuffer_table[l->pixels]->page_count; ++p) vbuffer_page_out(l->pixels, p);
        }
        run(effect, image, e.settings, 0, 0, width - 1, height - 1);
        if (small) {
          EXPECT_LE(vbuffer_memory_used, vbuffer_memory_limit) << threads << " threads";
          EXPECT_GT(vbuffer_swap_writes, writes + 60) << threads << " threads";
        }
        vbuffer_memory_limit = limit;
        results.push_back(buffer_bytes(l->pixels));
      }
    }
    EXPECT_NE(results[0], before);
    for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "run " << i;
  }
}

}  // namespace

// The claims of a job, its last bands cut into pieces, take every row once, in order, each the
// claim band_claim_of names; whole bands end where the pages (shifted) end, and the cut bands'
// pieces, of about a quarter band each, follow the whole bands. Short last bands give some empty
// pieces, which take no row.
TEST(BandClaims, EveryRowOnceInOrderAndTheTailInPieces) {
  const struct {
    int32_t rows, band, shift, tail;
  } cases[] = {
      {3000, 128, 0, 4}, {3000, 128, 37, 4}, {2100, 128, 127, 2}, {300, 128, 0, 9},
      {130, 64, 0, 2},   {1000, 16, 5, 0},   {7, 128, 0, 1},      {2, 128, 0, 1}, {1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, band " + std::to_string(c.band) + ", shift " +
                 std::to_string(c.shift) + ", tail " + std::to_string(c.tail));
    const tbandgeometry g{c.rows, c.band, c.shift, c.tail};
    const int32_t bands = (c.rows + c.shift + c.band - 1) / c.band, cut = std::max(0, bands - c.tail);
    EXPECT_EQ(band_claims(g), cut + (bands - cut) * band_pieces);
    int32_t next = 0, first = 0, last = 0;
    for (int32_t k = 0; k < band_claims(g); ++k) {
      ASSERT_TRUE(band_claim_rows(g, k, first, last));
      EXPECT_EQ(first, next) << "claim " << k;
      for (int32_t r = first; r <= last; ++r) EXPECT_EQ(band_claim_of(g, r), k) << "row " << r;
      if (k < cut) {
        EXPECT_EQ(last + 1, std::min(c.rows, (k + 1) * c.band - c.shift)) << "claim " << k;
      } else {
        EXPECT_LE(last - first + 1, (c.band + band_pieces - 1) / band_pieces) << "claim " << k;
      }
      next = last + 1;
    }
    EXPECT_EQ(next, c.rows);
    EXPECT_FALSE(band_claim_rows(g, band_claims(g), first, last));
  }
}
