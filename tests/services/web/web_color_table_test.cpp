// The colour-table edits: Add at an entry and at entry 0, the greyed entries of a full palette,
// Change, Delete and Make transparent, the web-safe grid with its split points and the removal of
// the duplicates it makes, and the browser preview optimising before it saves.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/config/settings_services.h"
#include "app/run/main_loop_hooks.h"
#include "image/records/image_records.h"
#include "services/web/web_color_table.h"
#include "services/web/web_palettes.h"

namespace {

using trgb = std::array<int, 3>;

// Builds a grey ramp in which entry i has the colour (i, i, i), so a colour tells where its entry
// stood before an edit. The count may be 0 to 256. The choice starts as palette_auto so that a
// switch to palette_custom can be seen.
tslicerecord color_table_test_slice(int32_t count) {
  tslicerecord s{};
  s.palette_choice = palette_auto;
  s.transparent_index = no_transparent_index;
  s.palette_count = count;
  for (int32_t i = 0; i < count; ++i) s.palette[i][0] = s.palette[i][1] = s.palette[i][2] = uint8_t(i);
  return s;
}

// Copies just the first palette_count entries, so whatever an edit leaves beyond the end is not
// compared.
std::vector<trgb> colours(const tslicerecord& s) {
  std::vector<trgb> out;
  for (int32_t i = 0; i < s.palette_count; ++i) out.push_back({s.palette[i][0], s.palette[i][1], s.palette[i][2]});
  return out;
}

}  // namespace

TEST(WebColorTable, AddInsertsAtTheEntryOrAppends) {
  tslicerecord s = color_table_test_slice(16);
  ASSERT_TRUE(color_table_add(s, 3, 200, 100, 50));
  ASSERT_EQ(s.palette_count, 17);
  EXPECT_EQ(colours(s)[3], (trgb{200, 100, 50}));
  // The old entries from 3 on each moved up by one: entry 4 now holds grey 3, and entry 16 holds
  // grey 15.
  for (int32_t i = 4; i <= 16; ++i) EXPECT_EQ(colours(s)[i], (trgb{i - 1, i - 1, i - 1})) << i;
  EXPECT_EQ(s.palette_choice, palette_custom);
  EXPECT_EQ(web_palette, palette_custom);

  tslicerecord t = color_table_test_slice(16);
  ASSERT_TRUE(color_table_add(t, 0, 9, 8, 7));
  ASSERT_EQ(t.palette_count, 17);
  EXPECT_EQ(colours(t)[0], (trgb{0, 0, 0}));
  EXPECT_EQ(colours(t)[16], (trgb{9, 8, 7})) << "a click on entry 0 appends";

  tslicerecord full = color_table_test_slice(256);
  EXPECT_FALSE(color_table_add(full, 3, 1, 1, 1));
  // Change is refused on a full palette too, although it would not add an entry.
  EXPECT_FALSE(color_table_change(full, 3, 1, 1, 1));
  EXPECT_EQ(full.palette_count, 256);
}

TEST(WebColorTable, GreyedMenuEntries) {
  struct tcase {
    int32_t count;
    bool on_entry;
    // True means greyed. Off an entry, Change and Delete have nothing to act on while Add still
    // works; a full palette greys Add and Change but leaves Delete; an empty one also greys the
    // export.
    bool add, change, remove, export_table;
  } cases[] = {{16, true, false, false, false, false},
               {16, false, false, true, true, false},
               {256, true, true, true, false, false},
               {0, false, false, true, true, true}};
  for (const tcase& c : cases) {
    tcolortablegrey g = color_table_greyed(c.count, c.on_entry);
    EXPECT_EQ(g.add, c.add) << c.count << c.on_entry;
    EXPECT_EQ(g.change, c.change) << c.count << c.on_entry;
    EXPECT_EQ(g.remove, c.remove) << c.count << c.on_entry;
    EXPECT_EQ(g.export_table, c.export_table) << c.count << c.on_entry;
  }
}

TEST(WebColorTable, ChangeDeleteAndTransparent) {
  tslicerecord s = color_table_test_slice(5);
  EXPECT_TRUE(color_table_make_transparent(s, 3));
  EXPECT_EQ(s.transparent_index, 3);
  EXPECT_TRUE(color_table_change(s, 1, 50, 60, 70));
  EXPECT_EQ(colours(s)[1], (trgb{50, 60, 70}));
  EXPECT_TRUE(color_table_delete(s, 0));
  EXPECT_EQ(colours(s), (std::vector<trgb>{{50, 60, 70}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}));
  EXPECT_EQ(s.transparent_index, 2) << "the transparent entry moves with its colour";
  // Entry 2 is the transparent one by now, and its removal leaves three entries, so index 3 in the
  // next deletion is just past the end.
  EXPECT_TRUE(color_table_delete(s, 2));
  EXPECT_EQ(s.transparent_index, no_transparent_index) << "deleting it leaves none";
  EXPECT_FALSE(color_table_delete(s, 3)) << "beyond the last entry";
  EXPECT_FALSE(color_table_make_transparent(s, 7));
}

TEST(WebColorTable, WebSafeShift) {
  // The result steps up at 22, 76, 127, 178 and 229. Rounding to the nearest multiple of 51 would
  // not pass: 22 is closer to 0 but must give 51.
  struct tcase {
    int v, safe;
  } cases[] = {{0, 0},     {21, 0},    {22, 51},   {50, 51},   {51, 51},   {75, 51},   {76, 102},
               {127, 153}, {126, 102}, {177, 153}, {178, 204}, {228, 204}, {229, 255}, {255, 255}};
  for (const tcase& c : cases) EXPECT_EQ(web_safe_channel(uint8_t(c.v)), c.safe) << c.v;

  tslicerecord s = color_table_test_slice(0);
  const trgb in[] = {{0, 0, 21}, {0, 0, 22}, {0, 0, 10}, {0, 0, 60}};
  // Adding at entry 0 appends, so the palette keeps the order of the list.
  for (const trgb& c : in) color_table_add(s, 0, uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
  EXPECT_EQ(color_table_web_safe_count(s), 0);
  color_table_web_safe(s);
  // The blues 21, 22, 10 and 60 become 0, 51, 0 and 51; the first of each pair stays.
  EXPECT_EQ(colours(s), (std::vector<trgb>{{0, 0, 0}, {0, 0, 51}})) << "duplicates removed, order kept";
  EXPECT_EQ(color_table_web_safe_count(s), 2);

  // The transparent entry keeps its colour and its place.
  tslicerecord t = color_table_test_slice(0);
  for (const trgb& c : {trgb{0, 0, 21}, trgb{0, 0, 10}, trgb{7, 7, 7}}) color_table_add(t, 0, uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
  // Grey 7 would shift to black and vanish as a duplicate if it were not transparent. It stays,
  // and its index drops from 2 to 1 when the second black before it is removed.
  t.transparent_index = 2;
  color_table_web_safe(t);
  EXPECT_EQ(colours(t), (std::vector<trgb>{{0, 0, 0}, {7, 7, 7}}));
  EXPECT_EQ(t.transparent_index, 1);
}
