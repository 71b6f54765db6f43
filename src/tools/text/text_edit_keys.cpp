// Edit mode's keys, typed characters, the caret drawing, the font and colour taken over after a
// click on a tool window, and the context menu (see text_edit_internal.h).
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config/settings_tools.h"
#include "app/resources/fonts.h"
#include "app/resources/keyboard_layouts.h"
#include "app/resources/library_files.h"
#include "gui/dialogs/file_choice.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/line_edit.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen_clip.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/hooks.h"
#include "os/input_state.h"
#include "os/os_startup.h"
#include "os/text_numbers.h"
#include "os/translation.h"
#include "render/canvas/image_window.h"
#include "render/canvas/image_window_hooks.h"
#include "tools/text/text_clipboard.h"
#include "tools/text/text_edit_internal.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_input.h"
#include "tools/text/text_insertfile.h"
#include "tools/text/text_keymap.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_spellmarks.h"
#include "tools/text/text_state.h"

namespace {

// The screen column under the caret while it is shown.
struct tcaretcolumn {
  // The pixels are the original colours, one per visible row from the top. y1 and y2 keep the
  // caret's full extent; caret_rows limits them to the canvas each time.
  bool shown = false;
  int32_t x = 0, y1 = 0, y2 = 0;
  std::vector<int32_t> pixels;
};
tcaretcolumn caret_column;

// The rows of the caret column that lie on the canvas; false when none does.
bool caret_rows(int32_t& y1, int32_t& y2) {
  if (!window_in_use(edit_window)) return false;
  const tpixelrect canvas = canvas_area_rect(edit_window);
  // The rectangle's edges count as inside, so a caret on the last canvas column is still drawn.
  if (caret_column.x < canvas.x1 || caret_column.x > canvas.x2) return false;
  y1 = std::max(caret_column.y1, canvas.y1);
  y2 = std::min(caret_column.y2, canvas.y2);
  return y1 <= y2;
}

void select_range_redraw() {
  const timagerecord* r = image_record(edit_image);
  if (r && r->window != 0) redraw_window_client(r->window);
}

void caret_step(int32_t caret) {
  // Caret 0 lies before the first character and text_charcount behind the last. Moving the caret
  // by key always drops the selection.
  text_caret = std::clamp(caret, 0, text_charcount);
  text_selection_clear(edit_image);
  text_update_caret();
}

// The characters edit mode's special-character menu inserts, by item.
struct tspecialchar {
  // A null caption makes a separator and goes with code 0. Separators take an item number too, so
  // a place in the table maps straight to a menu number.
  const char* caption;
  uint16_t code;
};
// The order fixes the numbers: "Euro" is the eighth element, so it is item 308.
constexpr tspecialchar special_chars[] = {
    {"Copyright", 0x00A9},     {"Registered", 0x00AE}, {"Trademark", 0x2122}, {nullptr, 0},
    {"Paragraph", 0x00B6},     {"Section", 0x00A7},    {nullptr, 0},          {"Euro", 0x20AC},
    {"Sterling", 0x00A3},      {"Cent", 0x00A2},       {"Yen", 0x00A5},       {nullptr, 0},
    {"Infinity", 0x221E},      {"Plus minus", 0x00B1}, {"Less or equal", 0x2264},
    {"Greater or equal", 0x2265}, {"Approximately", 0x2248}, {"Summation", 0x2211},
    {"PI", 0x03C0},            {"Integral", 0x222B},   {"Radical", 0x221A},   {"Florin", 0x0192}};
// Each submenu has its own number range, and text_edit_context_menu tells them apart by range
// alone: styles from 101, sizes from 201, these from 301, directions from 701, families from 1001.
constexpr int32_t special_base = 300;

// Items are numbered from base + 1, so with base 400 the values -5..5 become 401..411.
tmenurecord* numbered_items(int32_t base, int32_t first, int32_t last) {
  new_menu_base(base);
  for (int32_t v = first; v <= last; ++v) add_menu_item(" " + std::to_string(v), 0);
  return get_current_menu();
}

// Works on a copy because the context menu's whole tree is freed after use, while the shared menu
// must survive and keep its own numbers. A null menu gives an empty submenu.
tmenurecord* copy_numbered(const tmenurecord* menu, int32_t base) {
  tmenurecord* copy = menu ? copy_menu(menu) : nullptr;
  if (!copy) {
    new_menu_base(base);
    copy = get_current_menu();
  }
  renumber_menu(copy, base);
  return copy;
}

// Family n of the 27 letter groups: 1..26 the upper-case initial 'A' + n - 1, 27 any other.
bool font_in_group(std::string_view name, int32_t n) {
  // An empty name gets a zero byte as its initial and so falls into the last group, together with
  // digits and lower-case initials.
  const char first = name.empty() ? '\0' : name[0];
  const bool letter = first >= 'A' && first <= 'Z';
  return n < font_letter_menu_count ? letter && first == 'A' + n - 1 : !letter;
}

// The "Font" submenu: one group per initial letter that has a family, and "Other...".
tmenurecord* font_groups_menu() {
  // One place more than there are groups, so that the index is the group number; place 0 stays
  // null.
  std::vector<tmenurecord*> groups(font_letter_menu_count + 1, nullptr);
  for (int32_t n = 1; n <= font_letter_menu_count; ++n) {
    // The number packs group and place: the third family of group 2 is 2003, taken apart again by
    // / 1000 and % 1000.
    new_menu_base(n * 1000);
    tmenurecord* g = get_current_menu();
    g->item_height = 26;
    for (int32_t f = 1; f <= font_family_count; ++f) {
      const std::string_view name = font_family_at(f).name.view();
      if (font_in_group(name, n)) add_menu_item(name, 0);
    }
    groups[static_cast<size_t>(n)] = g;
  }
  // Items are added to the current menu, so all groups must be complete before the parent is
  // begun.
  new_menu();
  for (int32_t n = 1; n <= font_letter_menu_count; ++n) {
    tmenurecord* g = groups[static_cast<size_t>(n)];
    // The last group is added even when it has no family; the letter groups only when they have
    // one.
    if (n == font_letter_menu_count) {
      add_submenu(tr("Other..."), g, 0);
    } else if (g->count > 0) {
      // Group 2 is captioned "B. ", then its first family and "...".
      add_submenu(std::string(1, static_cast<char>('A' + n - 1)) + ". " + g->items[0].caption.str() + "...", g, 0);
    } else {
      // An empty group is never attached to the parent, so freeing the menu tree would not reach
      // it.
      free_menu(g);
    }
  }
  return get_current_menu();
}

// Builds the submenus first, since each becomes the current menu, and the top level last. The
// top-level items are known to text_edit_context_menu by place alone, separators included: Copy is
// 10, Cut 11, Paste 12 and the text file insertion 16. A row added or moved here shifts those
// numbers.
tmenurecord* context_menu() {
  string15 ctrl("Ctrl"), joiner("+");
  call_hook(shortcut_words_hook, ctrl, joiner);
  tmenurecord* fonts = font_groups_menu();
  tmenurecord* styles = copy_numbered(text_style_menu, 100);
  tmenurecord* sizes = copy_numbered(font_size_menu, 200);
  new_menu_base(700);
  // The check marks the direction in force; the two items are 701 and 702, so the choice less 700
  // is the direction.
  add_check_item(tr("Left to Right"), text_direction == 1, 0);
  add_check_item(tr("Right to Left"), text_direction == 2, 0);
  tmenurecord* direction = get_current_menu();
  tmenurecord* baseline = numbered_items(400, -5, 5);
  tmenurecord* kerning = numbered_items(500, -5, 5);
  tmenurecord* leading = numbered_items(600, -5, 5);
  new_menu_base(special_base);
  for (const tspecialchar& c : special_chars)
    c.caption ? add_menu_item(tr(c.caption), 0) : add_menu_item("", mi_separator);
  tmenurecord* special = get_current_menu();
  new_menu();
  add_submenu(tr("Font"), fonts, 0);
  add_submenu(tr("Font style"), styles, 0);
  add_submenu(tr("Font size"), sizes, 0);
  add_submenu(tr("Writing direction"), direction, 0);
  add_menu_item("", mi_separator);
  add_submenu(tr("Baseline"), baseline, 0);
  add_submenu(tr("Character kerning"), kerning, 0);
  add_submenu(tr("Line leading"), leading, 0);
  add_menu_item("", mi_separator);
  add_menu_item_key(tr("Copy"), "", ctrl.str() + "+C", 0);
  add_menu_item_key(tr("Cut"), "", ctrl.str() + "+X", 0);
  add_menu_item_key(tr("Paste"), "", ctrl.str() + "+V", 0);
  add_menu_item("", mi_separator);
  add_submenu(tr("Special character"), special, 0);
  add_menu_item("", mi_separator);
  add_menu_item(tr("Insert text file (UTF-8)"), 0);
  add_menu_item(tr("Export to text file (UTF-8)"), 0);
  return get_current_menu();
}

void insert_text_file() {
  const std::string caption = std::string("*.*\t#") + std::string(tr("all files"));
  const std::string path = choose_one_file({.title = tr("Select text file..."), .type_caption = caption});
  if (path.empty()) return;
  const int32_t font = text_open_current_font(edit_image);
  if (font == 0) return;
  image_text_insertfile(edit_image, edit_layer, font, 1, path);
}

// The font, style and size (and colour, when asked) differ from the ones last applied.
bool font_differs(bool with_colour) {
  // Compares with the values apply_font last noted, not with the font of the characters at the
  // caret.
  if (text_font.view() != text_applied_family.view() || text_style != text_applied_style ||
      text_font_size != text_applied_size)
    return true;
  return with_colour && !std::equal(text_ink, text_ink + 3, text_applied_ink);
}

void apply_font() {
  font_family_changed();
  // Noting the values here makes font_differs give false until the next change, so the text is not
  // redone after every click.
  text_applied_family = text_font.view();
  text_applied_style = text_style;
  text_applied_size = text_font_size;
  std::copy(text_ink, text_ink + 3, text_applied_ink);
  // The old drawing is cleared before the characters change font, while text_box still describes
  // the rows it covers.
  textbox_clear(edit_image, edit_layer, text_box.y1, text_box.y2);
  // Without a selection no character changes its font; the new values then count for text typed
  // later.
  if (text_has_selection()) textchars_refont(edit_image, edit_layer, text_sel_start, text_sel_end);
  // The record must follow before the metrics and the drawing, since the font change may have
  // touched the blocks it points at.
  text_record_follow();
  text_line_metrics(edit_image, edit_layer);
  text_render(edit_image, edit_layer, 1, text_charcount);
}

}  // namespace

bool text_caret_shown() { return caret_column.shown; }

void text_caret_show() {
  // Restores the old column first; otherwise the inverted pixels could be saved as the original
  // ones.
  text_caret_hide();
  text_caret_screen(edit_image);
  // The caret is drawn only while the edited image's window is the active one.
  if (!window_in_use(edit_window) || active_window != edit_window) return;
  const int32_t sx = text_caret_sx, sy1 = text_caret_sy1, sy2 = text_caret_sy2;
  // The caret must lie wholly within the clip area from top to bottom, or it is not drawn at all.
  if (sx < clip_x1 || sx > clip_x2 || sy1 < clip_y1 || sy2 > clip_y2 || sy1 > sy2) return;
  // Stored before caret_rows is called, which reads its position from here. The flag stays false
  // until the pixels are really drawn.
  caret_column = {false, sx, sy1, sy2, {}};
  int32_t y1 = 0, y2 = 0;
  if (!caret_rows(y1, y2)) return;
  for (int32_t y = y1; y <= y2; ++y) {
    const int32_t pixel = get_pixel(sx, y);
    // Each pixel is saved before its inverse is put in its place; a channel of 200 turns into 55.
    caret_column.pixels.push_back(pixel);
    int32_t r = 0, g = 0, b = 0;
    unpack_color(pixel, r, g, b);
    put_pixel(sx, y, pack_color(static_cast<uint8_t>(255 - r), static_cast<uint8_t>(255 - g), static_cast<uint8_t>(255 - b)));
  }
  update_rect(sx, y1, sx, y2);
  caret_column.shown = true;
}

void text_caret_hide() {
  if (caret_column.shown && !caret_column.pixels.empty()) {
    int32_t y1 = 0, y2 = 0;
    // The saved pixels go back only if the visible rows still match them in number; after a change
    // of the canvas area that alters it they are dropped.
    if (caret_rows(y1, y2) && y2 - y1 + 1 == static_cast<int32_t>(caret_column.pixels.size())) {
      for (int32_t y = y1; y <= y2; ++y) put_pixel(caret_column.x, y, caret_column.pixels[static_cast<size_t>(y - y1)]);
      update_rect(caret_column.x, y1, caret_column.x, y2);
    }
  }
  // Forgotten even when nothing could be restored, so stale pixels never reach the screen later.
  caret_column.pixels.clear();
  caret_column.shown = false;
}

// The range 1..0 is empty, so text_render has no character to draw.
void text_update_caret() { text_render(edit_image, edit_layer, 1, 0); }

void text_record_follow() {
  tlayerrecord* l = image_layer(edit_image, edit_layer);
  if (!l || !l->text_record) return;
  ttextlayerrecord& t = *l->text_record;
  // The record shares the live blocks and owns no copy, so it must be refreshed whenever they may
  // have moved.
  t.fonts = text_fonts;
  t.font_count = text_fontcount;
  // Counted at 256 bytes per font entry: 3 entries give 768.
  t.fonts_size = text_fontcount * 256;
  t.chars = text_chars;
  t.char_count = text_charcount;
  t.chars_size = text_charcount * static_cast<int32_t>(sizeof(ttextchar));
}

void text_type_char(int32_t code) {
  // Opened before the selection is deleted, so a failure leaves the text as it was.
  const int32_t font = text_open_current_font(edit_image);
  if (font == 0) return;
  text_delete_selection(edit_image, edit_layer);
  textchar_insert(edit_image, edit_layer, code, font, -1);
  // The insertion may have moved the character block, so the record is set right before the
  // spelling pass and the drawing.
  text_record_follow();
  text_spellcheck();
  // Reaches to the end of the text, because an insertion can shift everything behind it.
  int32_t first = text_caret, last = text_charcount;
  text_affected_range(edit_image, edit_layer, first, last);
  textchars_clear(edit_image, edit_layer, first, last);
  text_render(edit_image, edit_layer, first, last);
}

// The first matching branch wins, so the order matters: shortcuts and editing keys come before the
// general unicode case, which would otherwise type them. Copy, paste, cut and the layout change
// need the left Ctrl, while select all takes either one.
bool text_edit_key(int32_t symbol, int32_t unicode, int32_t modifiers) {
  const bool left_ctrl = (modifiers & KMOD_LCTRL) != 0, any_ctrl = (modifiers & KMOD_CTRL) != 0;
  if (left_ctrl && symbol == SDLK_c) {
    text_copy(edit_image, 0);
  } else if (left_ctrl && symbol == SDLK_v) {
    text_paste(edit_image);
  } else if (left_ctrl && symbol == SDLK_x) {
    text_copy(edit_image, -1);
  } else if (symbol == SDLK_BACKSPACE) {
    if (text_caret > 0) {
      // Caret c stands behind character c: at caret 3 Backspace deletes character 3 and the caret
      // becomes 2.
      textchar_delete(edit_image, edit_layer, text_caret);
      text_caret = std::max(0, text_caret - 1);
      text_update_caret();
    }
  } else if (left_ctrl && symbol == SDLK_TAB) {
    if (keyboard_layout_count > 0) {
      keyboard_cycle();
      if (tooloptions_window != 0) redraw_window(tooloptions_window);
    }
  } else if (symbol == SDLK_RETURN) {
    // Return and Space insert their own marks instead of the key's unicode value.
    text_type_char(text_line_mark);
  } else if (symbol == SDLK_ESCAPE) {
    return false;
  } else if (symbol == SDLK_SPACE) {
    text_type_char(text_space_mark);
  } else if (any_ctrl && symbol == SDLK_a) {
    // Selects characters 1 to the last and leaves the caret where it is.
    text_sel_start = 1, text_sel_end = text_charcount;
    select_range_redraw();
  } else if (symbol == SDLK_DELETE) {
    // Deletes the character behind the caret, which therefore stays in place; at the end of the
    // text there is none.
    if (text_caret < text_charcount) textchar_delete(edit_image, edit_layer, text_caret + 1);
  } else if (symbol == SDLK_RIGHT) {
    // At the end of the text the step is still taken with the same caret, which clears the
    // selection.
    caret_step(text_caret < text_charcount ? text_caret + 1 : text_caret);
  } else if (symbol == SDLK_LEFT) {
    caret_step(text_caret > 0 ? text_caret - 1 : text_caret);
  } else if (symbol == SDLK_HOME) {
    caret_step(0);
  } else if (symbol == SDLK_END) {
    caret_step(text_charcount);
  } else if (unicode != 0) {
    text_type_char(unicode);
  }
  // Reached after every key but Escape, so the branches that delete characters need no call of
  // their own.
  text_record_follow();
  return true;
}

void text_apply_changed_font() {
  // The colour counts here, as a click in a tool window may have changed it.
  if (font_differs(true)) apply_font();
  else text_update_caret();
}

void text_edit_context_menu() {
  tmenurecord* menu = context_menu();
  int32_t chosen = 0;
  executemenu(mouse_x, mouse_y, menu, chosen, 0);
  // The tree can go before the choice is acted on, since only the number is used from here; the
  // sizes are read from the shared font_size_menu, not from the freed copy.
  free_menu_tree(menu);
  if (chosen > special_base && chosen <= special_base + static_cast<int32_t>(std::size(special_chars))) {
    // Item 301 is element 0. Separators have code 0 and insert nothing.
    const uint16_t code = special_chars[chosen - special_base - 1].code;
    if (code != 0) text_type_char(code);
    return;
  }
  // Numbers up to 17 are places in the top-level menu, higher ones belong to the submenu ranges.
  // Item 203 is the third size, items[2].
  if (chosen == 10) text_copy(edit_image, 0);
  else if (chosen == 11) text_copy(edit_image, -1);
  else if (chosen == 12) text_paste(edit_image);
  else if (chosen == 16) insert_text_file();
  else if (chosen > 100 && chosen < 200) text_style = chosen - 100;
  else if (chosen > 200 && chosen < 300 && font_size_menu && chosen - 200 <= font_size_menu->count)
    text_font_size = text_to_int(font_size_menu->items[chosen - 201].caption.view());
  else if (chosen == 701 || chosen == 702) text_direction = chosen - 700;
  else if (chosen > 1000 && chosen <= font_letter_menu_count * 1000 + 999) {
    // The family item's caption, found in its group's copy of the font cache's order.
    const int32_t group = chosen / 1000, item = chosen % 1000;
    // Counts the group's families in the order font_groups_menu added them, so 2003 finds the
    // third family with initial B.
    int32_t seen = 0;
    for (int32_t f = 1; f <= font_family_count; ++f) {
      const std::string_view name = font_family_at(f).name.view();
      if (font_in_group(name, group) && ++seen == item) text_font = name;
    }
  }
  text_record_follow();
  // The colour is left out, because no item of this menu changes it.
  if (font_differs(false)) apply_font();
  if (tooloptions_window != 0) redraw_window(tooloptions_window);
  if (infobar_window != 0) redraw_window(infobar_window);
}
