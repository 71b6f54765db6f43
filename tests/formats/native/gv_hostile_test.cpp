// Damaged and hostile native files: every case of the table gets the corrupt-file message, opens
// nothing, stays clean under the sanitizers, and costs memory far below the sizes it announces.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include "gv_fixture.h"

namespace {

using tstream = std::vector<uint8_t>;

// The damage function changes a copy of the good stream in place, and the name appears in the
// trace of a failing check.
struct thostilecase {
  const char* name;
  std::function<void(tstream&)> damage;
};

size_t at(const tstream& s, const char* id, int nth = 1) {
  // Starting one byte early makes the first search begin right after the header; each further
  // round starts one byte past the last hit. With nth = 2 the second chunk of that id is found.
  // Callers use the result as an index unchecked, so they must ask only for chunks the document
  // has.
  size_t p = gv_header_size - 1;
  for (int i = 0; i < nth; ++i) p = chunk_at(s, id, p + 1);
  return p;
}
// The bytes of the chunk that starts at from and ends where the chunk with the id `until` starts.
tstream chunk(const tstream& s, size_t from, size_t until) { return tstream(s.begin() + long(from), s.begin() + long(until)); }
// Offsets and the copied chunk are worked out as arguments from the stream as it was, before the
// insertion moves everything behind it.
void insert(tstream& s, size_t where, const tstream& bytes) { s.insert(s.begin() + long(where), bytes.begin(), bytes.end()); }
// Takes a signed value so that cases can pass negative numbers; -1 is stored as 0xFFFFFFFF.
void put32(tstream& s, size_t where, int64_t v) { put_le32(&s[where], uint32_t(v)); }

// Linux reports this in kilobytes. It is the highest level the process ever reached and does not
// fall when memory is freed, so a brief large allocation shows up too.
int64_t peak_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Layers of the document written: 1 raster, 2 masked with three effects, 3 text, 4 adjustment.
std::vector<thostilecase> hostile_cases() {
  // Offsets count from the start of a chunk, whose id and size take the first 8 bytes. Many values
  // lie just past a limit: 16001 where 16000 is accepted, a name of 64 where 63 fit, 23 bytes
  // where a 3 x 2 layer needs 24, 511 where two fonts need 512. Slice options are records 52 bytes
  // apart from offset 1084, so 1084 + 52 + 36 is the value count of the second. Inserted chunks
  // are exact copies of valid ones, which leaves their place or repetition as the only thing
  // wrong.
  return {
      {"imgd layout the program lacks", [](tstream& s) { s[at(s, "imgd") + 445] = 9; }},
      {"imgd channels not the layout's", [](tstream& s) { s[at(s, "imgd") + 447] = 5; }},
      {"imgd width 0", [](tstream& s) { put32(s, at(s, "imgd") + 8, 0); }},
      {"imgd height 16001", [](tstream& s) { put32(s, at(s, "imgd") + 12, 16001); }},
      {"a second imgd", [](tstream& s) { insert(s, at(s, "exif"), chunk(s, at(s, "imgd"), at(s, "exif"))); }},
      {"a second exif", [](tstream& s) { insert(s, at(s, "seld"), chunk(s, at(s, "exif"), at(s, "seld"))); }},
      {"a second seld", [](tstream& s) { insert(s, at(s, "html"), chunk(s, at(s, "seld"), at(s, "html"))); }},
      {"a second html", [](tstream& s) { insert(s, at(s, "layd"), chunk(s, at(s, "html"), at(s, "layd"))); }},
      {"fend before imgd", [](tstream& s) { insert(s, at(s, "imgd"), chunk(s, at(s, "fend"), s.size())); }},
      {"layd before imgd", [](tstream& s) { insert(s, at(s, "imgd"), chunk(s, at(s, "layd"), at(s, "layd", 2))); }},
      {"mask before the first layd", [](tstream& s) { insert(s, at(s, "layd"), chunk(s, at(s, "mask"), at(s, "effc"))); }},
      {"effc before the first layd", [](tstream& s) { insert(s, at(s, "layd"), chunk(s, at(s, "effc"), at(s, "effc", 2))); }},
      {"text before the first layd", [](tstream& s) { insert(s, at(s, "layd"), chunk(s, at(s, "text"), at(s, "layd", 4))); }},
      {"layd width 0", [](tstream& s) { put32(s, at(s, "layd") + 12, 0); }},
      {"layd width -2", [](tstream& s) { put32(s, at(s, "layd") + 12, -2); }},
      {"layd height 16001", [](tstream& s) { put32(s, at(s, "layd") + 16, 16001); }},
      {"layd only one side -1", [](tstream& s) { put32(s, at(s, "layd") + 12, -1); }},
      {"layd kind 5", [](tstream& s) { s[at(s, "layd") + 97] = 5; }},
      {"layd kind 0", [](tstream& s) { s[at(s, "layd") + 97] = 0; }},
      {"layd size not w x h x channels x bytes", [](tstream& s) { put32(s, at(s, "layd") + 8, 23); }},
      {"adjustment layd with a pixel size", [](tstream& s) { put32(s, at(s, "layd", 4) + 8, 4); }},
      {"layd name longer than its field", [](tstream& s) { s[at(s, "layd") + 28] = 64; }},
      {"mask not its layer's size", [](tstream& s) { put32(s, at(s, "mask") + 8, 3); }},
      {"a second mask", [](tstream& s) { insert(s, at(s, "effc"), chunk(s, at(s, "mask"), at(s, "effc"))); }},
      {"effect kind 24", [](tstream& s) { put32(s, at(s, "effc") + 8, 24); }},
      {"effect kind -1", [](tstream& s) { put32(s, at(s, "effc") + 8, -1); }},
      {"effect settings counted past the cap", [](tstream& s) { put32(s, at(s, "effc") + 13, 65537); }},
      {"text record size not 52", [](tstream& s) { put32(s, at(s, "layd", 3) + 102, 40); }},
      {"text font table not f x 256", [](tstream& s) { put32(s, at(s, "text") + 20, 511); }},
      {"text characters not c x 52", [](tstream& s) { put32(s, at(s, "text") + 24, 52 * 11); }},
      {"text font family longer than its field", [](tstream& s) { s[at(s, "text") + 49] = 128; }},
      {"a second text record", [](tstream& s) { insert(s, at(s, "layd", 4), chunk(s, at(s, "text"), at(s, "layd", 4))); }},
      {"exif name longer than its field", [](tstream& s) { s[at(s, "exif") + 12] = 32; }},
      {"html line longer than its field", [](tstream& s) { s[at(s, "html") + 12] = 252; }},
      {"note short text longer than its field", [](tstream& s) { s[at(s, "note") + 292] = 16; }},
      {"drop-down with one value", [](tstream& s) { put32(s, at(s, "slcd") + 1084 + 52 + 36, 1); }},
      {"option of kind 11", [](tstream& s) { put32(s, at(s, "slcd") + 1084 + 32, 11); }},
      {"option values past the cap", [](tstream& s) { put32(s, at(s, "slcd") + 1084 + 36, 76); }},
      {"slice options past the cap", [](tstream& s) { put32(s, at(s, "slcd") + 1080, 33); }},
      {"negative map points", [](tstream& s) { put32(s, at(s, "mapd") + 12, -1); }},
      // Sizes far beyond the bytes that follow: refused once the bytes run out.
      {"profile of 2 GB announced", [](tstream& s) { put32(s, at(s, "imgd") + 969, 0x7FFFFFFF); }},
      {"negative profile size", [](tstream& s) { put32(s, at(s, "imgd") + 969, -9); }},
      {"65535 EXIF entries announced", [](tstream& s) { put32(s, at(s, "exif") + 8, 65535); }},
      {"65535 HTML lines announced", [](tstream& s) { put32(s, at(s, "html") + 8, 65535); }},
      {"a million map points announced", [](tstream& s) { put32(s, at(s, "mapd") + 12, 1 << 20); }},
      {"a note of 2 GB announced", [](tstream& s) { put32(s, at(s, "note") + 8, 0x7FFFFFFF); }},
      {"note extra data of 2 GB announced", [](tstream& s) { put32(s, at(s, "note") + 308, 0x7FFFFFFF); }},
      {"font thumbnails of 16 MB announced", [](tstream& s) { put32(s, at(s, "text") + 45, 16 << 20); }},
      {"65535 fonts announced", [](tstream& s) {
         // The font count and the table size are changed together. With the count alone, the
         // stream would fail the check that the table has 256 bytes per font and never reach the
         // reading of 16,776,960 announced bytes.
         put32(s, at(s, "text") + 12, 65535);
         put32(s, at(s, "text") + 20, 65535 * 256);
       }},
      {"a 16000 x 16000 selection announced", [](tstream& s) {
         // Both sides are at the accepted maximum, so the size limit does not refuse them and the
         // reader has to notice that the data run out.
         put32(s, at(s, "seld") + 8, 16000);
         put32(s, at(s, "seld") + 12, 16000);
       }},
      {"a 16000 x 16000 layer announced", [](tstream& s) {
         // The layer's offset is looked up once, which is sound because the writes below replace
         // bytes without moving any.
         const size_t l = at(s, "layd");
         put32(s, l + 12, 16000);
         put32(s, l + 16, 16000);
         // The size has to agree with the new sides, 16000 x 16000 x 4 = 1,024,000,000, or the
         // mismatch would be refused before the pixel data are reached.
         put32(s, l + 8, int64_t(16000) * 16000 * 4);
       }},
  };
}

using GvHostile = GvTest;

TEST_F(GvHostile, EveryDamagedFileIsRefusedWithTheCorruptMessageAndLittleMemory) {
  const tstream good = write(full_document(1, 1, 3, 2));
  // Shows that a later refusal comes from the damage and not from the document. It also puts the
  // memory of one normal read into the peak before that is measured.
  ASSERT_NE(read(good), 0) << "the undamaged stream opens";
  auto slots_in_use = [] {
    int32_t n = 0;
    for (int32_t i = 1; i <= image_slot_count; ++i) n += image_table[i].in_use != 0;
    return n;
  };
  // Taken after the good read, so the source and the image just opened are both part of the count
  // that must not change.
  const int32_t in_use = slots_in_use();
  const int64_t before = peak_kb();
  for (const thostilecase& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    // Every case starts from the undamaged stream, so damage does not add up.
    tstream s = good;
    c.damage(s);
    // These checks do not stop the loop, so one run shows every case that fails.
    EXPECT_EQ(read(s), 0);
    EXPECT_EQ(error(), gv_corrupt_text);
  }
  // The announcements above add up to many gigabytes; what was allocated stayed small.
  EXPECT_LT(peak_kb() - before, 96 * 1024) << "kilobytes of peak memory growth";
  EXPECT_EQ(slots_in_use(), in_use) << "no damaged file left a slot in use";
}

TEST_F(GvHostile, WhatNothingBacksIsPutRight) {
  const int32_t image = full_document(1, 1, 3, 2);
  tstream s = write(image);
  // Has-selection without "seld"; a blend tag of zeros; a current layer past the layers.
  const size_t seld = at(s, "seld"), html = at(s, "html");
  // Only the chunk goes; the flag in "imgd" still claims a selection. Everything behind it moves
  // forward, so the two offsets are stale from here on and the lines below search again.
  s.erase(s.begin() + long(seld), s.begin() + long(html));
  std::memset(&s[at(s, "layd") + 93], 0, 4);
  // The document has 4 layers, so 99 must come back as 4, the last one.
  put_le16(&s[at(s, "imgd") + 414], 99);
  // Has-mask on a layer without a "mask" chunk.
  s[at(s, "layd") + 98] = 1;
  const int32_t back = read(s);
  // Unlike the damage in the table above, these contradictions do not refuse the file: the reader
  // corrects the fields and opens it.
  ASSERT_NE(back, 0) << error();
  const timagerecord& r = image_table[back];
  EXPECT_EQ(r.has_selection, 0);
  EXPECT_EQ(r.layers[0].blend_mode, 1);
  EXPECT_EQ(r.current_layer, r.layer_count);
  // The flag byte was set by hand and no "mask" chunk followed, so the flag must be cleared;
  // otherwise the layer would claim a mask whose handle is 0.
  EXPECT_EQ(r.layers[0].has_mask, 0);
  EXPECT_EQ(r.layers[0].mask, 0);
}

}  // namespace
