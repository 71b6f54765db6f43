// The plug-in SDK against a host record of recording procedures: the start-up check, errors and
// warnings (the readers' shared one among them), the options builders, progress, the image
// accessors, the rectangle fill, the row cache and the text helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "plugins/sdk/plugin_sdk.h"

namespace {

// What the recording row procedures saw: "get <y> <x1>-<x2>" and "put <y> <x1>-<x2>".
std::vector<std::string> row_calls;

// An empty or negative size yields a null block.
void heap_alloc(void** block, int64_t size) { *block = size > 0 ? std::malloc(size_t(size)) : nullptr; }
// The caller's pointer is cleared along with the block, so it cannot be used or freed again by
// mistake.
void heap_free(void** block) {
  std::free(*block);
  *block = nullptr;
}
// With an old size of 0 the pointer's value is ignored and realloc allocates afresh, as it does
// for a null pointer.
void heap_resize(void** block, int64_t old_size, int64_t new_size) {
  *block = std::realloc(old_size ? *block : nullptr, size_t(new_size));
}

// The row comes first, then the inclusive column range: row 5 with columns 0 to 19 gives "5 0-19".
std::string span(int32_t x1, int32_t y, int32_t x2) {
  return std::to_string(y) + " " + std::to_string(x1) + "-" + std::to_string(x2);
}
// A row read gives every byte the row number, so the cache's contents show which row they hold.
void get_row(int32_t, int32_t, int32_t x1, int32_t y, int32_t x2, void* destination) {
  row_calls.push_back("get " + span(x1, y, x2));
  std::memset(destination, y, size_t(x2 - x1 + 1) * 4);
}
// Also records the first pixel as a number, which shows whose contents were written. Row 1 read by
// get_row holds four bytes of 1, so it appears as 0x01010101, or 16843009.
void put_row(int32_t, int32_t, int32_t x1, int32_t y, int32_t x2, void* source) {
  row_calls.push_back("put " + span(x1, y, x2) + " " +
                      std::to_string(*static_cast<uint32_t*>(source)));
}
// Borrows the span layout with a row of 0, so 3 of 4 reads "progress 0 3-4".
void progress_seen(int32_t done, int32_t total) { row_calls.push_back("progress " + span(done, 0, total)); }

// Gives each test a fresh record that passes the start-up check, with one image of 20 x 30 pixels
// and recording row procedures. The progress procedure stays null until a test sets it.
class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    row_calls.clear();
    api = tpluginapi{};
    api.version = plugin_interface_version;
    // Image numbers start at 1, so this array element is image 2 in the calls below.
    images[1].width = 20;
    images[1].height = 30;
    images[1].bytes_per_pixel = 4;
    api.images = images;
    // Every procedure sdkinit asks for, as a non-nil stand-in; the row procedures record.
    api.layer_get_pixel = [](int32_t, int32_t, int32_t, int32_t, void*) {};
    api.layer_put_pixel = [](int32_t, int32_t, int32_t, int32_t, const void*) {};
    api.layer_get_row = get_row;
    api.layer_put_row = put_row;
    api.mask_get_row = get_row;
    api.mask_put_row = [](int32_t, int32_t, int32_t, int32_t, int32_t, const void*) {};
    api.selection_get_row = [](int32_t, int32_t, int32_t, int32_t, void*) {};
    api.selection_put_row = [](int32_t, int32_t, int32_t, int32_t, const void*) {};
    api.buffer_release = [](tvbufferhandle*) {};
    api.buffer_read = [](tvbufferhandle, int64_t, void*, int64_t) { return true; };
    api.buffer_write = [](const void*, int64_t, tvbufferhandle, int64_t) { return true; };
    api.composite_pixel = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*,
                             int32_t*, int32_t*, int32_t*) {};
    api.about = [](const char*, const char*, const char*, const char*, const char*) {};
    api.buffer_alloc = [](tvbufferhandle*, int64_t, int32_t) { return true; };
    api.add_full_layer = [](int32_t) { return 1; };
    api.add_layer = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; };
    api.list_start = [](int32_t) {};
    api.list_add = [](const char*, int32_t) {};
    api.list_add_submenu = [](const char*, tmenurecord*, int32_t) {};
    api.list_get = []() -> tmenurecord* { return nullptr; };
    // Options and cached rows are allocated through the record, so these three have to work for
    // real.
    api.mem_alloc = heap_alloc;
    api.mem_free = heap_free;
    api.mem_resize = heap_resize;
  }
  // Releases the options through the record's own memory procedures, which must therefore still be
  // set.
  void TearDown() override { sdk_clear_items(&api); }

  // Copies an option's values, so that they can be compared as a whole, their count included.
  std::vector<intptr_t> values_of(int32_t item) const {
    const toptionitem& o = api.options[item];
    return std::vector<intptr_t>(o.values, o.values + o.value_count);
  }

  tpluginapi api;
  timagerecord images[3] = {};
};

TEST_F(SdkTest, ErrorsJoinNewestFirstAndAreCut) {
  sdk_set_error(&api, "A");
  sdk_set_error(&api, "B");
  EXPECT_EQ(api.error_text, "B;A");
  EXPECT_EQ(api.ok, 0);
  // Unlike errors, a second warning replaces the first.
  sdk_set_warning(&api, "W1");
  sdk_set_warning(&api, "W2");
  EXPECT_EQ(api.warning_text, "W2");

  // 100 new characters, the separator and 200 old ones make 301. The record holds 255, so 154 of
  // the old text remain and the newest error stays whole.
  api.error_text = std::string(200, 'a');
  sdk_set_error(&api, std::string(100, 'b'));
  EXPECT_EQ(api.error_text.view(), std::string(100, 'b') + ";" + std::string(154, 'a'));
}

// The readers' shared warning of data that ends early goes before the run's other warning, once
// however often it is reported, and leaves the ok flag alone; the record's 255 characters cut the
// other warning rather than it.
TEST_F(SdkTest, TheDataEndedWarningLeadsTheRunsWarningsOnce) {
  const std::string text = sdk_data_ended_text;
  api.ok = -1;
  sdk_warn_data_ended(&api);
  sdk_warn_data_ended(&api);
  EXPECT_EQ(api.warning_text.view(), text);
  EXPECT_EQ(api.ok, -1);

  // Setting a warning replaces the text, so the shared one is gone and the next report has to put
  // it in front again; the report after that finds it there and adds nothing.
  sdk_set_warning(&api, "Only the first 4 frames were opened.");
  sdk_warn_data_ended(&api);
  sdk_warn_data_ended(&api);
  EXPECT_EQ(api.warning_text.view(), text + ";Only the first 4 frames were opened.");

  sdk_set_warning(&api, std::string(200, 'w'));
  sdk_warn_data_ended(&api);
  EXPECT_EQ(api.warning_text.view(), (text + ";" + std::string(200, 'w')).substr(0, 255));
}

TEST_F(SdkTest, InitChecksVersionAndProcedures) {
  // Starts from a cleared flag, so that the -1 below must come from sdkinit.
  api.ok = 0;
  EXPECT_TRUE(sdkinit(&api));
  EXPECT_EQ(api.ok, -1);
  EXPECT_TRUE(api.error_text.empty());

  api.version = 1567;
  EXPECT_FALSE(sdkinit(&api));
  EXPECT_EQ(api.error_text, "Incompatibile API found, plugin cannot be run.");
  EXPECT_EQ(api.ok, 0);
  // Without a record there is nowhere to put an error, and the result alone tells of the failure.
  EXPECT_FALSE(sdkinit(nullptr));

  // Each entry clears one procedure that the check demands. Progress is not among them: the
  // fixture leaves it null and the check above still passed.
  const std::vector<std::function<void(tpluginapi&)>> missing = {
      [](tpluginapi& a) { a.layer_get_pixel = nullptr; },   [](tpluginapi& a) { a.layer_put_pixel = nullptr; },
      [](tpluginapi& a) { a.layer_get_row = nullptr; },     [](tpluginapi& a) { a.layer_put_row = nullptr; },
      [](tpluginapi& a) { a.mask_get_row = nullptr; },      [](tpluginapi& a) { a.mask_put_row = nullptr; },
      [](tpluginapi& a) { a.selection_get_row = nullptr; }, [](tpluginapi& a) { a.selection_put_row = nullptr; },
      [](tpluginapi& a) { a.buffer_release = nullptr; },    [](tpluginapi& a) { a.buffer_write = nullptr; },
      [](tpluginapi& a) { a.buffer_read = nullptr; },       [](tpluginapi& a) { a.composite_pixel = nullptr; },
      [](tpluginapi& a) { a.about = nullptr; },             [](tpluginapi& a) { a.buffer_alloc = nullptr; },
      [](tpluginapi& a) { a.add_full_layer = nullptr; },    [](tpluginapi& a) { a.add_layer = nullptr; },
      [](tpluginapi& a) { a.list_start = nullptr; },        [](tpluginapi& a) { a.list_add = nullptr; },
      [](tpluginapi& a) { a.list_add_submenu = nullptr; },  [](tpluginapi& a) { a.list_get = nullptr; },
  };
  ASSERT_EQ(missing.size(), 20u);
  // The record still carries the refused version from above. The copy gets the right one back, so
  // that only a missing procedure can cause the failures below.
  const tpluginapi complete = [&] {
    tpluginapi a = api;
    a.version = plugin_interface_version;
    return a;
  }();
  for (size_t i = 0; i < missing.size(); ++i) {
    SCOPED_TRACE(i);
    tpluginapi a = complete;
    // Errors are joined, so the version error copied along would otherwise still follow the new
    // text.
    a.error_text.clear();
    missing[i](a);
    EXPECT_FALSE(sdkinit(&a));
    EXPECT_EQ(a.error_text, "Communication with API failed. Some procedures not specified.");
    EXPECT_EQ(a.ok, 0);
  }
}

TEST_F(SdkTest, BuildersWriteTheirValues) {
  // The text option stores this string's address, not its contents, so the string must live as
  // long as the option is used.
  string255 text("file");
  insert_slider(&api, "Quality", 75, 1, 100);
  insert_radio(&api, "Fast", 1, 7, 2);
  insert_radio_ex(&api, "Good", 2, 7, 0, 0x8000);
  insert_separator(&api);
  insert_checkbox(&api, "Interlaced", -1);
  insert_color(&api, "Matte", 255, -1, 16);
  insert_text(&api, "Name", &text);
  insert_dropdown(&api, "Mode", 3, nullptr);
  insert_matrix_3x3(&api);
  insert_matrix_5x5(&api);
  // Ten calls make twelve items, because each matrix brings a "Divider" item after it.
  ASSERT_EQ(api.option_count, 12);

  EXPECT_EQ(api.options[0].name, "Quality");
  EXPECT_EQ(api.options[0].kind, opt_slider);
  EXPECT_EQ(values_of(0), (std::vector<intptr_t>{75, 1, 100}));
  // The plain radio button writes the same four values as the extended one, with 0 as the last.
  EXPECT_EQ(values_of(1), (std::vector<intptr_t>{1, 7, 2, 0}));
  EXPECT_EQ(values_of(2), (std::vector<intptr_t>{2, 7, 0, 0x8000}));
  EXPECT_EQ(api.options[3].kind, opt_separator);
  EXPECT_EQ(api.options[3].value_count, 0);
  EXPECT_EQ(values_of(4), std::vector<intptr_t>{-1});
  EXPECT_EQ(values_of(5), (std::vector<intptr_t>{255, -1, 16}));
  EXPECT_EQ(values_of(6), std::vector<intptr_t>{reinterpret_cast<intptr_t>(&text)});
  EXPECT_EQ(api.options[7].kind, opt_dropdown);

  for (int32_t item : {8, 10}) {
    SCOPED_TRACE(item);
    const int32_t cells = item == 8 ? 9 : 25;
    EXPECT_EQ(api.options[item].kind, item == 8 ? opt_matrix3 : opt_matrix5);
    EXPECT_TRUE(api.options[item].name.empty());
    std::vector<intptr_t> expected;
    // Every cell takes three values, a start of 0 and the limits -256 and 255, so the matrices
    // hold 27 and 75 values.
    for (int32_t c = 0; c < cells; ++c) expected.insert(expected.end(), {0, -256, 255});
    EXPECT_EQ(values_of(item), expected);
    EXPECT_EQ(api.options[item + 1].name, "Divider");
    EXPECT_EQ(values_of(item + 1), (std::vector<intptr_t>{9, 1, 255}));
  }

  // The label is longer than an item can hold; the next item added gets index 12, as twelve exist
  // already.
  api.options[0].name = std::string(40, 'x');
  sdk_add_item(&api, opt_checkbox, std::string(40, 'y'));
  EXPECT_EQ(api.options[12].name.size(), 31u) << "labels are cut to 31 characters";
  sdk_clear_items(&api);
  EXPECT_EQ(api.option_count, 0);
  EXPECT_EQ(api.options, nullptr);
  // Values go to the last item added, so with an empty list the call must do nothing rather than
  // write through a null pointer.
  sdk_add_value(&api, 5);
  EXPECT_EQ(api.option_count, 0) << "a value needs an item";
}

TEST_F(SdkTest, ProgressGoesThroughTheRecordWhenSet) {
  // The procedure is still null here, and reporting progress must then do nothing.
  sdk_progress(&api, 1, 2);
  EXPECT_TRUE(row_calls.empty());
  api.progress = progress_seen;
  sdk_effect_progress(&api, 3, 4);
  EXPECT_EQ(row_calls, std::vector<std::string>{"progress 0 3-4"});
  sdk_set_update_rect(&api, 1, 2, 3, 4);
  EXPECT_EQ(api.update_x1, 1);
  EXPECT_EQ(api.update_y2, 4);
}

TEST_F(SdkTest, ImagesAreReachedThroughTheAccessor) {
  EXPECT_EQ(sdk_image(&api, 1), &images[0]);
  EXPECT_EQ(sdk_image(&api, 2), &images[1]);
  // Numbers outside 1 to image_slot_count give null instead of an address beyond the array.
  EXPECT_EQ(sdk_image(&api, 0), nullptr);
  EXPECT_EQ(sdk_image(&api, image_slot_count + 1), nullptr);
  tlayerrecord layers[2] = {};
  images[1].layers = layers;
  images[1].layer_count = 2;
  EXPECT_EQ(sdk_layer(&api, 2, 2), &layers[1]);
  EXPECT_EQ(sdk_layer(&api, 2, 3), nullptr);
  // Image 1 has no layers, so even layer 1 is out of range.
  EXPECT_EQ(sdk_layer(&api, 1, 1), nullptr);
  std::vector<uint8_t> row(20 * 4);
  // The whole row is read, columns 0 to 19, so the buffer needs the image's width times four
  // bytes.
  sdk_get_row(&api, 2, 1, 5, row.data());
  EXPECT_EQ(row_calls, std::vector<std::string>{"get 5 0-19"});
}

TEST_F(SdkTest, FillRectFillsOnlyTheOverlapWithTheProcessingRectangle) {
  api.x1 = 10;
  api.y1 = 10;
  api.x2 = 19;
  api.y2 = 19;
  // Columns 5 to 12 and rows 17 to 30 meet the rectangle 10 to 19 in columns 10 to 12 and rows 17
  // to 19. The colour 0xAABBCC is 11189196 in decimal.
  sdk_fill_rect(&api, 2, 1, 5, 17, 12, 30, 0xAABBCC);
  EXPECT_EQ(row_calls, (std::vector<std::string>{"put 17 10-12 11189196", "put 18 10-12 11189196",
                                                 "put 19 10-12 11189196"}));
  row_calls.clear();
  // These two miss by a single column: one starts at 20, just right of x2, and the other ends at
  // 9, just left of x1.
  sdk_fill_rect(&api, 2, 1, 20, 0, 30, 30, 1);
  sdk_fill_rect(&api, 2, 1, 0, 0, 9, 30, 1);
  EXPECT_TRUE(row_calls.empty()) << "wholly outside";
}

TEST_F(SdkTest, RowCacheEvictsTheOldestRowWritingItBack) {
  tsdkrowcache cache;
  // Opens a writable cache on layer 1 of image 2, with room for three rows of eight pixels.
  ASSERT_TRUE(sdk_cache_open(cache, &api, 2, 1, 3, 8, false));
  for (int32_t y : {1, 2, 3}) ASSERT_NE(sdk_cache_row(cache, y, 0, 7), nullptr);
  EXPECT_EQ(sdk_cache_row(cache, 2, 0, 7)[0], 2) << "a hit reads nothing";
  // The pointer returned is for the first column asked for, here two pixels of four bytes into the
  // row.
  EXPECT_EQ(sdk_cache_row(cache, 2, 2, 5), sdk_cache_row(cache, 2, 0, 7) + 8) << "covered columns are a hit";
  uint8_t* row4 = sdk_cache_row(cache, 4, 0, 7);
  ASSERT_NE(row4, nullptr);
  EXPECT_EQ(row4[0], 4);
  // Row 1 came in first and makes way for row 4. It is written back before row 4 is read, since
  // the new row takes over its place.
  EXPECT_EQ(row_calls, (std::vector<std::string>{"get 1 0-7", "get 2 0-7", "get 3 0-7", "put 1 0-7 16843009",
                                                 "get 4 0-7"}));
  // Columns 0 to 8 are nine pixels, one more than an entry holds.
  EXPECT_EQ(sdk_cache_row(cache, 5, 0, 8), nullptr) << "wider than the cache";
  row_calls.clear();
  sdk_cache_close(cache);
  // Row 4 took the first entry, so the entries hold 4, 2, 3 and closing goes through them
  // backwards. Rows are written even though the test never changed them, so a writable cache must
  // not be used where writing has side effects.
  EXPECT_EQ(row_calls, (std::vector<std::string>{"put 3 0-7 50529027", "put 2 0-7 33686018", "put 4 0-7 67372036"}))
      << "the last entry first";
  EXPECT_EQ(cache.entry_count, 0);
  EXPECT_EQ(cache.entries, nullptr);
}

TEST_F(SdkTest, ReadOnlyCachesWriteNothing) {
  tsdkrowcache cache;
  ASSERT_TRUE(sdk_cache_open(cache, &api, 2, 1, 3, 8, true));
  // Row 4 pushes out row 1, so asking for row 1 again reads it anew: five requests, five reads.
  for (int32_t y : {1, 2, 3, 4, 1}) sdk_cache_row(cache, y, 0, 7);
  sdk_cache_close(cache);
  for (const std::string& call : row_calls) EXPECT_EQ(call.rfind("get", 0), 0u) << call;
  EXPECT_EQ(row_calls.size(), 5u);

  row_calls.clear();
  // A closed cache can be opened again with other settings.
  ASSERT_TRUE(sdk_cache_open(cache, &api, 2, 1, 2, 8, false));
  sdk_cache_row(cache, 1, 0, 7);
  // Freeing drops the rows, unlike closing, which writes them back first; changes that must be
  // kept need the close.
  sdk_cache_free(cache);
  EXPECT_EQ(row_calls, std::vector<std::string>{"get 1 0-7"}) << "freeing writes nothing back";
  EXPECT_FALSE(sdk_cache_open(cache, &api, 0, 1, 2, 8, false)) << "no such image";
}

TEST(SdkTexts, FormatFillsOnePlaceholderPerText) {
  EXPECT_EQ(sdk_format1("Cannot open library %s", "libx.so"), "Cannot open library libx.so");
  // One text fills one placeholder, and a placeholder left over stays as it is.
  EXPECT_EQ(sdk_format1("%s and %s", "one"), "one and %s");
  EXPECT_EQ(sdk_format1("no placeholder", "x"), "no placeholder");
  EXPECT_EQ(sdk_format2("%s-%s", "a", "b"), "a-b");
  EXPECT_EQ(sdk_format3("%s%s%s!", "a", "b", "c"), "abc!");
  // The first text turns the pattern into "%s" again, and the second then fills that.
  EXPECT_EQ(sdk_format2("%s", "%s", "x"), "x") << "a text may carry a placeholder for the next";
  // The lowest 32-bit value is written as a difference because its positive counterpart does not
  // fit in an int.
  EXPECT_EQ(sdk_inttostr(-2147483647 - 1), "-2147483648");
  // Only the low 16 bits remain, so the upper half 0x1234 is dropped.
  EXPECT_EQ(sdk_le16_low(0x12345678), 0x5678);
  EXPECT_EQ(sdk_le32(0x01020304u), 0x01020304u);
}

}  // namespace
