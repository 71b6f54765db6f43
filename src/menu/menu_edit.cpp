// The Edit menu (title 2): undo and its history, the internal clipboard and its buffers, the view of
// the image window, transforms of the selection, clearing and filling.
#include <string>

#include "app/config/active_colors.h"
#include "app/config/settings_render.h"
#include "app/run/main_loop_hooks.h"
#include "commands/fillwith.h"
#include "commands/rotate_angle.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_commands.h"
#include "menu/menu_state.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/clipboard.h"
#include "os/hooks.h"
#include "os/translation.h"

namespace {

// Builds the menu tree for title 2 from one snapshot of the current image. The five submenus are
// built first, each as the current menu under its own id base. Then build_edit_menu starts the top
// menu and hangs the finished submenus on it. Whether an entry is enabled is settled during the
// build, while its action runs after the builder has returned, so the lambdas here capture plain
// numbers by value. Work on pixels, history and the clipboard goes through hooks.
constexpr int32_t title_edit = 2;
// The bases lie 100 apart, which leaves a submenu 99 ids before it reaches the next base. Buffers
// is the one list here whose length is not fixed in the code, so it alone needs a cap.
constexpr int32_t view_base = 100, paste_base = 200, edit_transform_base = 300, buffers_base = 400, fill_base = 500;
constexpr int32_t buffer_item_height = 26, buffer_extra_width = 50;
// The list's ids run from 401 up to the Fill with submenu's base.
constexpr int32_t buffers_listed_at_most = fill_base - buffers_base - 1;
constexpr int32_t clear_opacity = 100;

// Whether the current layer can be filled: not a layer set; an adjustment or fill layer only
// through its mask (when it has one) or the selection.
bool fillable(const tmenuimage& m) {
  // The null test comes first because the later lines read through m.layer. The early return also
  // means that m.record is read only when there is a layer.
  if (!m.layer || m.layer->kind == layer_kind_set) return false;
  if (m.layer->kind != layer_kind_adjustment && m.layer->kind != layer_kind_fill) return true;
  // For an adjustment or fill layer the edit target decides. The mask as target gives false
  // without a mask and true with one; a target that is neither layer nor mask gives true whatever
  // has_mask says.
  const int32_t target = m.record->edit_target;
  if (target == edit_target_layer) return false;
  return target != edit_target_mask || m.layer->has_mask;
}

// The image and zoom code are fixed when the menu is built, but the window centre and
// zoom_fit_window are read when the entry is chosen. Without the zoom hook the action is empty.
tmenuaction zoom_action(int32_t image, int32_t code) {
  if (!image_setzoom_hook) return {};
  return [image, code] {
    int32_t x = 0, y = 0;
    image_window_centre(image, x, y);
    image_setzoom_hook(image, x, y, code, false, zoom_fit_window != 0);
  };
}

// The record is looked up when the action runs, so no reference to it is kept while the menu is
// open. The image number is not checked here: view_menu enables these entries only for an image
// with web views.
tmenuaction view_tab_action(int32_t image, int32_t tab) {
  return [image, tab] {
    timagerecord& r = image_table[image];
    r.view_tab = tab;
    redraw_window(r.window);
  };
}

tmenurecord* view_menu(tmenutree& tree, const tmenuimage& m) {
  const bool image = m.any(), views = image && m.record->web_views;
  // Without an image the code falls back to 0, so the two relative actions can still be built for
  // their disabled entries. A step is 2 codes: from 0, actual pixels, UnZoom asks for -2 (50%) and
  // Zoom for 2 (200%).
  const int32_t zoom = image ? m.record->zoom : 0;
  new_menu_base(view_base);
  add_entry(tree, "UnZoom", "Ctrl+Min", "", image, zoom_action(m.image, zoom - 2));
  add_entry(tree, "Zoom", "Ctrl+Plus", "", image, zoom_action(m.image, zoom + 2));
  add_separator_entry();
  static const char* const tabs[] = {"Original view", "Optimized view", "Preview", "HTML view"};
  // Tabs count from 1 and the captions from 0, so tab 3 takes tabs[2], "Preview".
  for (int32_t tab = 1; tab <= 4; ++tab) add_entry(tree, tabs[tab - 1], "", "", views, view_tab_action(m.image, tab));
  add_separator_entry();
  add_entry(tree, "Create new view", "", "", false, {});
  add_separator_entry();
  // A positive code is the enlargement factor, so 4 means 400%. A negative one is the divisor, so
  // -4 means 25%, and 0 means 100%.
  static const struct {
    const char* caption;
    const char* shortcut;
    int32_t code;
  } zooms[] = {{"25%", "", -4}, {"50%", "", -2}, {"Actual pixels", "Alt+Ctrl+0", 0}, {"200%", "", 2},
               {"400%", "", 4}, {"600%", "", 6}, {"800%", "", 8},                  {"1000%", "", 10}};
  for (const auto& z : zooms) add_entry(tree, z.caption, z.shortcut, "", image, zoom_action(m.image, z.code));
  return get_current_menu();
}

tmenurecord* paste_menu(tmenutree& tree, const tmenuimage& m, bool buffer) {
  new_menu_base(paste_base);
  // A new image needs only a filled buffer. The two entries after it write into the current image
  // and so ask for m.any() as well.
  add_entry(tree, "Image", "", "Create new image from clipboard content.", buffer,
            command(menu_commands.clipboard_pastenewimage));
  // The last argument tells the paste hook where the content goes: 1 for the layer mask and 2 for
  // the selection, while the Paste entry of the top menu passes 0 for the image itself.
  add_entry(tree, "Layer mask", "", "Create mask in current layer from clipboard content.", buffer && m.any(),
            command(clipboard_paste_hook, m.image, 1));
  add_entry(tree, "Selection", "", "Create selection from clipboard content.", buffer && m.any(),
            command(clipboard_paste_hook, m.image, 2));
  return get_current_menu();
}

tmenurecord* edit_transform_menu(tmenutree& tree, const tmenuimage& m) {
  const bool on = m.selection();
  const tmenucommands& c = menu_commands;
  new_menu_base(edit_transform_base);
  add_entry(tree, "Resize", "", "", on, command(c.transform_resize, m.image));
  add_separator_entry();
  // Only the free rotation asks rotate_accepts, and only when there is a selection; the left and
  // right turns and the flips need the selection alone.
  add_entry(tree, "Rotate", "", "", on && rotate_accepts(m.image), command(c.transform_rotate, m.image));
  add_entry(tree, "Rotate to left", "", "", on, command(c.transform_rotate_left, m.image));
  add_entry(tree, "Rotate to right", "", "", on, command(c.transform_rotate_right, m.image));
  add_separator_entry();
  add_entry(tree, "Horizontal flip", "", "", on, command(c.transform_flip_horiz, m.image));
  add_entry(tree, "Vertical flip", "", "", on, command(c.transform_flip_vert, m.image));
  return get_current_menu();
}

// "RGB", "Lab/16bit" ...: the buffer's colour model and depth.
std::string buffer_mode_text(const tmenuclipboard& b) {
  std::string text;
  switch (b.color_model) {
    case color_model_rgb: text = "RGB"; break;
    case color_model_lab: text = "Lab"; break;
    case color_model_cmyk: text = "CMYK"; break;
    case color_model_gray: text = "Grayscale"; break;
    case color_model_hdr: text = "HDR"; break;
    // Any colour model not listed above is shown as a mask.
    default: text = "Mask"; break;
  }
  // Other depths get no suffix: Lab with 2 bytes per channel reads "Lab/16bit", with 1 byte just
  // "Lab".
  if (b.bytes_per_channel == 2) text += "/16bit";
  if (b.bytes_per_channel == 4) text += "/32bit";
  return text;
}

tmenurecord* buffers_menu(tmenutree& tree) {
  new_menu_base(buffers_base);
  // Without the count hook the result is 0, the loop is skipped and the placeholder appears.
  const int32_t count = call_hook_or(0, menu_commands.clipboard_count);
  tmenurecord* menu = get_current_menu();
  menu->item_height = buffer_item_height;
  menu->extra_width = buffer_extra_width;
  menu->paint = menu_commands.paint_clipboard_entry;
  int32_t listed = 0;
  // n is the buffer's number and listed counts the entries made. They part when a buffer is
  // skipped: if buffer 2 of 3 cannot be read, the second entry chooses buffer 3. The cap is 500 -
  // 400 - 1 = 99 entries, ids 401 to 499.
  for (int32_t n = 1; n <= count && listed < buffers_listed_at_most; ++n) {
    tmenuclipboard b{};
    if (!call_hook_or(false, menu_commands.clipboard_buffer, n, b)) continue;
    // For example a name followed by ", 640x480 (RGB/16bit)".
    const std::string caption = std::string(b.name.view()) + ", " + std::to_string(b.width) + "x" +
                                std::to_string(b.height) + " (" + buffer_mode_text(b) + ")";
    add_entry_as_is(tree, caption, "", "", true, command(menu_commands.clipboard_choose, n));
    ++listed;
  }
  // This covers both a count of 0 and a list whose buffers were all refused. The placeholder
  // describes no buffer, so the row height and the painter set above are taken back.
  if (listed == 0) {
    menu->item_height = 15;
    menu->paint = nullptr;
    add_placeholder("no clipboard");
  }
  return menu;
}

// The fill's caption with a swatch of the active colour before it (the font's code 10, r, g, b).
std::string swatch_caption(const tactivecolor& color, std::string_view caption) {
  std::string text(1, '\x0A');
  // The colour goes in as raw bytes. Black gives three zero bytes, so the caption must be passed
  // on with its length and not as a zero-terminated string.
  for (int i = 0; i < 3; ++i) text += static_cast<char>(color.rgb.bytes[i]);
  text += tr(caption);
  return text;
}

tmenurecord* fill_menu(tmenutree& tree, const tmenuimage& m) {
  const bool on = fillable(m);
  // Both lambdas capture by reference and are called only inside this function; the resulting
  // actions are built from the image number and the kind.
  auto fill = [&](int32_t kind) { return command(fillimagewith_hook, m.image, kind, false); };
  // Each kind as the fill takes it for the image's layout.
  auto offered = [&](int32_t kind) { return on && fillwith_accepts(m.image, kind); };
  new_menu_base(fill_base);
  add_entry_as_is(tree, swatch_caption(foreground_color, "Foreground color"), "Ctrl+,", "", offered(1), fill(1));
  add_entry_as_is(tree, swatch_caption(background_color, "Background color"), "Ctrl+.", "", offered(2), fill(2));
  add_entry(tree, "Transparent", "Ctrl+BkSp", "", offered(3), fill(3));
  add_entry(tree, "Active pattern", "", "", offered(4), fill(4));
  add_entry(tree, "Custom color...", "", "", offered(5), fill(5));
  add_separator_entry();
  static const struct {
    const char* caption;
    const char* shortcut;
  } colors[] = {{"Black color", "Ctrl+0"}, {"Gray 25%", "Ctrl+1"}, {"Gray 50%", "Ctrl+2"},
                {"Gray 75%", "Ctrl+3"},    {"White color", "Ctrl+4"}, {"Red color", ""},
                {"Yellow color", ""},      {"Green color", ""},       {"Cyan color", ""},
                {"Blue color", ""},        {"Magenta color", ""}};
  // The named colours take consecutive kinds in table order: black is 7, white 11, magenta 17.
  // Moving or inserting a row therefore changes which kind the later entries fill with.
  int32_t kind = 7;
  for (const auto& c : colors) {
    add_entry(tree, c.caption, c.shortcut, "", offered(kind), fill(kind));
    ++kind;
  }
  return get_current_menu();
}

// Clear: the selected area becomes the background colour on the bottom layer and in animations,
// transparent elsewhere.
tmenuaction clear_action(const tmenuimage& m) {
  if (!apply_fillwith_hook || !m.any()) return {};
  // The numbers are copied out because m is a local of build_edit_menu and is gone when the action
  // runs.
  const int32_t image = m.image, layer = m.current_layer();
  // Layer 1 gets the background colour; layer 3 becomes transparent in a still image but gets the
  // background colour in an animation.
  const int32_t kind = layer == 1 || m.animation() ? fillwith_background : fillwith_transparent;
  return [image, layer, kind] { apply_fillwith_hook(image, layer, kind, clear_opacity); };
}

}  // namespace

tmenurecord* build_edit_menu(tmenutree& tree) {
  const tmenuimage m = menu_image();
  const bool image = m.any();
  // The history table is indexed only with an open image. The next line tests h first, so a null
  // pointer ends there.
  const tundohistory* h = image ? &undo_history[m.image] : nullptr;
  const bool history = h && h->step_count > 0 && h->steps;
  const bool buffer = call_hook_or(0, clipboard_current_hook) > 0;
  const tmenucommands& c = menu_commands;
  // These calls must come before new_menu below, because each builder makes its own menu the
  // current one and entries go to the current menu.
  tmenurecord* view = view_menu(tree, m);
  tmenurecord* paste = paste_menu(tree, m, buffer);
  tmenurecord* buffers = buffers_menu(tree);
  tmenurecord* transform = edit_transform_menu(tree, m);
  tmenurecord* fill = fill_menu(tree, m);

  new_menu();
  std::string undo(tr("Undo"));
  // The newest step is the last one, so with three steps the text comes from steps[2]. The history
  // flag guarantees at least one step and a non-null array.
  if (history) undo += " " + std::string(h->steps[h->step_count - 1].description.view());
  add_entry_as_is(tree, undo, "Ctrl+Z", tr("Undo last action on this image."), history,
                  command(image_undo_hook, m.image));
  add_entry(tree, "Undo history", "Ctrl+H", "View list of actions performed on this image.", history,
            command(view_undo_history_hook, m.image, false));
  // Repeat names the newest entry of the repeat list and runs it.
  string31 repeat_name;
  // The hook fills repeat_name and tells whether there is something to repeat. The name serves the
  // caption only; the action takes no argument.
  const bool repeat = call_hook_or(false, c.repeat_newest, repeat_name);
  std::string repeat_caption(tr("Repeat"));
  if (repeat) repeat_caption += " " + std::string(repeat_name.view());
  add_entry_as_is(tree, repeat_caption, "Ctrl+T", tr("Repeat last action on this image."), repeat,
                  command(repeat_run_newest_hook));
  add_separator_entry();
  add_submenu_entry("View", view);
  add_separator_entry();
  // The two flags after the image number are merged and cut: Cut passes false and true, Copy false
  // and false, Copy merged true and false.
  add_entry(tree, "Cut", "Ctrl+X", "Copy and cut current selection to clipboard.", m.selection(),
            command(clipboard_copy_hook, m.image, false, true));
  add_entry(tree, "Copy", "Ctrl+C", "Copy current selection to clipboard.", m.selection(),
            command(clipboard_copy_hook, m.image, false, false));
  add_entry(tree, "Copy merged", "Shift+Ctrl+C", "Copy all layers into clipboard.", m.selection(),
            command(clipboard_copy_hook, m.image, true, false));
  add_entry(tree, "Paste", "Ctrl+V", "Paste clipboard into current image.", buffer && image,
            command(clipboard_paste_hook, m.image, 0));
  add_submenu_entry("Paste as new...", paste);
  add_submenu_entry("Buffers", buffers);
  add_separator_entry();
  add_submenu_entry("Transform", transform);
  add_separator_entry();
  // Clear is offered under the same layer test as Fill with, so a layer set greys it.
  add_entry(tree, "Clear", "Del", "Clear selected area with background color.", fillable(m), clear_action(m));
  add_submenu_entry("Fill with", fill);
  add_separator_entry();
  add_entry(tree, "Import clipboard", "Shift+Y", "Import clipboard data from other applications.", true,
            command(clipboard_import_hook));
  // Exporting needs something in the internal buffer and also a system clipboard to receive it.
  add_entry(tree, "Export clipboard", "Shift+E", "Export clipboard data to other applications.",
            buffer && clipboard_present(), command(clipboard_export_hook));
  add_separator_entry();
  add_entry(tree, "Erase image history", "", "Remove history snapshots for current image to free memory.", history,
            command(c.undo_clear, m.image));
  return get_current_menu();
}

void menu_editacia(int32_t) {
  run_built_menu(title_edit, build_edit_menu, menu_choice);
}
