// Skin pieces over boxes: every pixel of a piece holds a value naming its own column and row, so
// each target pixel tells which piece pixel was copied there. Each case compares the whole surface
// with a model of where every column and row of the piece must land, and that nothing outside the
// box (or the clip) changed.
#include "gui/draw/skin_piece.h"

#include <functional>
#include <optional>

#include "gui/draw/skin_values.h"
#include "gui/surface/drawing_surface.h"

namespace {

using tsource = std::optional<std::pair<int, int>>;  // the piece's (column, row), or untouched

uint32_t piece_value(int c, int r) { return 0xA0000000u | (uint32_t(c) << 12) | uint32_t(r); }
constexpr uint32_t key_value = 0x0BADF00Du;

class SkinPiece : public DrawingSurface {
 protected:
  timagebuffer* piece = nullptr;
  std::vector<uint8_t> before;
  bool keyed = true;  // pixels of key_value were left out

  void SetUp() override {
    open_surface(320, 120);
    before = snapshot();
  }
  void TearDown() override {
    free_image_buffer(piece);
    DrawingSurface::TearDown();
  }

  void make_piece(int w, int h) {
    free_image_buffer(piece);
    piece = new_image_buffer(w, h);
    auto* p = reinterpret_cast<uint32_t*>(piece->pixels());
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) p[r * w + c] = piece_value(c, r);
  }
  void set_piece_pixel(int c, int r, uint32_t v) {
    reinterpret_cast<uint32_t*>(piece->pixels())[r * piece->width + c] = v;
  }
  uint32_t before_at(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, &before[y * surface->pitch + x * 4], 4);
    return v;
  }

  // Compares every pixel with the model; special values (fills) come from `fill`.
  void expect_surface(const std::function<tsource(int, int)>& model,
                      const std::function<std::optional<uint32_t>(int, int)>& fill = nullptr) {
    int wrong = 0;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) {
        uint32_t want = before_at(x, y);
        if (auto f = fill ? fill(x, y) : std::nullopt) want = *f;
        else if (tsource s = model(x, y)) {
          const uint32_t v = reinterpret_cast<const uint32_t*>(piece->pixels())[s->second * piece->width + s->first];
          if (v != key_value || !keyed) want = v;
        }
        if (raw(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << raw(x, y) << " want " << want;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(clip_depth, 0);
  }
};

int mod(int a, int m) { return ((a % m) + m) % m; }

// Column of the piece shown at x by a horizontal three-slice over x1..x2 (caps `left` and `right`
// wide, the end cap from end_from, the strip of `length` columns from `first`, drawn from
// x1 + left to x2 - right).
int slice_column(int x, int x1, int x2, int w, int left, int end_from, int first, int length, int mid_to) {
  if (x >= end_from) return x - (x2 - w + 1);
  if (x <= x1 + left - 1) return x - x1;
  if (x <= mid_to) return first + mod(x - (x1 + left), length);
  return -1;
}

TEST_F(SkinPiece, FaceOfThePiecesHeightRepeatsItsMiddleColumns) {
  make_piece(50, 20);  // strip: columns 15 .. 29
  set_piece_pixel(16, 3, key_value);
  draw_skin_face(10, 30, 200, 49, piece, int32_t(key_value));
  expect_surface([](int x, int y) -> tsource {
    if (x < 10 || x > 200 || y < 30 || y > 49) return std::nullopt;
    return std::make_pair(slice_column(x, 10, 200, 50, 20, 181, 15, 15, 180), y - 30);
  });
}

TEST_F(SkinPiece, NarrowFaceShowsOnlyTheCapsTheRightOneOnTop) {
  make_piece(50, 20);
  draw_skin_face(10, 30, 48, 49, piece, no_color_key);  // 39 wide
  expect_surface([](int x, int y) -> tsource {
    if (x < 10 || x > 48 || y < 30 || y > 49) return std::nullopt;
    return std::make_pair(x >= 29 ? x - (48 - 50 + 1) : x - 10, y - 30);
  });
}

TEST_F(SkinPiece, TallFaceKeepsFiveRowsAtEachEndAndRepeatsTheMiddleRows) {
  make_piece(50, 20);  // rows 6 .. 13 repeat
  draw_skin_face(10, 10, 120, 49, piece, no_color_key);  // twice as high
  expect_surface([](int x, int y) -> tsource {
    if (x < 10 || x > 120 || y < 10 || y > 49) return std::nullopt;
    const int c = slice_column(x, 10, 120, 50, 20, 101, 15, 15, 100);
    int r;
    if (y <= 14) r = y - 10;
    else if (y >= 45) r = y - (49 - 20 + 1);
    else r = 6 + (y - 15) % 8;
    return std::make_pair(c, r);
  });
}

TEST_F(SkinPiece, FaceOfAShortPieceIsPutOnceVertically) {
  make_piece(50, 5);
  draw_skin_face(10, 10, 120, 40, piece, no_color_key);
  expect_surface([](int x, int y) -> tsource {
    if (x < 10 || x > 120 || y < 10 || y > 14) return std::nullopt;
    return std::make_pair(slice_column(x, 10, 120, 50, 20, 101, 15, 15, 100), y - 10);
  });
}

TEST_F(SkinPiece, SmallFaceTopRowsAndBottomAlignedPiece) {
  make_piece(20, 12);  // strip: columns 4 .. 15
  set_piece_pixel(5, 5, key_value);  // copied anyway: the small face takes no key
  keyed = false;
  draw_skin_face_small(10, 10, 100, 40, piece);
  expect_surface([](int x, int y) -> tsource {
    if (x < 10 || x > 100 || y < 10 || y > 40) return std::nullopt;
    const int c = slice_column(x, 10, 100, 20, 4, 97, 4, 12, 96);
    if (y <= 13) return std::make_pair(c, y - 10);
    if (y >= 40 - 12 + 1) return std::make_pair(c, y - (40 - 12 + 1));
    return std::nullopt;  // between the top rows and the bottom-aligned piece
  });
}

TEST_F(SkinPiece, TitleCapsAreTheSkinsRepeatAreasOnlyForItsTitlePieces) {
  make_piece(150, 10);
  auto model = [](int left, int right) {
    return [=](int x, int y) -> tsource {
      if (x < 5 || x > 300 || y < 20 || y > 29) return std::nullopt;
      return std::make_pair(slice_column(x, 5, 300, 150, left, std::max(300 - right + 1, 5 + left), left + 1,
                                         150 - left - right - 2, 300 - right),
                            y - 20);
    };
  };
  window_title_repeat_area1 = 10;
  window_title_repeat_area2 = 30;
  draw_skin_title(5, 20, 300, piece, no_color_key);  // not a title piece: 25 and 90
  expect_surface(model(25, 90));

  window_title = piece;
  draw_skin_title(5, 20, 300, piece, no_color_key);
  expect_surface(model(10, 30));
  window_title_repeat_area1 = 0;
  draw_skin_title(5, 20, 300, piece, no_color_key);
  expect_surface(model(25, 30));
  window_title = nullptr;
  draw_skin_title(5, 20, 300, nullptr, no_color_key);
}

TEST_F(SkinPiece, BarsHaveFivePixelCaps) {
  make_piece(30, 8);  // columns 6 .. 23 repeat
  draw_skin_hbar(5, 10, 150, piece, no_color_key);
  draw_skin_hbar(5, 50, 13, piece, no_color_key);  // too short for a middle: caps only
  expect_surface([](int x, int y) -> tsource {
    if (x >= 5 && x <= 150 && y >= 10 && y <= 17)
      return std::make_pair(slice_column(x, 5, 150, 30, 5, 146, 6, 18, 145), y - 10);
    if (x >= 5 && x <= 13 && y >= 50 && y <= 57)
      return std::make_pair(x >= 10 ? x - (13 - 30 + 1) : x - 5, y - 50);
    return std::nullopt;
  });

  make_piece(8, 30);
  before = snapshot();
  draw_skin_vbar(200, 3, 110, piece, no_color_key);
  expect_surface([](int x, int y) -> tsource {
    if (x < 200 || x > 207 || y < 3 || y > 110) return std::nullopt;
    return std::make_pair(x - 200, slice_column(y, 3, 110, 30, 5, 106, 6, 18, 105));
  });
}

TEST_F(SkinPiece, PiecesWithoutAMiddleRepeatTheirCentre) {
  make_piece(20, 20);  // too narrow for the face's strip: column 10 repeats
  draw_skin_face(10, 10, 100, 29, piece, no_color_key);
  expect_surface([](int x, int y) -> tsource {
    if (x < 10 || x > 100 || y < 10 || y > 29) return std::nullopt;
    return std::make_pair(slice_column(x, 10, 100, 20, 20, 81, 10, 1, 80), y - 10);
  });
}

TEST_F(SkinPiece, RowsAndColumnsOfWholeCopies) {
  make_piece(7, 4);
  tile_image_row(3, 5, 40, piece);     // 6 copies, the last cut at 40
  tile_image_column(60, 2, 20, piece);
  tile_image_column(80, 20, 19, piece);  // empty
  expect_surface([](int x, int y) -> tsource {
    if (x >= 3 && x <= 40 && y >= 5 && y <= 8) return std::make_pair((x - 3) % 7, y - 5);
    if (x >= 60 && x <= 66 && y >= 2 && y <= 20) return std::make_pair(x - 60, (y - 2) % 4);
    return std::nullopt;
  });
}

TEST_F(SkinPiece, TextureTilesOrFillsFromHalfThePiece) {
  make_piece(10, 6);
  texture_style = 0;
  tile_image(5, 5, 31, 20, piece);
  expect_surface([](int x, int y) -> tsource {
    if (x < 5 || x > 31 || y < 5 || y > 20) return std::nullopt;
    return std::make_pair((x - 5) % 10, (y - 5) % 6);
  });

  // Style 1: the piece once, its top-right quarter along the top, its bottom-left quarter down
  // the left, the rest in Window_Color.
  texture_style = 1;
  window_color = int32_t(0x00123456);
  before = snapshot();
  tile_image(100, 5, 131, 30, piece);
  tile_image(200, 5, 206, 7, piece);  // smaller than the piece
  expect_surface(
      [](int x, int y) -> tsource {
        if (x >= 100 && x <= 131 && y >= 5 && y <= 30) {
          if (x < 110 && y < 11) return std::make_pair(x - 100, y - 5);
          if (y < 8) return std::make_pair(5 + (x - 110) % 5, y - 5);
          if (x < 105) return std::make_pair(x - 100, 3 + (y - 11) % 3);
        }
        if (x >= 200 && x <= 206 && y >= 5 && y <= 7) return std::make_pair(x - 200, y - 5);
        return std::nullopt;
      },
      [](int x, int y) -> std::optional<uint32_t> {
        if (x >= 105 && x <= 131 && y >= 8 && y <= 30) return 0x00123456u;
        if (x >= 205 && x <= 206 && y == 7) return 0x00123456u;  // (min(205, 206), min(8, 7)) on
        return std::nullopt;
      });
}

TEST_F(SkinPiece, NothingOutsideTheClip) {
  make_piece(50, 20);
  push_clip(30, 0, 60, 35);
  draw_skin_face(10, 30, 200, 49, piece, no_color_key);
  tile_image(0, 0, 319, 119, piece);
  draw_skin_title(0, 0, 319, piece, no_color_key);
  pop_clip();
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) {
      const bool inside = x >= 30 && x <= 60 && y <= 35;
      if (!inside) {
        EXPECT_EQ(raw(x, y), before_at(x, y)) << x << "," << y;
      }
    }
  EXPECT_EQ(clip_depth, 0);
}

}  // namespace
