// The SVG path reader: tokens and numbers, the path-data commands with their relative and implicit
// forms, the elements found in a file's text, hostile texts that must end quickly with a path or a
// refusal, and the fitting of an imported path into an image.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/paths/path_records.h"
#include "tools/paths/svg_path.h"

namespace {

// A path that frees itself.
struct tscratch {
  tpathrecord path{};
  ~tscratch() { free_path(path); }
  const tsubpathrecord& sub(int32_t n) const { return path.subpaths[n - 1]; }
  int32_t segments() const {
    int32_t n = 0;
    for (int32_t k = 0; path.subpaths && k < path.subpath_count; ++k) n += path.subpaths[k].segment_count;
    return n;
  }
};

// Parses one d attribute into a fresh path.
bool parse(tscratch& s, std::string_view data) {
  tsvgparser state;
  return parse_svgpath(data, s.path, state);
}

struct tseg {
  float sx, sy, c1x, c1y, c2x, c2y, ex, ey;
  int32_t closes;
};

void expect_segment(const tpathpoint& p, const tseg& e) {
  EXPECT_FLOAT_EQ(p.start_x, e.sx);
  EXPECT_FLOAT_EQ(p.start_y, e.sy);
  EXPECT_FLOAT_EQ(p.control1_x, e.c1x);
  EXPECT_FLOAT_EQ(p.control1_y, e.c1y);
  EXPECT_FLOAT_EQ(p.control2_x, e.c2x);
  EXPECT_FLOAT_EQ(p.control2_y, e.c2y);
  EXPECT_FLOAT_EQ(p.end_x, e.ex);
  EXPECT_FLOAT_EQ(p.end_y, e.ey);
  EXPECT_EQ(p.closes, e.closes);
  EXPECT_EQ(p.end_placed, -1);
  EXPECT_EQ(p.handle1_pulled, 0);
  EXPECT_EQ(p.handle2_pulled, 0);
}

TEST(SvgTokens, CommandsRepeatNumbersRunAndExponentsStayWithTheirNumber) {
  tsvgparser state;
  std::string token;
  std::string_view text = " ,M-1.5-2e2 3E+1x.5 1.2.3 - l";
  svg_nexttoken(text, true, state, token);
  EXPECT_EQ(token, "M");
  const std::vector<std::string> numbers = {"-1.5", "-2e2", "3E+1", ".5", "1.2.3", "-"};
  for (const std::string& expected : numbers) {
    svg_nexttoken(text, false, state, token);
    EXPECT_EQ(token, expected);
  }
  // A command follows: the number is empty and nothing is consumed.
  svg_nexttoken(text, false, state, token);
  EXPECT_EQ(token, "");
  EXPECT_EQ(text, "l");
  svg_nexttoken(text, true, state, token);
  EXPECT_EQ(token, "l");
  EXPECT_EQ(state.previous, 'l');
  // An implicit repetition gives the previous command and consumes nothing.
  text = " 7";
  svg_nexttoken(text, true, state, token);
  EXPECT_EQ(token, "l");
  EXPECT_EQ(text, "7");
}

TEST(SvgTokens, NumbersReadAsTheyAreWrittenAndBadOnesAsZero) {
  const struct {
    const char* token;
    float value;
  } cases[] = {
      {"12", 12},       {"-3.25", -3.25f}, {".5", 0.5f},  {"1e2", 100},   {"2.5E-1", 0.25f},
      {"", 0},          {"-", 0},          {"1.2.3", 0},  {"1e999", 0},   {"-1e999", 0},
      {"1000000000", 1e9f}, {"1000000001", 0}, {"1e10", 0},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(svg_number(c.token), c.value) << c.token;
}

TEST(SvgPathData, AbsoluteAndRelativeFormsGiveTheSameStraightSegment) {
  for (const char* data : {"M 10 10 L 20 20", "m10,10l10,10"}) {
    SCOPED_TRACE(data);
    tscratch s;
    ASSERT_TRUE(parse(s, data));
    ASSERT_EQ(s.path.subpath_count, 1);
    EXPECT_EQ(s.path.current_subpath, 1);
    ASSERT_EQ(s.sub(1).segment_count, 1);
    EXPECT_EQ(s.sub(1).combine_mode, 0);
    expect_segment(s.sub(1).segments[0], {10, 10, 10, 10, 20, 20, 20, 20, 0});
  }
}

TEST(SvgPathData, ImplicitRepetitionRepeatsLAndM) {
  tscratch lines;
  ASSERT_TRUE(parse(lines, "M 0 0 L 10 0 20 0"));
  ASSERT_EQ(lines.path.subpath_count, 1);
  ASSERT_EQ(lines.sub(1).segment_count, 2);
  expect_segment(lines.sub(1).segments[1], {10, 0, 10, 0, 20, 0, 20, 0, 0});

  tscratch moves;
  ASSERT_TRUE(parse(moves, "M 0 0 10 10"));
  EXPECT_EQ(moves.path.subpath_count, 2);
  EXPECT_EQ(moves.segments(), 0);
  EXPECT_EQ(moves.path.current_subpath, 2);
}

TEST(SvgPathData, ZClosesOnlyWhenThePointIsAwayFromTheStart) {
  tscratch open;
  ASSERT_TRUE(parse(open, "M 0 0 L 10 10 Z"));
  ASSERT_EQ(open.sub(1).segment_count, 2);
  expect_segment(open.sub(1).segments[1], {10, 10, 10, 10, 0, 0, 0, 0, -1});

  tscratch closed;
  ASSERT_TRUE(parse(closed, "M 0 0 L 10 0 L 0 0 Z"));
  EXPECT_EQ(closed.sub(1).segment_count, 2);
  EXPECT_EQ(closed.sub(1).segments[1].closes, 0);
}

TEST(SvgPathData, CurvesAndAxisLinesTakeTheirPointsRelativeToTheCurrentPoint) {
  tscratch c;
  ASSERT_TRUE(parse(c, "M 10 20 c 1 2 3 4 5 6"));
  expect_segment(c.sub(1).segments[0], {10, 20, 11, 22, 13, 24, 15, 26, 0});

  // S reflects the last control point through the current point; H and V keep the other axis.
  tscratch s;
  ASSERT_TRUE(parse(s, "M 0 0 C 0 10 20 10 20 0 S 40 -10 40 0 h 5 V 7 v -2 H 1"));
  ASSERT_EQ(s.sub(1).segment_count, 6);
  expect_segment(s.sub(1).segments[1], {20, 0, 20, -10, 40, -10, 40, 0, 0});
  expect_segment(s.sub(1).segments[2], {40, 0, 40, 0, 45, 0, 45, 0, 0});
  expect_segment(s.sub(1).segments[3], {45, 0, 45, 0, 45, 7, 45, 7, 0});
  expect_segment(s.sub(1).segments[4], {45, 7, 45, 7, 45, 5, 45, 5, 0});
  expect_segment(s.sub(1).segments[5], {45, 5, 45, 5, 1, 5, 1, 5, 0});

  // S after M has no segment to reflect: its first control point is the current point.
  tscratch first;
  ASSERT_TRUE(parse(first, "M 3 4 S 5 6 7 8"));
  expect_segment(first.sub(1).segments[0], {3, 4, 3, 4, 5, 6, 7, 8, 0});
}

TEST(SvgPathData, UnsupportedCommandsAreDroppedWithTheirLetters) {
  // A, Q and T are no token characters: their letters go and their numbers repeat the command
  // before them.
  tscratch s;
  ASSERT_TRUE(parse(s, "M 0 0 L 5 5 Q 1 1 9 9"));
  ASSERT_EQ(s.sub(1).segment_count, 3);
  expect_segment(s.sub(1).segments[1], {5, 5, 5, 5, 1, 1, 1, 1, 0});
  expect_segment(s.sub(1).segments[2], {1, 1, 1, 1, 9, 9, 9, 9, 0});
  EXPECT_EQ(s.path.subpath_count, 1);
}

TEST(SvgPathData, HostileDataEndsWithAPathOrARefusal) {
  const struct {
    std::string data;
    bool parsed;
    int32_t segments;
  } cases[] = {
      {"M0 0 Z 5", true, 0},             // a number after Z is skipped
      {"5 5", true, 0},                  // numbers before any command are skipped
      {"L 5 5", true, 1},                // data before any M starts a subpath at (0, 0)
      {"M 1 1 L 2", true, 1},            // a missing number reads as 0
      {"M 1e999 2 L -1e999 1e9", true, 1},
      {std::string("M 1 1\0L 4 4", 11), true, 1},
      {"z z z Z 1 2 3 4", true, 0},
      {"", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    tscratch s;
    EXPECT_EQ(parse(s, c.data), c.parsed);
    EXPECT_EQ(s.segments(), c.segments);
  }
  tscratch before_m;
  ASSERT_TRUE(parse(before_m, "L 5 5"));
  expect_segment(before_m.sub(1).segments[0], {0, 0, 0, 0, 5, 5, 5, 5, 0});
  tscratch huge;
  ASSERT_TRUE(parse(huge, "M 1e999 2 L -1e999 1e9"));
  expect_segment(huge.sub(1).segments[0], {0, 2, 0, 2, 0, 1e9f, 0, 1e9f, 0});
}

TEST(SvgPathData, TheSegmentLimitHoldsAcrossOneImport) {
  std::string data = "M 0 0";
  for (int64_t i = 0; i < svg_segment_limit; ++i) data += i % 2 ? " 1 0" : " 0 1";
  data.replace(data.find(" 0 1"), 0, " L");
  const auto started = std::chrono::steady_clock::now();
  {
    tscratch s;
    tsvgparser state;
    ASSERT_TRUE(parse_svgpath(data, s.path, state));
    EXPECT_EQ(s.segments(), svg_segment_limit);
    EXPECT_FALSE(parse_svgpath("M 0 0 L 1 1", s.path, state)) << "one more segment passes the limit";
  }
  tscratch over;
  EXPECT_FALSE(parse(over, data + " 5 5"));
  EXPECT_EQ(over.segments(), svg_segment_limit);
  RecordProperty("seconds", std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
}

TEST(SvgFile, OnePathElementPerLineOrJoinedTagIsRead) {
  const struct {
    const char* text;
    int32_t subpaths, segments;
  } cases[] = {
      {"<svg>\n<path d=\"M 0 0 L 1 1\"/>\n<PATH D=\"M 5 5 L 6 6 7 7\"/>\n</svg>\n", 2, 3},
      {"<path id=\"a\" d=\"M 0 0 L 1 1\"/><path d=\"M 9 9 L 1 1\"/>\n", 1, 1},  // one element per line
      {"<path\r\n d=\"M 0 0 L 1 1\"\r\n/>\r\n", 1, 1},                          // joined over lines, blank kept
      {"<path\nd=\"M 0 0 L 1 1\"\n/>\n", 0, 0},                                 // no blank: not found
      {"<path d = \"M 0 0 L 1 1\"/>\n", 0, 0},                                  // blanks around "=": not found
      {"<rect d=\"M 0 0 L 1 1\"/>\n", 0, 0},
      {"<path d=\"M 0 0 L 1 1", 1, 1},                                           // file ends inside the tag
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tscratch s;
    EXPECT_TRUE(read_svg_paths(c.text, s.path));
    EXPECT_EQ(s.path.subpath_count, c.subpaths);
    EXPECT_EQ(s.segments(), c.segments);
  }
}

TEST(SvgFile, HostileFilesEndQuickly) {
  std::string endless_tag = "<path d=\"M 0 0 L 1 1 ";
  while (endless_tag.size() < 10u << 20) endless_tag += "a\n";
  std::string binary(1 << 20, '\0');
  uint32_t seed = 7;
  for (char& c : binary) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  std::string zeros = "<path d=\"M 0 0";
  zeros += std::string(1 << 20, '\0') + "L 3 3\"/>";
  for (const std::string* text : {&endless_tag, &binary, &zeros}) {
    tscratch s;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(read_svg_paths(*text, s.path));
    RecordProperty("seconds", std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
  }
  tscratch z;
  ASSERT_TRUE(read_svg_paths(zeros, z.path));
  EXPECT_EQ(z.segments(), 1);
}

// ---- Fitting ----

struct tfitcase {
  const char* data;
  int32_t width, height;
  tseg first;  // the first segment after the fitting
};

TEST(SvgFitting, TheAnchorBoxIsCentredWithItsMargins) {
  const tfitcase cases[] = {
      // Height decides: 100 / 10 = 10; 10 x 20 = 200 fits in 180? no: width decides, 180 / 20 = 9.
      {"M 0 0 L 20 10", 200, 120, {10, 15, 10, 15, 190, 105, 190, 105, 0}},
      // Height decides: (120 - 20) / 10 = 10.
      {"M 0 0 L 5 10", 200, 120, {75, 10, 75, 10, 125, 110, 125, 110, 0}},
      // Negative anchors: the box starts at the first anchor, not at 999999 and 0.
      {"M -10 -20 L -5 -10", 200, 120, {75, 10, 75, 10, 125, 110, 125, 110, 0}},
      // All on one row: the width alone scales.
      {"M 0 5 L 10 5", 120, 50, {10, 25, 10, 25, 110, 25, 110, 25, 0}},
      // All on one column: the height alone scales.
      {"M 3 0 L 3 10", 50, 120, {25, 10, 25, 10, 25, 110, 25, 110, 0}},
      // One point: centred at scale 1.
      {"M 7 7 L 7 7", 50, 40, {25, 20, 25, 20, 25, 20, 25, 20, 0}},
  };
  for (const tfitcase& c : cases) {
    SCOPED_TRACE(c.data);
    tscratch s;
    ASSERT_TRUE(parse(s, c.data));
    fit_path_into_image(s.path, c.width, c.height);
    expect_segment(s.sub(1).segments[0], c.first);
  }
}

TEST(SvgFitting, EmptySubpathsTakeNoPartAndControlPointsFollowTheAnchors) {
  tscratch s;
  ASSERT_TRUE(parse(s, "M 500 500 M 0 0 C -10 0 10 10 10 10 M 900 900"));
  ASSERT_EQ(s.path.subpath_count, 3);
  fit_path_into_image(s.path, 120, 120);
  // The box is (0, 0) .. (10, 10): scale 10, offset 10; the empty subpaths at 500 and 900 do not
  // count.
  expect_segment(s.sub(2).segments[0], {10, 10, -90, 10, 110, 110, 110, 110, 0});
}

}  // namespace
