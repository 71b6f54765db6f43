// Typed getters of the settings files: integers, ranges, reals, flags, triples and
// quadruples, with the documented cases.
#include <gtest/gtest.h>

#include <string>

#include "os/settings_file.h"
#include "support/tempdir.h"

namespace {

// Checks how text values turn into numbers and flags: each case is stored with settings_set and
// read back through a typed getter. SetUp loads an empty file, so every test starts with no
// entries and the first key set gets index 0. The case loops reuse one key, which each round
// overwrites, and the getters mostly ask for it in another letter case.
class SettingsValues : public ::testing::Test {
 protected:
  ttempdir dir;
  void SetUp() override {
    std::string p = dir.file("values.ini");
    write_file_bytes(p, "");
    ASSERT_EQ(settings_load(p), -1);
  }
  void TearDown() override { settings_free(); }
};

}  // namespace

TEST_F(SettingsValues, Integers) {
  struct { const char* value; int32_t want; } cases[] = {
      {" 12", 12}, {"$1F", 31}, {"12abc", 0}, {"", 0}, {"-7", -7}, {"0x10", 16}, {"%11", 3},
      {"&10", 8}, {"12 ", 0}, {"2147483648", 0}, {"$FFFFFFFF", -1}, {"1.5", 0},
  };
  for (auto& c : cases) {
    settings_set("N", c.value);
    EXPECT_EQ(settings_get_int("n"), c.want) << '"' << c.value << '"';
  }
  EXPECT_EQ(settings_get_int("Absent"), 0);
}

TEST_F(SettingsValues, IntegerRanges) {
  // An absent key counts as 0 and is then brought into the range, so 4 to 4096 gives 4 while -5 to
  // 5 leaves 0.
  EXPECT_EQ(settings_get_int_range("Absent", 4, 4096), 4);
  EXPECT_EQ(settings_get_int_range("Absent", 1, 8), 1);
  EXPECT_EQ(settings_get_int_range("Absent", -5, 5), 0);
  settings_set("V", "9000");
  EXPECT_EQ(settings_get_int_range("V", 4, 4096), 4096);
  settings_set("V", "-3");
  EXPECT_EQ(settings_get_int_range("V", 4, 4096), 4);
  settings_set("V", "100");
  EXPECT_EQ(settings_get_int_range("V", 4, 4096), 100);
  // An inverted range: first raised to the minimum, then lowered to the maximum.
  EXPECT_EQ(settings_get_int_range("V", 200, 50), 50);
}

TEST_F(SettingsValues, Reals) {
  struct { const char* value; float want; } cases[] = {
      {"2.5", 2.5f}, {"1e3", 1000.0f}, {"2,5", 0.0f}, {"", 0.0f}, {" -0.25", -0.25f}, {"1.", 1.0f},
      {".5", 0.5f}, {"abc", 0.0f}, {"2.5x", 0.0f}, {"1e39", 0.0f},
  };
  for (auto& c : cases) {
    settings_set("HDRGamma", c.value);
    EXPECT_EQ(settings_get_real("hdrgamma"), c.want) << '"' << c.value << '"';
  }
}

TEST_F(SettingsValues, Flags) {
  struct { const char* value; int32_t want; } cases[] = {
      {"yes", -1}, {"True", -1}, {"ON", -1}, {"TRUE", -1}, {"on", -1}, {"YES", -1},
      {"1", 0}, {"TRUE ", 0}, {" TRUE", 0}, {"", 0}, {"FALSE", 0}, {"no", 0}, {"-1", 0},
  };
  for (auto& c : cases) {
    settings_set("Fullscreen", c.value);
    EXPECT_EQ(settings_get_bool("FULLSCREEN"), c.want) << '"' << c.value << '"';
  }
  EXPECT_EQ(settings_get_bool("Absent"), 0);
}

TEST_F(SettingsValues, Triples) {
  struct { const char* value; int32_t a, b, c; } cases[] = {
      {"10,20,30", 10, 20, 30},
      {"10,20", 10, 0, 20},
      {"10,20,30,40", 10, 20, 0},
      {"128", 0, 0, 0},
      {"", 0, 0, 0},
      {",,", 0, 0, 0},
      {"$FF, 2,3", 255, 2, 3},
      {"1,x,3", 1, 0, 3},
      {"-1,-2,-3", -1, -2, -3},
  };
  for (auto& c : cases) {
    settings_set("Color", c.value);
    // Starting from 9 proves that the getter writes its outputs even when the result is 0.
    int32_t a = 9, b = 9, cc = 9;
    settings_get_int3("color", a, b, cc);
    EXPECT_EQ(a, c.a) << c.value;
    EXPECT_EQ(b, c.b) << c.value;
    EXPECT_EQ(cc, c.c) << c.value;
  }
  int32_t a = 9, b = 9, c = 9;
  settings_get_int3("Absent", a, b, c);
  EXPECT_EQ(a + b + c, 0);
}

TEST_F(SettingsValues, Quadruples) {
  struct { const char* value; int32_t a, b, c, d; } cases[] = {
      {"1,2,3,4", 1, 2, 3, 4},
      {"1,2,3", 1, 2, 0, 3},
      {"1,2", 1, 0, 0, 2},
      {"1,2,3,4,5", 1, 2, 3, 0},
      {"7", 0, 0, 0, 0},
      {"-10,20,-30,40", -10, 20, -30, 40},
  };
  for (auto& c : cases) {
    settings_set("Rect", c.value);
    int32_t a = 9, b = 9, cc = 9, d = 9;
    settings_get_int4("RECT", a, b, cc, d);
    EXPECT_EQ(a, c.a) << c.value;
    EXPECT_EQ(b, c.b) << c.value;
    EXPECT_EQ(cc, c.c) << c.value;
    EXPECT_EQ(d, c.d) << c.value;
  }
}

TEST_F(SettingsValues, RgbBytes) {
  struct { const char* value; int r, g, b; } cases[] = {
      {"300,20,-1", 44, 20, 0},
      {"128", 0, 0, 0},
      {"255,255,255", 255, 255, 255},
      {"$1FF,256,4294967295", 255, 0, 255},
      {"4294967296,1,2", 0, 1, 2},
      {"10,20", 10, 0, 20},
      {"+5,6,7", 5, 6, 7},
  };
  for (auto& c : cases) {
    settings_set("ActiveColor", c.value);
    uint8_t r = 9, g = 9, b = 9;
    settings_get_rgb_bytes("activecolor", r, g, b);
    EXPECT_EQ(r, c.r) << c.value;
    EXPECT_EQ(g, c.g) << c.value;
    EXPECT_EQ(b, c.b) << c.value;
  }
}

TEST_F(SettingsValues, TypedGettersMarkTheEntryRead) {
  settings_set("A", "1");
  settings_set("B", "2");
  EXPECT_EQ(settings_get_int("a"), 1);
  EXPECT_EQ(settings_table[0].read_flag, -1);
  // B was set but not read: settings_set leaves the flag at 0, and a getter marks only the entry
  // it finds.
  EXPECT_EQ(settings_table[1].read_flag, 0);
}
