// The painter of the file list: the frame with its column headings, the folder line, the rows and
// the preview's size and mark.
#include <algorithm>
#include <string>

#include "gui/dialogs/dialog_icons.h"
#include "gui/dialogs/dialog_text.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector_internal.h"
#include "gui/draw/panel.h"
#include "gui/draw/skin_values.h"
#include "gui/draw/translucent.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/surface/screen_clip.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/clock.h"
#include "os/drives.h"
#include "os/text.h"
#include "os/translation.h"
#include "os/utf8.h"

namespace {

// Paints the file list and, before that, brings it in line with the drive and file type picked by
// the user. The folder is read again first if needed, then the area is recorded and the frame and
// folder line are drawn, and only after the layout has settled the scroll offset are the visible
// rows painted inside a clip. Painting is not free of side effects: it can change the folder, and
// it removes marks once multiple selection has ended.
int32_t hilight_pixel() {
  const tcolorsetting& c = hilight_files_color;
  // Clamped before the cast, which would otherwise wrap a value of 300 to 44.
  return pack_color(static_cast<uint8_t>(std::clamp(c.red, 0, 255)), static_cast<uint8_t>(std::clamp(c.green, 0, 255)),
                    static_cast<uint8_t>(std::clamp(c.blue, 0, 255)));
}

// When the user picked another drive or file type in the lists, the folder is read again (and the
// window painted once more, so the tree shows it too).
void follow_the_lists() {
  const int32_t drive = drive_of_item(drive_item);
  // A new drive goes before a new file type and starts at its root. An item that stands for no
  // drive (below 0) is passed over, and the file type is still compared.
  if (drive_item != listed_drive_item && drive >= 0) {
    file_selector_dir = drive_root(drive);
    read_folder_anew();
    queue_redraw(file_selector_window);
  } else if (chosen_file_type != listed_file_type) {
    read_folder_anew();
    queue_redraw(file_selector_window);
  }
}

void paint_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_sunken_field(x1, y1, x2, y2 - 15);
  fill_rect_clipped(x1 + 2, y1 + 2, x2 - 2, y1 + 16, desktop_color);
  const bool palette = screen_bpp == 8;
  darken_hline(x1 + 2, x2 - 2, y1 + 15, palette ? 20 : 15);
  darken_hline(x1 + 2, x2 - 2, y1 + 16, palette ? 40 : 30);
  // The separators of the date and size columns; their headings begin 5 pixels to the right.
  for (int32_t x : {x2 - 140, x2 - 46}) {
    darken_vline(x, y1 + 4, y1 + 13, bevel_amounts[0]);
    lighten_vline(x + 1, y1 + 4, y1 + 13, bevel_amounts[0]);
  }
  current_face = 0;
  draw_text_clipped(x1 + 8, y1 + 4, tr("Name"), text_color);
  draw_text_clipped(x2 - 135, y1 + 4, tr("Date"), text_color);
  draw_text_clipped(x2 - 41, y1 + 4, tr("Size"), text_color);
}

// The folder under the list; a long one loses the characters after its third one until it fits.
void paint_folder(int32_t x1, int32_t x2, int32_t y2) {
  std::string folder(file_selector_dir.view());
  current_face = 0;
  // The line may be 80 pixels wider than the list. Longer than 6 bytes, a folder has its fourth to
  // sixth replaced by dots: "/home/user" starts as "/ho...user" and then loses characters from
  // "user".
  if (text_width(folder) > x2 - x1 + 80 && folder.size() > 6) {
    std::string head = folder.substr(0, 3) + "...";
    std::string tail = folder.substr(6);
    while (!tail.empty() && text_width(head + tail) > x2 - x1 + 80) {
      // One decoded character is removed at a time, since it may take several bytes.
      int32_t length = 1;
      utf8_decode(tail, length);
      tail.erase(0, static_cast<size_t>(length));
    }
    folder = head + tail;
  }
  draw_text_clipped(x1, y2 - 9, folder, text_color);
}

// Only the last two digits are kept: 5 gives "05" and 2024 gives "24".
std::string two_digits(int32_t v) { return std::string(pad_text(int_to_text(v % 100).view(), 2, '0').view()); }

std::string date_text(uint32_t packed) {
  tdatetime d{};
  unpack_date_time(packed, d);
  return two_digits(d.day) + "." + two_digits(d.month) + "." + two_digits(d.year) + " " + two_digits(d.hour) + ":" +
         two_digits(d.minute);
}

ticonkind icon_of(const tfilelistentry& e) {
  if (e.folder) return e.name == ".." ? ticonkind::parent : ticonkind::folder;
  return is_image_file_name(e.name) ? ticonkind::image_file : ticonkind::file;
}

void paint_file_row(int32_t i, int32_t x1, int32_t x2, int32_t y) {
  tfilelistentry& e = file_list[static_cast<size_t>(i - 1)];
  // Marks count only while multi_chosen is set; otherwise each row drawn loses its mark here.
  if (!multi_chosen) e.mark = 0;
  draw_dialog_icon(icon_of(e), x1 + 7, y - 1);
  current_face = 0;
  // The name starts at x1 + 26, so this width ends it at x2 - 144, just before the date column's
  // separator.
  const std::string name = fit_words(raise_after_spaces(e.display_name), x2 - x1 - 170);
  const bool lit = i == file_list_selected || e.mark;
  if (lit) {
    const int32_t width = text_width(name);
    fill_rect_clipped(x1 + 24, y, x1 + 26 + width, y + 15, hilight_pixel());
  }
  current_face = 0;
  draw_text_clipped(x1 + 26, y + 3, name, lit ? color_white : text_color);
  if (e.folder) return;
  current_face = 6;
  draw_text_right(x2 - 4, y + 3, file_size_text(e.size), text_color);
  current_face = 6;
  draw_text_right(x2 - 50, y + 3, date_text(e.date), text_color);
  current_face = 0;
}

// This is drawn to the right of the list, so it has to come after the rows' clip is removed. The
// mark is checked to be 1 or 2 before it serves as an index, and a negative width leaves out the
// size.
void paint_preview_size(int32_t x2, int32_t y2) {
  if (!preview_picture) return;
  const int32_t mark = preview_info.mark;
  if (mark >= 1 && mark <= 2 && preview_mark_pictures[mark - 1])
    put_image_keyed_clipped(x2 + 22, y2 - 45, preview_mark_pictures[mark - 1], preview_mark_keys[mark - 1]);
  if (preview_info.width < 0) return;
  current_face = 0;
  const std::string size = std::string(int_to_text(preview_info.width).view()) + "x" +
                           std::string(int_to_text(preview_info.height).view());
  draw_text_clipped(x2 + 22, y2 - 30, size, text_color);
}

}  // namespace

void updatefiles(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Has to come first, because it may replace the entries that the layout and the rows below are
  // computed from.
  follow_the_lists();
  file_list_area[0] = x1, file_list_area[1] = y1, file_list_area[2] = x2, file_list_area[3] = y2;
  paint_frame(x1, y1, x2, y2);
  paint_folder(x1, x2, y2);
  // Needs the area stored above, and clamps the offset that the first row is worked out from.
  file_list_layout();
  const int32_t top = y1 + 17;
  push_clip(x1 + 2, top, x2 - 2, y2 - 17);
  // An estimate on the early side: at offset 100 it gives row 4, and the test against top - 15
  // lets painting begin with row 6, which is partly in view.
  const int32_t first = std::max((file_list_scroll - 19) / file_row_pitch, 1);
  for (int32_t i = first; i <= file_list_count(); ++i) {
    const int32_t y = file_row_line(i);
    if (y > y2 - 17) break;
    if (y >= top - 15) paint_file_row(i, x1, x2, y);
  }
  pop_clip();
  paint_preview_size(x2, y2);
}
