// The format plug-in frame on its own: an item table of several items, each with its own host-record
// slot through which main and poll reach the record of the item called; the file's path; row
// progress that never reports a total of 0; and the header check every reader makes before it
// allocates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/sdk/format_frame.h"

namespace {

constexpr int32_t frame_test_items = 3;
tpluginitem frame_test_table[frame_test_items];
tpluginapi* frame_test_slots[frame_test_items + 1] = {};
std::vector<std::string> frame_test_seen;

void frame_test_main(int32_t code, int32_t item) {
  tpluginapi* api = format_slot(frame_test_slots, frame_test_items, item);
  format_main(api, code,
              {{pcmd_read, [](tpluginapi* a) { frame_test_seen.push_back("read " + a->file_name.str()); }},
               {pcmd_write, [](tpluginapi* a) { frame_test_seen.push_back("write " + a->file_name.str()); }}});
}
void frame_test_poll(int32_t* done, int32_t item) {
  format_poll(format_slot(frame_test_slots, frame_test_items, item), frame_test_main, done, item);
}

void frame_test_progress(int32_t done, int32_t total) {
  frame_test_seen.push_back(std::to_string(done) + "/" + std::to_string(total));
}

// A record whose procedures sdkinit asks for are all set (they are never called here).
tpluginapi frame_test_record(const char* name) {
  tpluginapi api{};
  api.version = plugin_interface_version;
  api.layer_get_pixel = [](int32_t, int32_t, int32_t, int32_t, void*) {};
  api.layer_put_pixel = [](int32_t, int32_t, int32_t, int32_t, const void*) {};
  api.layer_get_row = [](int32_t, int32_t, int32_t, int32_t, int32_t, void*) {};
  api.layer_put_row = [](int32_t, int32_t, int32_t, int32_t, int32_t, void*) {};
  api.mask_get_row = api.layer_get_row;
  api.mask_put_row = [](int32_t, int32_t, int32_t, int32_t, int32_t, const void*) {};
  api.selection_get_row = [](int32_t, int32_t, int32_t, int32_t, void*) {};
  api.selection_put_row = [](int32_t, int32_t, int32_t, int32_t, const void*) {};
  api.buffer_release = [](tvbufferhandle*) {};
  api.buffer_read = [](tvbufferhandle, int64_t, void*, int64_t) { return true; };
  api.buffer_write = [](const void*, int64_t, tvbufferhandle, int64_t) { return true; };
  api.composite_pixel = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t*, int32_t*,
                           int32_t*, int32_t*) {};
  api.about = [](const char*, const char*, const char*, const char*, const char*) {};
  api.buffer_alloc = [](tvbufferhandle*, int64_t, int32_t) { return true; };
  api.add_full_layer = [](int32_t) { return 1; };
  api.add_layer = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; };
  api.list_start = [](int32_t) {};
  api.list_add = [](const char*, int32_t) {};
  api.list_add_submenu = [](const char*, tmenurecord*, int32_t) {};
  api.list_get = []() -> tmenurecord* { return nullptr; };
  api.progress = frame_test_progress;
  api.folder = "/pictures";
  api.file_name = name;
  return api;
}

TEST(FormatFrame, EachItemReachesTheRecordOfItsOwnSlot) {
  const tformatitem descriptions[frame_test_items] = {
      {"First", "*.one", ff_read, nullptr}, {"Second", "*.two,2", ff_read | ff_write, "Two"}, {"Third", "*.three", 0, nullptr}};
  int32_t count = 0;
  tpluginitem* items = nullptr;
  format_register_items(frame_test_table, frame_test_slots, descriptions, frame_test_items, frame_test_main,
                        frame_test_poll, &count, &items);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(items, frame_test_table);
  for (int32_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(items[k - 1].item, k);
    EXPECT_EQ(items[k - 1].cell, &frame_test_slots[k]);
    EXPECT_EQ(items[k - 1].kind, pk_format);
  }
  EXPECT_EQ(items[1].name.str(), "Second");
  EXPECT_EQ(items[1].short_name.str(), "Two");
  EXPECT_EQ(items[1].flags, ff_read | ff_write);
  // Two items, two records: each call reaches the record stored in its own slot.
  tpluginapi one = frame_test_record("one.one"), two = frame_test_record("two.two");
  *items[0].cell = &one;
  *items[1].cell = &two;
  one.operation = pcmd_read, two.operation = pcmd_write;
  frame_test_seen.clear();
  int32_t done = 0;
  items[1].poll(&done, 2);
  EXPECT_EQ(done, -1);
  items[0].poll(&done, 1);
  items[2].poll(&done, 3);  // no record in its slot: nothing runs
  items[0].main(pcmd_prepare, 1);  // a command without an entry: nothing runs, ok stays set
  EXPECT_EQ(frame_test_seen, (std::vector<std::string>{"write two.two", "read one.one"}));
  EXPECT_EQ(one.ok, -1);
  EXPECT_EQ(format_path(&two), "/pictures/two.two");
  for (tpluginapi*& slot : frame_test_slots) slot = nullptr;
}

TEST(FormatFrame, RowProgressNeverReportsATotalOfZero) {
  tpluginapi api = frame_test_record("x");
  frame_test_seen.clear();
  format_row_progress(&api, 0, 1);
  format_row_progress(&api, 0, 3);
  format_row_progress(&api, 2, 3);
  EXPECT_EQ(frame_test_seen, (std::vector<std::string>{"0/1", "0/2", "2/2"}));
}

TEST(FormatFrame, TheHeaderCheckWeighsSidesAndSpansAgainstTheFile) {
  struct tcase {
    int64_t width, height;
    uint64_t offset, count, size, file;
    tsdkheader result;
  };
  const tcase cases[] = {
      {4, 4, 54, 4, 12, 102, sdk_header_ok},
      {4, 4, 54, 4, 12, 101, sdk_header_short},
      {0, 4, 0, 0, 1, 10, sdk_header_sides},
      {4, -1, 0, 0, 1, 10, sdk_header_sides},
      {16001, 4, 0, 0, 1, 10, sdk_header_sides},
      {16000, 16000, 0, 0, 1, 10, sdk_header_ok},
      {1, 1, 54, UINT64_MAX / 2, 3, UINT64_MAX, sdk_header_short},  // count x size overflows
      {1, 1, UINT64_MAX - 2, 1, 4, UINT64_MAX, sdk_header_short},   // offset + bytes overflows
  };
  for (const tcase& c : cases)
    EXPECT_EQ(sdk_header_check(c.width, c.height, c.offset, c.count, c.size, c.file), c.result)
        << c.width << " x " << c.height << ", " << c.count << " x " << c.size << " at " << c.offset;
}

}  // namespace
