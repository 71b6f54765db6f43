// Window object streams: the bytes the builders write (an empty stream, a label, tips), the
// controls that bring a second record, captions cut to the record's payload, the stream limit
// counted with 4-byte addresses, the window's tip text and key list, and the decoding of object
// coordinates in every band.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/controls/object_reader.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/window_table.h"
#include "os/bytes.h"
#include "os/cursors.h"

namespace {

// Fills a slot of the window table by hand instead of creating a window, so the tests see nothing
// but what the builders and end_objects put there.
class ObjectStream : public ::testing::Test {
 protected:
  static constexpr int32_t window = 3;

  void SetUp() override {
    // Resets the slot for each test, so no stream, key or text of an earlier test remains. A
    // non-zero inuse marks it as taken, which matters because a free slot takes no keys. Both
    // corners are inclusive: 100..299 is 200 pixels wide.
    window_table[window] = twinrecord{};
    window_table[window].inuse = -1;
    window_table[window].x1 = 100;
    window_table[window].y1 = 50;
    window_table[window].x2 = 299;
    window_table[window].y2 = 249;
    window_table[window].flags = wf_no_title;
  }

  // The window's stream after end_objects.
  std::vector<uint8_t> stream() const {
    // Copies the bytes out, so the result stays valid when a later end_objects replaces the
    // window's stream.
    const twinrecord& w = window_table[window];
    return std::vector<uint8_t>(w.objects, w.objects + w.object_length);
  }

  // The offsets of the records of the window's stream, the end record excluded.
  std::vector<int32_t> offsets() const {
    std::vector<int32_t> out;
    const twinrecord& w = window_table[window];
    // The byte after the type counts the payload alone, so the step adds the 20-byte header: a
    // label with 7 bytes of payload puts the next record at 27. Type 0 is the end record and stops
    // the walk; the length check keeps it from reading a header past the end of the stream.
    for (int32_t at = 0; at + object_header_size <= w.object_length && w.objects[at] != 0;
         at += object_header_size + w.objects[at + 1])
      out.push_back(at);
    return out;
  }
  std::vector<int> types() const {
    std::vector<int> out;
    for (int32_t at : offsets()) out.push_back(window_table[window].objects[at]);
    return out;
  }
};

// Builds the header by hand as the expected value: type, payload length, four little-endian
// coordinates and the flags word at offset 18. A change to the record layout has to be repeated
// here.
std::vector<uint8_t> header_bytes(uint8_t type, uint8_t length, int32_t x1, int32_t y1, int32_t x2,
                                  int32_t y2, uint16_t flags) {
  std::vector<uint8_t> b(20);
  b[0] = type;
  b[1] = length;
  put_le32(&b[2], uint32_t(x1));
  put_le32(&b[6], uint32_t(y1));
  put_le32(&b[10], uint32_t(x2));
  put_le32(&b[14], uint32_t(y2));
  put_le16(&b[18], flags);
  return b;
}

}  // namespace

TEST_F(ObjectStream, EmptyStreamHoldsOnlyTheEndRecord) {
  begin_objects();
  end_objects(window);
  EXPECT_EQ(window_table[window].object_length, 20);
  // The end record is a whole header of zeros, and its type 0 is what stops a walk over the
  // stream.
  EXPECT_EQ(stream(), std::vector<uint8_t>(20, 0));
  EXPECT_EQ(window_table[window].has_title_tabs, 0);
  EXPECT_EQ(object_buffer, nullptr) << "the build buffer is freed";
}

TEST_F(ObjectStream, LabelRecordBytes) {
  begin_objects();
  add_label(10, 20, "Hi", 0x123456, 0x21);
  end_objects(window);
  // The payload length 7 is 4 bytes of colour, 1 length byte and 2 characters. The caller gives no
  // second corner: the builder stores 0 for x2 and y1 + 14 = 34 for y2.
  std::vector<uint8_t> expected = header_bytes(1, 7, 10, 20, 0, 34, 0x21);
  const uint8_t payload[] = {0x56, 0x34, 0x12, 0x00, 2, 'H', 'i'};
  expected.insert(expected.end(), payload, payload + sizeof payload);
  const std::vector<uint8_t> end(20, 0);
  expected.insert(expected.end(), end.begin(), end.end());
  EXPECT_EQ(stream(), expected);
}

// A record's payload length is a single byte, so it holds at most 255: one byte for the text's
// length and 254 characters. An empty tip writes no record at all, leaving just the 20 bytes of
// the end record.
TEST_F(ObjectStream, TipsKeepAtMost254Characters) {
  struct tcase {
    size_t length;
    int stored;  // -1: no record
  };
  for (const tcase& c : {tcase{0, -1}, tcase{1, 1}, tcase{254, 254}, tcase{255, 254}}) {
    SCOPED_TRACE(c.length);
    begin_objects();
    // Negative coordinates go into the stream as they are; turning them into pixels is left to the
    // reading side.
    add_tip(-20, 5, -1, 25, std::string(c.length, 'x'));
    end_objects(window);
    const std::vector<uint8_t> s = stream();
    if (c.stored < 0) {
      EXPECT_EQ(s.size(), 20u);
      continue;
    }
    std::vector<uint8_t> expected = header_bytes(34, uint8_t(c.stored + 1), -20, 5, -1, 25, 0);
    expected.push_back(uint8_t(c.stored));
    expected.insert(expected.end(), size_t(c.stored), 'x');
    expected.insert(expected.end(), 20, 0);
    EXPECT_EQ(s, expected);
  }
}

TEST_F(ObjectStream, EditFieldBringsItsTextCursorAreaUnlessGreyed) {
  int32_t value = 0;
  begin_objects();
  add_edit(10, 10, 100, 27, &value, ef_int32);
  add_edit(10, 40, 100, 57, &value, ef_int32 | of_greyed);
  end_objects(window);
  EXPECT_EQ(types(), (std::vector<int>{ot_edit, ot_cursor_area, ot_edit}));

  // The cursor area lies 2 pixels inside the field and points at the text-cursor shape.
  object_seek(window_table[window].objects + 20 + sizeof(void*));
  tobjectheader h;
  // With an area starting at (0,0), small positive coordinates decode to themselves, so the check
  // below sees the stored values: 10 + 2 = 12 on the near sides, 100 - 2 = 98 and 27 - 2 = 25 on
  // the far ones.
  const tpixelrect area{0, 0, 999, 999};
  ASSERT_TRUE(object_read_header(window, area,
                                  window_table[window].objects + window_table[window].object_length, h));
  EXPECT_EQ(h.type, ot_cursor_area);
  EXPECT_EQ((std::vector<int32_t>{h.x1, h.y1, h.x2, h.y2}), (std::vector<int32_t>{12, 12, 98, 25}));
  // Reading the header leaves the position at the payload, which holds the address of the shape
  // number and not the number itself.
  EXPECT_EQ(read_int_at(object_read_pointer()), cursor_text);
}

// The readers share one position that moves on with each read. The checks therefore have to follow
// the stream field by field, and a skipped or extra read would shift all that come after it.
TEST_F(ObjectStream, PayloadsReadBackThroughTheReaders) {
  int32_t value = 7, maximum = 40;
  float single = 1.5f;
  begin_objects();
  add_int_spin(1, 2, 3, 4, &value, -5, 500, of_greyed);
  add_float_spin(1, 2, 3, 4, &single, 0.25f, 9.5f, 2, of_greyed);
  add_scrollbar(5, 6, 7, 8, &value, 3, &maximum);
  end_objects(window);
  object_seek(window_table[window].objects);
  EXPECT_EQ(object_read_byte(), ot_int_spin);
  // One address and two 4-byte limits. The size of an address depends on the build, so the lengths
  // are written with sizeof and not as fixed numbers.
  EXPECT_EQ(object_read_byte(), sizeof(void*) + 8);
  // Steps over the four coordinates to reach the flags.
  for (int i = 0; i < 4; ++i) object_read_int();
  EXPECT_EQ(object_read_word(), of_greyed);
  EXPECT_EQ(object_read_pointer(), &value);
  EXPECT_EQ(object_read_int(), -5);
  EXPECT_EQ(object_read_int(), 500);
  EXPECT_EQ(object_read_byte(), ot_float_spin);
  EXPECT_EQ(object_read_byte(), sizeof(void*) + 12);
  // Type and length have been read, so 18 bytes of the 20-byte header are left: four coordinates
  // and the flags word.
  object_seek(object_position() + 18);
  EXPECT_EQ(object_read_pointer(), &single);
  EXPECT_EQ(object_read_single(), 0.25f);
  EXPECT_EQ(object_read_single(), 9.5f);
  EXPECT_EQ(object_read_int(), 2);
  EXPECT_EQ(object_read_byte(), ot_scrollbar);
  EXPECT_EQ(object_read_byte(), 2 * sizeof(void*) + 8);
  object_seek(object_position() + 18);
  EXPECT_EQ(object_read_pointer(), &value);
  EXPECT_EQ(object_read_int(), 3);
  EXPECT_EQ(object_read_pointer(), &maximum);
  EXPECT_EQ(object_read_int(), 15) << "the stored 15 that no reader uses";
}

TEST_F(ObjectStream, CaptionsAreCutToThePayloadWithoutSplittingACharacter) {
  // Room for the caption of a push button with procedure: 255 - address - length byte.
  const size_t room = 255 - sizeof(void*) - 1;
  // With 8-byte addresses the room is 246: 245 letters plus a two-byte character make 247, one too
  // many. Cutting at 246 would leave half a character, so 245 bytes are kept.
  std::string caption(room - 1, 'a');
  caption += "\xC3\xA9";  // "é" would end one byte past the room
  begin_objects();
  add_button(0, 0, 10, 10, caption, [] {}, 0);
  add_plain_button(0, 0, 10, 10, std::string(300, 'b'), 0);
  end_objects(window);
  const std::vector<uint8_t> s = stream();
  EXPECT_EQ(s[1], sizeof(void*) + 1 + room - 1);
  // The caption's length byte comes after the 20-byte header and the procedure's address.
  EXPECT_EQ(s[20 + sizeof(void*)], room - 1) << "the cut falls before the two-byte character";
  const size_t second = 20 + s[1];
  EXPECT_EQ(s[second], ot_plain_button);
  // A plain button stores no address, so its caption may take 254 bytes; with the length byte the
  // payload is at its limit of 255.
  EXPECT_EQ(s[second + 1], 255);
  EXPECT_EQ(s[second + 20], 254);
}

TEST_F(ObjectStream, ToggleAndPictureRadiosBringTheirTips) {
  int32_t flag = 0, choice = 0;
  timagebuffer picture{4, 4};
  begin_objects();
  // The same control with an empty tip text brings no tip record.
  add_toggle_button(0, 0, 20, 20, "B", "Bold", &flag, 0);
  add_toggle_button(0, 0, 20, 20, "I", "", &flag, 0);
  add_image_radio(0, 0, 20, 20, 2, 2, &picture, "First", 1, &choice, -1);
  add_bitmap_radio(0, 0, 20, 20, 2, 2, nullptr, "Second", 2, &choice);
  // An image or bitmap without a picture adds no record, unlike the bitmap radio above, which is
  // written even with a null picture.
  add_image(5, 5, nullptr, 0, 0);
  add_bitmap(5, 5, nullptr);
  end_objects(window);
  EXPECT_EQ(types(), (std::vector<int>{ot_toggle_button, ot_tip, ot_toggle_button, ot_image_radio,
                                       ot_tip, ot_bitmap_radio, ot_tip}));
}

TEST_F(ObjectStream, TitleTabsTextViewsAndShownWhenBitmaps) {
  int32_t tab = 1, position = 0, maximum = 0;
  // The length 8 in the first four bytes counts itself and the four characters of text.
  alignas(4) static const uint8_t block[8] = {8, 0, 0, 0, 'a', '\n', 'b', '\n'};
  begin_objects();
  add_title_tab("General", &tab);
  add_text_view(10, 10, 200, 100, reinterpret_cast<const tfileblock*>(block), &position, &maximum, 0);
  // The condition is written as a page around the bitmap. With a null bitmap the page and its end
  // remain with nothing between them.
  add_bitmap_when(0, 0, nullptr, 2, &tab);
  end_objects(window);
  EXPECT_EQ(window_table[window].has_title_tabs, -1);
  EXPECT_EQ(types(), (std::vector<int>{ot_title_tab, ot_text_view, ot_scrollbar, ot_page, ot_page_end}));
  // The text view's scroll bar takes the 14 pixels at its right.
  const uint8_t* bar = window_table[window].objects + offsets()[2];
  // Both ends are inclusive, so columns 187 to 200 make 14. The bar is the third record, right
  // after its text view.
  EXPECT_EQ(int32_t(get_le32(bar + 2)), 200 - 13);
  EXPECT_EQ(int32_t(get_le32(bar + 10)), 200);
}

TEST_F(ObjectStream, RebuildingReplacesTheWindowsStream) {
  begin_objects();
  add_separator(0, 10, 5);
  end_objects(window);
  // A separator has no payload: 20 bytes for its header and 20 for the end record.
  EXPECT_EQ(window_table[window].object_length, 40);
  begin_objects();
  end_objects(window);
  EXPECT_EQ(window_table[window].object_length, 20);
}

TEST_F(ObjectStream, AStreamOfExactly32768BytesIsAccepted) {
  begin_objects();
  // Leaves exactly 20 bytes for the end record, which counts towards the limit. The filler forms
  // no meaningful records; the length is all that matters here.
  for (int32_t i = 0; i < object_stream_limit - 20; ++i) object_put_byte(0xAA);
  end_objects(window);
  EXPECT_EQ(window_table[window].object_length, object_stream_limit);
}

TEST_F(ObjectStream, OneByteMoreEndsTheProgramWithError79) {
  // The statement runs in a child process, so ending the program there does not end the tests. One
  // byte more than in the test above makes 32769 with the end record.
  EXPECT_EXIT(
      {
        begin_objects();
        for (int32_t i = 0; i < object_stream_limit - 19; ++i) object_put_byte(0xAA);
        end_objects(window);
      },
      ::testing::ExitedWithCode(79), "");
}

TEST_F(ObjectStream, WideAddressesGrowTheBufferNotTheLimit) {
  // 800 colour buttons take 40 bytes each with 4-byte addresses: 32020 bytes, within the limit.
  int32_t r = 0, g = 0, b = 0;
  begin_objects();
  for (int i = 0; i < 800; ++i) add_color_button(0, 0, 40, 18, nullptr, 0, &r, &g, &b, 0);
  // The length counted with 4-byte addresses is 20 + 4 + 4 * 4 = 40 for each button. With 8-byte
  // addresses a record really takes 56 bytes, 44800 in all, so the buffer passes the limit while
  // the counted length does not. Both are read before end_objects, which frees the buffer.
  EXPECT_EQ(object_buffer_length32, 800 * 40);
  EXPECT_GT(object_buffer_length, object_stream_limit);
  end_objects(window);
  EXPECT_EQ(window_table[window].object_length, 800 * (20 + 4 + 4 * int32_t(sizeof(void*))) + 20);
  EXPECT_EQ(types().size(), 800u);
}

TEST_F(ObjectStream, WindowTipTextAndKeyList) {
  set_window_text(window, std::string(1000, 't'));
  EXPECT_EQ(window_table[window].long_text.size(), 1000u);
  set_window_text(0, "ignored");
  // Seventeen keys, 300 to 316, are offered to a list of 16; the last one kept is 315.
  for (int32_t k = 0; k < 17; ++k) add_window_key(window, 300 + k);
  EXPECT_EQ(window_table[window].key_count, 16);
  EXPECT_EQ(window_table[window].keys[15], 315) << "the 17th key is left out";
  window_table[5] = twinrecord{};
  add_window_key(5, 13);
  EXPECT_EQ(window_table[5].key_count, 0) << "a free slot takes no key";
}

TEST_F(ObjectStream, CoordinatesDecodeInEveryBand) {
  // An object area 200 x 100 from (100, 50): the middle is 100 and 50 pixels in.
  struct tcase {
    int32_t x, y, decoded_x, decoded_y;
  };
  // Small values count from the near edge and negative ones from the far edge, -1 being the last
  // pixel. Values around 10000 and 30000 are offsets from the middle at (200, 100): 10005 gives
  // 205 and 29990 gives 190. Around -10000 and -30000 they go the other way, so -10005 gives 195.
  const tcase cases[] = {
      {0, 0, 100, 50},          {5, 7, 105, 57},          {-1, -1, 299, 149},
      {-2, -3, 298, 147},       {10005, 10003, 205, 103}, {30005, 30003, 205, 103},
      {-10005, -10003, 195, 97}, {-30005, -30003, 195, 97}, {29990, 29995, 190, 95},
      {10000, 10000, 200, 100},
  };
  for (const tcase& c : cases) {
    // The decoder overwrites its last two arguments, so it works on copies and the messages can
    // still name the original values.
    int32_t x = c.x, y = c.y;
    decode_object_rect(window, 100, 50, 299, 149, x, y);
    EXPECT_EQ(x, c.decoded_x) << c.x;
    EXPECT_EQ(y, c.decoded_y) << c.y;
  }
}
