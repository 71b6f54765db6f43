// The file list's and folder tree's icons (see dialog_icons.h).
#include "gui/dialogs/dialog_icons.h"

#include <array>
#include <cstddef>


// Draws the icon of a given kind at a screen position, from a picture if one is set for that kind
// and otherwise from a few filled rectangles. The picture arrays start out null, so the plain
// icons serve until pictures are put in. Pictures, keys and the plain table are all indexed by the
// value of ticonkind, so a change to that enum needs the table's rows in the same order.
timagebuffer* dialog_icon_pictures[static_cast<int32_t>(ticonkind::count)] = {};
int32_t dialog_icon_keys[static_cast<int32_t>(ticonkind::count)] = {};
timagebuffer* preview_mark_pictures[2] = {};
int32_t preview_mark_keys[2] = {};

namespace {

// One filled rectangle of a plain icon, in the 16 x 16 cell, with its colour.
struct tshape {
  int8_t x1, y1, x2, y2;
  uint8_t r, g, b;
};

constexpr uint8_t max_shapes = 6;
struct tplainicon {
  // Only this many shapes are painted; the remaining slots are zero-filled and must stay
  // unpainted.
  uint8_t count;
  tshape shapes[max_shapes];
};

// Dark outline first, then the faces inside it.
constexpr tshape folder_back{1, 3, 14, 13, 128, 96, 24};
constexpr tshape folder_tab{1, 2, 6, 3, 128, 96, 24};
constexpr tshape folder_face{2, 5, 13, 12, 240, 200, 90};
constexpr tshape page_edge{3, 1, 12, 14, 96, 96, 96};
constexpr tshape page_face{4, 2, 11, 13, 255, 255, 255};

// Within a row, later rectangles cover earlier ones, so details such as the plus sign must follow
// the face they lie on.
constexpr std::array<tplainicon, static_cast<size_t>(ticonkind::count)> plain_icons = {{
    {3, {folder_back, folder_tab, folder_face}},
    {4, {folder_back, folder_tab, folder_face, {2, 5, 13, 7, 255, 236, 160}}},
    {5, {folder_back, folder_tab, folder_face, {7, 6, 8, 11, 40, 40, 40}, {5, 7, 10, 7, 40, 40, 40}}},
    {3, {page_edge, page_face, {9, 2, 11, 4, 200, 200, 200}}},
    {4, {page_edge, page_face, {5, 6, 10, 11, 60, 140, 220}, {5, 9, 10, 11, 70, 170, 70}}},
    {3, {{1, 2, 14, 11, 80, 80, 80}, {2, 3, 13, 10, 70, 130, 210}, {5, 12, 10, 13, 80, 80, 80}}},
    {2, {{1, 2, 14, 13, 40, 70, 140}, {2, 3, 13, 12, 90, 150, 220}}},
    {3, {{1, 5, 14, 11, 90, 90, 90}, {2, 6, 13, 10, 200, 200, 200}, {11, 8, 12, 9, 40, 190, 40}}},
    {3, {{3, 1, 12, 14, 30, 30, 90}, {5, 2, 10, 6, 220, 220, 220}, {5, 9, 10, 13, 60, 60, 120}}},
    {4, {{1, 1, 7, 6, 90, 90, 90}, {8, 9, 14, 14, 90, 90, 90}, {4, 6, 4, 12, 40, 40, 40}, {4, 12, 8, 12, 40, 40, 40}}},
    {3, {{2, 2, 13, 13, 120, 120, 140}, {3, 3, 12, 12, 220, 220, 235}, {7, 7, 8, 8, 60, 60, 60}}},
}};

}  // namespace

void draw_dialog_icon(ticonkind kind, int32_t x, int32_t y) {
  const int32_t k = static_cast<int32_t>(kind);
  // Guards the arrays against a value outside the enum, including ticonkind::count itself; such a
  // kind draws nothing.
  if (k < 0 || k >= static_cast<int32_t>(ticonkind::count)) return;
  if (const timagebuffer* picture = dialog_icon_pictures[k]) {
    put_image_keyed_clipped(x, y, picture, dialog_icon_keys[k]);
    return;
  }
  const tplainicon& icon = plain_icons[static_cast<size_t>(k)];
  for (uint8_t i = 0; i < icon.count; ++i) {
    const tshape& s = icon.shapes[i];
    // Shape corners are offsets from the cell's corner: at (100, 50) folder_face runs from (102,
    // 55) to (113, 62).
    fill_rect_clipped(x + s.x1, y + s.y1, x + s.x2, y + s.y2, pack_color(s.r, s.g, s.b));
  }
}
