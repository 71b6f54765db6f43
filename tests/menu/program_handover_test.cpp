// The program's wiring. Every hook a lower unit declares (a function-pointer global of a header
// under src/, or a field of startup_hooks or of the menus' command table) is found by reading the
// headers, and every one must have its row in the table below: filled by a set-up that exists (the
// row names the set-up, and the header's comment must name it too), waiting for an owner that is
// not built yet (its comment says so), a seam that only tests fill, or a callback that its user
// sets only while it is in use. Then the real set-ups of every built library run as the start-up
// runs them, with what the program's entry hands over, and each hook must hold what its row says:
// its owner's routine, or still nothing. A row of an owner not built yet names the routine (or the
// unit) that will fill it, and fails once that routine is linked into the program or that unit's
// folder exists: a built owner whose hook stays nil is a filling forgotten. A hook added without
// its filling (or without its row), a filling lost, or a comment that no longer tells the truth
// makes the test fail too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "every_hook.h"
#include "adjust/tones/adjust_layers.h"
#include "adjust/styles/adjust_setup.h"
#include "adjust/tones/auto_corrections.h"
#include "adjust/tones/channel_gains.h"
#include "adjust/color/channel_invert.h"
#include "adjust/color/channel_mixer.h"
#include "adjust/color/channel_split.h"
#include "adjust/color/cm_dialogs.h"
#include "adjust/styles/layer_styles.h"
#include "adjust/color/replace_color.h"
#include "adjust/color/variations.h"
#include "adjust/tones/curves.h"
#include "adjust/tones/histogram.h"
#include "adjust/tones/hue.h"
#include "adjust/tones/levels.h"
#include "adjust/styles/liveeffect_render.h"
#include "adjust/styles/liveeffects_editor.h"
#include "adjust/tones/tones.h"
#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/settings_app.h"
#include "app/dialogs/dialog_hooks.h"
#include "app/dialogs/library_popups.h"
#include "app/dialogs/palette_tray.h"
#include "app/dialogs/preferences.h"
#include "app/dialogs/system_info.h"
#include "app/dialogs/bug_report.h"
#include "app/run/command_line.h"
#include "app/resources/brushes.h"
#include "app/resources/fonts.h"
#include "app/resources/gradients.h"
#include "app/resources/keyboard_layouts.h"
#include "app/resources/library_lists.h"
#include "app/resources/mixers.h"
#include "app/resources/patterns.h"
#include "app/resources/resource_hooks.h"
#include "app/resources/styles.h"
#include "app/resources/swatches.h"
#include "app/resources/templates.h"
#include "app/resources/units.h"
#include "app/run/drop_handler.h"
#include "app/run/main_loop.h"
#include "app/run/main_loop_hooks.h"
#include "app/run/shutdown.h"
#include "app/run/startup.h"
#include "app/run/startup_hooks.h"
#include "app/run/startup_state.h"
#include "app/ui/fatal_error.h"
#include "app/ui/interface_colors.h"
#include "app/ui/message.h"
#include "app/ui/mo_catalogue.h"
#include "app/ui/progress.h"
#include "app/ui/skin.h"
#include "app/ui/text_viewer.h"
#include "app/ui/top_bar.h"
#include "app/ui/window_geometry.h"
#include "gui/controls/hsv_picker.h"
#include "gui/controls/object_hooks.h"
#include "gui/controls/object_painter.h"
#include "gui/dialogs/color_chooser.h"
#include "gui/dialogs/dir_tree.h"
#include "gui/dialogs/file_selector.h"
#include "gui/dialogs/lists.h"
#include "gui/draw/ellipse.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/hover.h"
#include "gui/interaction/line_edit.h"
#include "gui/interaction/numeric_field.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/bubble.h"
#include "gui/shell/desktop_init.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_menu.h"
#include "gui/surface/colors.h"
#include "gui/surface/primitives.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/windows/mouse.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_move.h"
#include "gui/windows/window_resize.h"
#include "gui/windows/window_table.h"
#include "image/memory/image_hooks.h"
#include "image/documents/document_hooks.h"
#include "image/documents/image_close.h"
#include "image/documents/image_setup.h"
#include "image/undo/undo_hooks.h"
#include "image/undo/undo_store.h"
#include "image/records/rows.h"
#include "render/canvas/undo_history.h"
#include "image/records/images.h"
#include "image/memory/vbuffer.h"
#include "os/clipboard_file_job.h"
#include "os/event_pump.h"
#include "os/fastmove.h"
#include "os/hooks.h"
#include "os/message_box.h"
#include "os/os_startup.h"
#include "os/ready_report.h"
#include "os/shell.h"
#include "render/canvas/image_window_hooks.h"
#include "render/canvas/infobar.h"
#include "plugins/files/backups.h"
#include "plugins/files/file_hooks.h"
#include "plugins/files/file_paths.h"
#include "plugins/files/image_open.h"
#include "plugins/files/image_save.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_setup.h"
#include "plugins/host/plugin_tables.h"
#include "program/composition_root.h"
#include "services/web/image_maps.h"
#include "services/web/map_tool.h"
#include "services/gallery/gallery_run.h"
#include "services/gallery/gallery_comment.h"
#include "services/gallery/gallery_dialog.h"
#include "services/gallery/gallery_settings.h"
#include "services/help/assistant.h"
#include "services/print/print_dialog.h"
#include "services/print/print_state.h"
#include "services/web/slice_tool.h"
#include "services/web/slices.h"
#include "services/web/web_hooks.h"
#include "services/web/wallpaper.h"
#include "services/web/web_color_table.h"
#include "services/web/web_optimize.h"
#include "services/web/web_tools_window.h"
#include "services/web/web_overlays.h"
#include "render/canvas/view_settings.h"
#include "render/canvas/view_zoom.h"
#include "render/compositor/compositor_hooks.h"
#include "render/compositor/compositor_setup.h"
#include "render/compositor/render_road.h"
#include "render/compositor/render_state.h"
#include "render/kernels/blend_plugins.h"
#include "render/kernels/color_convert.h"
#include "render/kernels/display_rows.h"
#include "render/canvas/render_setup.h"
#include "render/canvas/image_window_edittarget.h"
#include "color/color_engine.h"
#include "color/color_setup.h"
#include "color/color_transform.h"
#include "color/document_convert.h"
#include "color/image_mgmt.h"
#include "color/lab_float_transform.h"
#include "commands/animation.h"
#include "commands/autocrop.h"
#include "commands/commands_setup.h"
#include "commands/crop.h"
#include "commands/duplicate_image.h"
#include "commands/fillwith.h"
#include "commands/image_info.h"
#include "commands/image_size.h"
#include "commands/rotate90.h"
#include "commands/rotate_angle.h"
#include "commands/newimage.h"
#include "effects/runner/effect_globals.h"
#include "effects/runner/effect_runner.h"
#include "effects/blur/blur_plugin.h"
#include "effects/art/art_plugin.h"
#include "effects/deform/deform_plugin.h"
#include "effects/lighting/lighting_plugin.h"
#include "effects/other/other_plugin.h"
#include "effects/extras/extras_plugin.h"
#include "effects/texture/texture_plugin.h"
#include "effects/video/video_plugin.h"
#include "effects/anim/anim_plugin.h"
#include "effects/render/render_plugin.h"
#include "effects/weather/weather_plugin.h"
#include "effects/runner/effects_setup.h"
#include "effects/frame/plugin_frame.h"
#include "effects/runner/repeat_list.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "layers/clipboard/clipboard_window.h"
#include "layers/selection/colorrange.h"
#include "layers/selection/floodfill.h"
#include "layers/selection/layer_masks.h"
#include "layers/selection/movelayer.h"
#include "layers/selection/selection.h"
#include "layers/selection/selection_files.h"
#include "layers/stack/flips.h"
#include "layers/stack/layer_commands.h"
#include "layers/stack/layer_properties.h"
#include "layers/stack/layers_hooks.h"
#include "layers/stack/merge.h"
#include "layers/window/layer_context_menus.h"
#include "layers/window/layers_setup.h"
#include "layers/window/layers_window.h"
#include "commands/layer_cutnpaste.h"
#include "formats/native/gv_format.h"
#include "formats/jpeg/jpeg_format.h"
#include "formats/png/png_format.h"
#include "formats/tiff/tiff_format.h"
#include "formats/psd/psd_format.h"
#include "formats/bmp/bmp_format.h"
#include "formats/gif/gif_format.h"
#include "formats/misc/misc_format.h"
#include "formats/pcx/pcx_format.h"
#include "formats/small/small_format.h"
#include "formats/tga/tga_format.h"
#include "formats/netpbm/netpbm_format.h"
#include "formats/hdr/hdr_format.h"
#include "app/ui/startup_warnings.h"
#include "menu/menu_commands.h"
#include "services/devices/scanner.h"
#include "services/devices/tablet.h"
#include "services/online/chat_window.h"
#include "services/online/update_check.h"
#include "menu/menubar.h"
#include "menu/saved_palettes.h"
#include "panels/colors/color_picker.h"
#include "panels/colors/colors_window.h"
#include "panels/tools/infobar.h"
#include "panels/tools/panel_pictures.h"
#include "panels/tools/tool_cursor.h"
#include "panels/tools/tools_window.h"
#include "panels/windows/about_box.h"
#include "panels/windows/layouts.h"
#include "panels/windows/navigator.h"
#include "panels/windows/tips.h"
#include "panels/windows/tooloptions.h"
#include "panels/windows/workspaces.h"
#include "render/overlays/ants.h"
#include "render/overlays/guides.h"
#include "render/overlays/html_view.h"
#include "render/overlays/notes.h"
#include "render/overlays/overlays.h"
#include "render/overlays/view_dialogs.h"
#include "tools/brushfx/brushfx_dabs.h"
#include "tools/brushfx/brushfx_library.h"
#include "tools/crop/crop_frame.h"
#include "tools/crop/crop_tool.h"
#include "tools/paths/path_tab.h"
#include "tools/dispatch/click_dispatch.h"
#include "tools/dispatch/measure_tools.h"
#include "tools/dispatch/dispatch_hooks.h"
#include "tools/paint/animated_brush.h"
#include "tools/paths/paths.h"
#include "tools/text/font_previews.h"
#include "tools/text/text_edit_mode.h"
#include "tools/text/text_frame.h"
#include "tools/text/text_tool_setup.h"
#include "tools/paint/paint_hooks.h"
#include "tools/paint/pointer_marks.h"
#include "tools/shapes/curve_tools.h"
#include "tools/shapes/gradient_tool.h"
#include "tools/shapes/selection_drag.h"
#include "tools/shapes/shape_hooks.h"
#include "tools/shapes/shape_tool.h"
#include "tools/text/spelling.h"
#include "tools/text/text_layout.h"
#include "services/import/browser.h"
#include "services/import/file_preview.h"
#include "services/import/import_setup.h"
#include "services/import/image_search.h"
#include "services/import/screen_capture.h"
#include "support/sdl_video.h"

// ---- The routines that the hooks of owners not built yet wait for ----

// Each is a weak reference: nil while no library of the program defines a routine of that name and
// type, its address once one does. The test is linked with every library whole
// (tests/CMakeLists.txt), so a routine counts as soon as it is built, even before anything calls it.
// awaited::<routine>() says whether it is there.
#define AWAITED(routine, type)                                                                   \
  extern std::type_identity_t<type> routine __attribute__((weak));                                \
  namespace awaited {                                                                             \
  inline bool routine() { return static_cast<std::type_identity_t<type>*>(&::routine) != nullptr; } \
  }
// A routine of the hook's own type.
#define AWAITED_AS(routine, hook) AWAITED(routine, std::remove_pointer_t<decltype(hook)>)

// The hook's type without its pointer is the type of the routine, so this declares a weak function
// with the signature the start-up calls it by. Its query in the namespace awaited compares the
// address with nil, and the NOT_BUILT row of the table uses that query. The parameter types
// matter: a routine of the same name with other parameters is a different overload in C++ and
// would leave this reference nil.
AWAITED_AS(init_units_followup, startup_hooks.init_units_followup)
AWAITED_AS(search_images, menu_commands.search_images)
AWAITED_AS(import_screencapture, menu_commands.import_screencapture)

// For the check of the weak references themselves: a routine the undo store defines, and one that
// no library defines.
AWAITED(undo_clear, void(int32_t))
AWAITED(routine_that_no_library_defines, void(int32_t))

namespace {

// ---- The hooks as the headers declare them ----

struct tdeclaredhook {
  std::string header;   // relative to src/
  std::string comment;  // the comment block over the declaration (or its group), joined
};

// Reads a whole header in one go. A file that cannot be opened gives an empty text and therefore
// no hooks, not an error; the tests' lower limits on the number of hooks and of file names notice
// when that happens on a large scale.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Takes blanks and tabs from both ends, and a carriage return from the end, so headers with either
// kind of line ending read alike. In "  int a;\r" the first kept character is at 2 and the last at
// 7, which makes 7 - 2 + 1 = 6 characters, "int a;".
std::string trimmed(const std::string& line) {
  const size_t a = line.find_first_not_of(" \t");
  // A line of nothing but blanks becomes empty. The reader of the headers depends on this, because
  // an empty line is what ends the reach of a comment.
  if (a == std::string::npos) return "";
  return line.substr(a, line.find_last_not_of(" \t\r") - a + 1);
}

// The names a declaration gives: the variable of "R (*name)(...)" (only the first such, which is
// the variable, not a parameter that is itself a procedure), or the names declared with a type
// that is a procedure alias ("tsetupproc a, b;", "extern tmoveproc move_hook;").
std::vector<std::string> declared_names(std::string decl, const std::set<std::string>& aliases) {
  // Matches a name between "(*" and ")(": from "extern void (*open_hook)(int32_t);" it takes
  // open_hook. The second opening bracket is required, so a bracketed pointer that is not a
  // procedure does not count.
  static const std::regex pointer(R"(\(\s*\*\s*(\w+)\s*\)\s*\()");
  // Matches one word for the type and then a list of names up to the semicolon. A star does not
  // fit the pattern, so a pointer to data such as "extern bool* flag;" gives no name.
  static const std::regex aliased(R"(^(?:extern\s+)?(\w+)\s+([\w\s,]+);)");
  std::smatch m;
  // This form is tried first and gives a single name. The search stops at the leftmost match,
  // which is what keeps a procedure among the parameters from being taken for the hook.
  if (std::regex_search(decl, m, pointer)) return {m[1]};
  // The second pattern also fits ordinary variables: "extern int32_t count;" has the same shape.
  // What tells them apart is whether the type is one of the collected procedure aliases; int32_t
  // is not, so nothing is returned.
  if (!std::regex_search(decl, m, aliased) || !aliases.count(m[1])) return {};
  std::vector<std::string> names;
  // One declaration can give several names. The list "a, b" is cut at the comma into "a" and " b",
  // and trimming removes the blank that would otherwise become part of the second key.
  std::stringstream list(m[2].str());
  for (std::string name; std::getline(list, name, ',');) names.push_back(trimmed(name));
  return names;
}

// The structs whose fields are hooks, and the names of their one global.
const std::map<std::string, std::string> hook_structs = {{"struct tstartuphooks", "startup_hooks."},
                                                         {"struct tmenucommands", "menu_commands."}};

// Every hook declared in the headers under src/, by name ("startup_hooks.<field>" and
// "menu_commands.<field>" for the fields of those tables).
std::map<std::string, tdeclaredhook> declared_hooks() {
  // The headers are read from the source tree and not from what the compiler saw, so a hook counts
  // even if this file includes no header that declares it. The path is fixed when the test is
  // compiled.
  const std::filesystem::path src = std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "src";
  std::vector<std::filesystem::path> headers;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src))
    if (entry.path().extension() == ".h") headers.push_back(entry.path());
  // The aliases of all headers are gathered in a pass of their own, before any declaration is
  // read. A hook may use an alias from another header, and the directory is walked in no
  // particular order, so a single pass could meet the hook before its alias.
  std::set<std::string> aliases;
  // Recognises "using name = result (*)(": the star stands alone in its brackets, as it does in a
  // procedure type without a variable. Other aliases are passed over, since a variable of such a
  // type is not a hook.
  static const std::regex alias(R"(using\s+(\w+)\s*=\s*[^;]*\(\s*\*\s*\)\s*\()");
  for (const auto& h : headers) {
    const std::string text = read_text(h);
    for (std::sregex_iterator i(text.begin(), text.end(), alias), end; i != end; ++i)
      aliases.insert((*i)[1]);
  }

  // Filled by going through each header line by line with a little state: the comment in force,
  // whether the line before was a comment, and which hook struct is open. The three are declared
  // inside the loop, so nothing carries over from one header into the next.
  std::map<std::string, tdeclaredhook> hooks;
  for (const auto& h : headers) {
    std::vector<std::string> lines;
    std::stringstream text(read_text(h));
    // Lines are trimmed as they are stored, so indentation plays no part in the tests for "//",
    // "extern " and "};" below, which look only at the start of a line.
    for (std::string line; std::getline(text, line);) lines.push_back(trimmed(line));
    std::string comment;
    // Tells a further line of the same comment from the first line of a new one. Without it two
    // comments in a row, with a declaration between them, would run together.
    bool last_was_comment = false;
    std::string in_struct;  // the prefix of the hook struct being read; empty outside one
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Only a comment on lines of its own counts. One that stands behind a declaration is not
      // part of the text the table is checked against.
      if (line.rfind("//", 0) == 0) {
        // A comment block covers the declarations that follow it up to a blank line.
        if (!last_was_comment) comment.clear();
        // The lines are joined with one blank, so that a phrase the tests look for, such as
        // "Filled by" or "not built yet", is still found when it is broken over two lines of the
        // header.
        comment += trimmed(line.substr(2)) + " ";
        last_was_comment = true;
        continue;
      }
      last_was_comment = false;
      // A blank line ends a group. A hook below it without a comment of its own gets an empty
      // text, and the wiring test then reports that its comment names no filler.
      if (line.empty()) {
        comment.clear();
        continue;
      }
      // The opening line must begin with the struct's name and its brace, so a forward declaration
      // or a variable of that type does not switch the reader into the struct.
      const auto opened = std::find_if(hook_structs.begin(), hook_structs.end(),
                                       [&](const auto& s) { return line.rfind(s.first + " {", 0) == 0; });
      if (opened != hook_structs.end()) {
        in_struct = opened->second;
        // The comment above the struct speaks about the table as a whole. It is dropped here so
        // that it cannot pass for the comment of the first fields.
        comment.clear();
        continue;
      }
      // The closing brace at the start of a line ends the struct. From here on names have no
      // prefix again, and only lines that begin with "extern " are looked at.
      if (!in_struct.empty() && line.rfind("};", 0) == 0) {
        in_struct.clear();
        comment.clear();
        continue;
      }
      // Inside a hook struct a field is declared without "extern", so each line is tried there.
      // Outside one, this skips types, inline functions and preprocessor lines.
      if (line.rfind("extern ", 0) != 0 && in_struct.empty()) continue;
      // A copy, because the loop below it moves on through the lines until the semicolon is found.
      // Those lines count as read: the outer loop goes on behind them and does not take them for
      // declarations of their own.
      std::string decl = line;
      while (decl.find(';') == std::string::npos && i + 1 < lines.size()) decl += " " + lines[++i];
      // Everything behind the first semicolon is cut off, so a remark at the end of the line
      // cannot supply a name or a bracket that the patterns would take for part of the
      // declaration.
      decl = decl.substr(0, decl.find(';') + 1);
      for (const std::string& name : declared_names(decl, aliases)) {
        // A field gets its table's prefix, which gives the spelling the rows use: the field
        // init_brushes becomes "startup_hooks.init_brushes". It also keeps apart a field and a
        // global of the same name, such as mergedown beside mergedown_hook's neighbours in the
        // command table.
        const std::string key = in_struct + name;
        // Names from one declaration or one group get the same comment text. The header is stored
        // relative to src/, so the messages read alike on any machine.
        hooks[key] = {std::filesystem::relative(h, src).string(), comment};
      }
    }
  }
  return hooks;
}

// ---- The table ----

enum class tfilling {
  set_up,      // filled by a set-up that exists; the row names it
  not_built,   // its owner is not built yet: nil
  tests_only,  // a seam that only tests fill: nil in the program
  while_used,  // set by its user only while in use: nil between uses
};

// What a hook whose owner is not built waits for: the routine that will fill it (linked once a
// library defines it) or the unit's folder under src/ (built once it exists).
struct tawaited {
  // Used in the failure message, to say what has appeared: the routine's name, or the folder of
  // the unit.
  std::string name;
  // Asked while the test runs and not when the row is made. For a routine it looks at the weak
  // reference's address, for a unit at the source tree.
  std::function<bool()> built;
};

// One row of the wiring table. The questions about the hook are functions, not values, because
// rows are also made before the set-ups have run; a value read at that moment would describe the
// hook too early. The order of the fields matters, since the macros below fill them by position.
struct thookrow {
  const char* name;
  tfilling filling;
  const char* owner;                   // set_up: what the header's comment must name
  std::function<bool()> is_set;        // the hook holds something
  // Left empty when the routine cannot be compared by name. The test then accepts any content and
  // only insists that there is some.
  std::function<bool()> is_expected;   // set_up: it holds the owner's routine (nil: any will do)
  tawaited awaited = {};               // not_built: its owner
  // Works in two steps: calling keep reads the hook now and returns a second function, and calling
  // that one writes the value back.
  std::function<std::function<void()>()> keep = nullptr;  // what the hook holds now, to put back
};

// A folder that does not exist gives false and not an exception, which is the usual case for a
// unit still to be built. An existing folder counts even while it is empty.
bool unit_built(const std::string& unit) {
  return std::filesystem::is_directory(std::filesystem::path(GAVRO_TEST_SOURCE_DIR) / "src" / unit);
}

// Rows of one hook: its name as declared, what fills it and how to read it.
#define KEEP(hook) \
  [] {             \
    auto saved = hook; \
    return std::function<void()>([saved] { hook = saved; }); \
  }
// The row's name is the hook as written here, turned into text, so it must be spelled just as the
// reader of the headers builds its key, prefix included. The lambdas capture nothing and read the
// global each time they are called. Comparing with the routine itself also makes the compiler
// check that both have the same type.
#define FILLED(hook, routine, owner) \
  thookrow { #hook, tfilling::set_up, owner, [] { return hook != nullptr; }, [] { return hook == routine; }, {}, KEEP(hook) }
// For a hook whose content has no name to compare with here. The check is weaker: it notices that
// the hook is nil, but not that a different routine has taken the place of the right one. Prefer
// FILLED where the routine is declared in a header.
#define FILLED_ANY(hook, owner) \
  thookrow { #hook, tfilling::set_up, owner, [] { return hook != nullptr; }, nullptr, {}, KEEP(hook) }
// Waits for the routine (declared AWAITED below).
#define NOT_BUILT(hook, routine)                                                         \
  thookrow {                                                                             \
    #hook, tfilling::not_built, "", [] { return hook != nullptr; }, nullptr, { #routine, awaited::routine }, KEEP(hook) \
  }
// Waits for a unit whose routine for it has no name yet.
#define NOT_BUILT_UNIT(hook, unit)                                                         \
  thookrow {                                                                               \
    #hook, tfilling::not_built, "", [] { return hook != nullptr; }, nullptr, { unit, [] { return unit_built(unit); } }, KEEP(hook) \
  }
// The hook must be nil after the full set-up. Tests that fill such a seam have to empty it again,
// and the row's KEEP lets keep_every_hook do that for them.
#define TESTS_ONLY(hook) \
  thookrow { #hook, tfilling::tests_only, "", [] { return hook != nullptr; }, nullptr, {}, KEEP(hook) }
// Nil is expected here too, for another reason: none of the set-ups starts the dialog or the tool
// that would set the hook. A value found after them means that a user did not clear it.
#define WHILE_USED(hook) \
  thookrow { #hook, tfilling::while_used, "", [] { return hook != nullptr; }, nullptr, {}, KEEP(hook) }

// The words below are searched for in the headers' comments, letter by letter. Renaming a set-up
// therefore means changing its word here and the comment of each hook it fills, or the test fails
// for those hooks.
constexpr const char* by_startup = "app/run/startup.cpp";
// A row with this owner has a second condition: its comment must name the file in the next
// constant as well. The test compares the texts to recognise it.
constexpr const char* by_handover = "hand_over_to_startup";
constexpr const char* composition_root_file = "program/composition_root.cpp";
constexpr const char* by_gui = "gui_setup";
constexpr const char* by_ui = "ui_setup";
constexpr const char* by_image_windows = "image_window_setup";
constexpr const char* by_road = "render_road_setup";
constexpr const char* by_kernels = "render_kernels_setup";
constexpr const char* by_status_bar = "statusbar_setup";
constexpr const char* by_plugin_host = "plugin_host_setup";
constexpr const char* by_effects = "effects_setup";
// The layers, adjustment and colour units are set up through the numbered procedures of the
// start-up table, so those are the names their hooks' comments give.
constexpr const char* by_layers = "init_proc1";
constexpr const char* by_own_windows = "dialogs_setup";
constexpr const char* by_panels = "panels_setup";
constexpr const char* by_tools = "tools_setup";
constexpr const char* by_overlays = "overlays_setup";
constexpr const char* by_color = "init_proc4";
constexpr const char* by_adjust = "init_proc3";
constexpr const char* by_web = "web_output_setup";
constexpr const char* by_print = "print_setup";
constexpr const char* by_import = "import_defaults";

// The rows are made afresh on each call. A new hook needs one row here and the word "Filled by"
// with its filler in the header's comment. Some rows are written out in full: the two interface
// routines are compared with entries of primitive_table, because which routine is right depends on
// the screen, and the image procedures are judged by the field of startup_hooks they are later
// taken from. The macros make entries that look alike, but a hook listed twice is reported.
std::vector<thookrow> hook_table() {
  return {
      // The operating-system layer and the image unit fill their own at start.
      FILLED(move_hook, fast_move, "os_init"),
      FILLED(fill_hook, fast_fill, "os_init"),
      FILLED(fill16_hook, fill16, "os_init"),
      FILLED(fill32_hook, fill32, "os_init"),
      FILLED(screen_resize_hook, video_resize, "set_up_units"),
      WHILE_USED(tablet_reader_hook),
      WHILE_USED(message_filter),
      FILLED(ready_image_hook, current_image_number, "image_init"),
      FILLED(ready_window_hook, focused_window_caption, by_gui),
      TESTS_ONLY(message_box_hook),
      TESTS_ONLY(shell_spawn_hook),
      TESTS_ONLY(clipboard_file_encoder),
      FILLED(undo_free_layer_hook, free_layer, "image_init"),
      FILLED(undo_free_effects_hook, free_layer_effects, "image_init"),
      FILLED(undo_add_layer_hook, add_layer, "image_init"),
      FILLED_ANY(vbuffer_swap_pwrite, "the tiled memory itself"),
      FILLED_ANY(animation_swap_write, "the rendered preview itself"),
      TESTS_ONLY(animation_frame_shown_hook),
      FILLED_ANY(vbuffer_swap_pread, "the tiled memory itself"),
      FILLED_ANY(undo_viewsize_hook, by_image_windows),
      FILLED(undo_fitzoom_hook, zoom_fittoscreen, by_image_windows),
      FILLED(undo_colormgmt_hook, undo_colormgmt, by_color),
      FILLED_ANY(message_hook, by_startup),
      FILLED_ANY(memory_error_hook, by_startup),
      FILLED(progress_step_hook, progress_step_unclipped, by_startup),
      FILLED(random_next_hook, random_next, by_startup),
      FILLED_ANY(get_active_color_hook, "active_colors_init"),
      FILLED_ANY(save_image_hook, by_startup),
      FILLED_ANY(effect_window_hook, by_plugin_host),
      FILLED(release_transform_hook, release_transform, by_color),
      FILLED(close_profile_hook, close_profile, by_color),
      FILLED(image_rotate_left_hook, image_rotate_left, "commands_setup"),
      FILLED(image_rotate_right_hook, image_rotate_right, "commands_setup"),

      // The GUI library.
      FILLED(draw_objects_hook, draw_objects, "window_objects_setup"),
      FILLED(replay_click_hook, replay_click, by_gui),
      FILLED(executemenu_hook, executemenu, "menus_setup"),
      FILLED_ANY(menu_caption_hook, "menus_setup"),
      FILLED(edit_line_hook, edit_line, "line_edit_setup"),
      FILLED(edit_integer_hook, edit_integer, "line_edit_setup"),
      FILLED(edit_real_1_hook, edit_real_1, "line_edit_setup"),
      FILLED(edit_real_n_hook, edit_real_n, "line_edit_setup"),
      FILLED(move_window_hook, move_window, by_gui),
      FILLED(resize_window_hook, resize_window, by_gui),
      FILLED(draw_text_block_hook, draw_text_block, by_gui),
      FILLED(draw_listbox_hook, draw_listbox, by_gui),
      FILLED(click_listbox_hook, click_listbox, by_gui),
      FILLED(choosecolor_hook, choosecolor, by_gui),
      FILLED(choose_from_grid_hook, choose_from_grid, by_gui),
      FILLED(miniwinmenu_hook, miniwinmenu, by_status_bar),
      FILLED(check_bubble_help_hook, check_bubble_help, by_status_bar),
      FILLED(track_hover_hook, track_hover, by_status_bar),
      FILLED(menu_status_hook, show_status_text, by_status_bar),
      FILLED(gui_message_hook, message, "messages_setup"),
      FILLED(bubble_done_hook, redraw_noted_image, by_ui),
      FILLED(statusbar_hook, draw_statusbar_tray, by_own_windows),
      FILLED(shortcut_words_hook, menubar_shortcut_words, by_handover),
      WHILE_USED(menu_track_hook),
      FILLED(menu_tick_hook, marchingants_menutick, by_overlays),
      FILLED(menu_item_tip_hook, fontpreview_popup, "init_texttool"),
      WHILE_USED(ellipse_plot_hook),
      FILLED(pick_custom_color_hook, pick_custom_color, by_panels),
      FILLED(pick_color_from_image_hook, pick_color_from_image, by_panels),
      FILLED(file_preview_hook, file_preview, by_import),
      WHILE_USED(tree_chosen_hook),
      TESTS_ONLY(desktop_mode_hook),
      TESTS_ONLY(mouse_clock_hook),

      // The configuration and the active colours.
      FILLED(fatal_error_proc, fatal_error, by_startup),
      FILLED(load_catalogue_hook, load_catalogue, by_startup),
      FILLED(desktop_init_hook, desktop_init, by_startup),
      FILLED(load_interface_font_hook, load_interface_font, by_startup),
      FILLED(start_video_hook, start_video, by_startup),
      FILLED(recent_fonts_menu_hook, make_recent_fonts_menu, by_handover),
      FILLED(add_recent_font_hook, add_recent_font, by_handover),
      FILLED(recent_font_caption_hook, recent_font_caption, by_handover),
      FILLED_ANY(brushfx_count_hook, by_layers),
      FILLED(tool_windows_managed_hook, saved_window_managed, by_handover),
      FILLED(window_border_sizes_hook, skin_frame_sizes, by_ui),
      FILLED(window_geometry_hook, table_window_geometry, by_ui),
      FILLED(unload_plugin_libraries_hook, free_plugin_libraries, by_plugin_host),
      FILLED(free_web_formats_hook, free_web_formats, by_plugin_host),
      FILLED(free_panel_pictures_hook, free_panel_pictures, by_panels),
      FILLED(rgb_to_hsv_hook, rgb_to_hsv, by_kernels),
      FILLED(hsv_to_rgb_hook, hsv_to_rgb, by_kernels),
      FILLED(rgb_to_cmyk_hook, rgb_to_cmyk, by_kernels),
      FILLED(color_transform_hook, color_transform, by_color),

      // The interface library.
      FILLED(text_viewer_close_hook, text_viewer_close, "text_viewer_setup"),
      FILLED(text_viewer_key_hook, text_viewer_key, "text_viewer_setup"),
      FILLED_ANY(skin_starting_up_hook, by_startup),
      FILLED(redraw_top_bar_hook, draw_top_bar, by_ui),
      FILLED_ANY(info_bar_window_hook, by_image_windows),
      FILLED(redraw_status_bar_hook, draw_statusbar, by_startup),
      FILLED(interface_colors_hook, set_interface_colors, by_ui),
      thookrow{"interface_pack_color", tfilling::set_up, "set_interface_colors",
               [] { return interface_pack_color != nullptr; },
               [] { return interface_pack_color == primitive_table.pack_color; }, {}, KEEP(interface_pack_color)},
      thookrow{"interface_convert_row", tfilling::set_up, "set_interface_colors",
               [] { return interface_convert_row != nullptr; },
               [] { return interface_convert_row == primitive_table.rgb_row_to_pixels; }, {}, KEEP(interface_convert_row)},
      FILLED(menubar_layout_hook, menubar_layout, "set_up_units"),

      // The resource libraries.
      FILLED_ANY(brushes_window_hook, by_panels),
      FILLED_ANY(patterns_window_hook, by_panels),
      FILLED_ANY(brush_popup_new_brush_hook, by_own_windows),
      FILLED_ANY(brush_popup_close_hook, by_own_windows),
      FILLED(font_item_painter_hook, fontmenu_paint_item, "init_texttool"),
      FILLED(enum_printers_hook, enum_printers_proc, by_print),

      // The program's own windows.
      FILLED(draw_workspace_preview_hook, draw_workspace_preview, by_panels),
      WHILE_USED(tablet_device_count_hook),
      WHILE_USED(tablet_device_name_hook),
      FILLED(scanner_source_count_hook, scanner_source_count, "devices_setup"),
      FILLED(scanner_source_name_hook, scanner_source_name, "devices_setup"),
      FILLED(printer_count_hook, printer_table_count, by_print),
      FILLED(printer_name_hook, printer_table_name, by_print),
      FILLED(profile_counts_hook, color_profile_counts, by_color),
      FILLED(transform_count_hook, transform_count, by_color),
      FILLED(clipboard_bytes_hook, clipboard_bytes, by_layers),
      FILLED_ANY(effect_counts_hook, by_handover),
      FILLED_ANY(file_format_count_hook, by_handover),
      FILLED_ANY(dictionary_count_hook, by_handover),
      FILLED_ANY(dictionary_entry_hook, by_handover),

      // The start-up, the main loop and the shutdown.
      FILLED(language_change_hook, language_change, by_startup),
      FILLED(locale_box_width_hook, get_locale_box_width, by_startup),
      FILLED(drop_callback_hook, drop_callback, by_startup),
      FILLED(statusbar_tray_click_hook, statusbar_tray_click, by_own_windows),
      TESTS_ONLY(program_end_hook),
      // Installed at the end of the start-up, which this check does not run: its source is read.
      thookrow{"new_image_proc", tfilling::set_up, "startup_hooks.image_new",
               [] { return startup_hooks.image_new != nullptr; }, nullptr, {}, KEEP(new_image_proc)},
      thookrow{"open_image_proc", tfilling::set_up, "startup_hooks.image_open",
               [] { return startup_hooks.image_open != nullptr; }, nullptr, {}, KEEP(open_image_proc)},
      thookrow{"save_image_proc", tfilling::set_up, "startup_hooks.image_save_nrm",
               [] { return startup_hooks.image_save_nrm != nullptr; }, nullptr, {}, KEEP(save_image_proc)},
      thookrow{"infobar_save_proc", tfilling::set_up, "startup_hooks.image_save_nrm",
               [] { return startup_hooks.image_save_nrm != nullptr; }, nullptr, {}, KEEP(infobar_save_proc)},
      FILLED(invalidate_image_hook, invalidate_image, by_road),
      FILLED(invalidate_image_rect_hook, invalidate_image_rect, by_road),
      FILLED(waitwhilerender_hook, waitwhilerender, by_road),
      FILLED_ANY(update_pointerinfo_hook, by_image_windows),
      FILLED(infobar_showpixel_hook, infobar_showpixel, by_image_windows),
      FILLED(infobar_clear_hook, infobar_clear, by_image_windows),
      FILLED(image_setzoom_hook, image_setzoom, by_image_windows),
      FILLED_ANY(image_pan_hook, by_image_windows),
      FILLED(zoomout_click_hook, zoomout_click, by_image_windows),
      FILLED(image_set_edittarget_hook, image_set_edittarget, by_image_windows),
      FILLED_ANY(move_canvas_origin_hook, by_image_windows),
      FILLED_ANY(screen_to_image_hook, by_image_windows),
      FILLED_ANY(panel_window_hook, by_image_windows),
      FILLED(brush_size_step_hook, brush_size_step, by_handover),
      FILLED(brush_hardness_step_hook, brush_hardness_step, by_handover),
      FILLED(close_all_images_hook, close_all_images, by_startup),
      FILLED(closeimage_hook, closeimage, by_startup),
      FILLED(image_undo_hook, image_undo, by_image_windows),
      FILLED(view_undo_history_hook, view_undo_history, by_image_windows),
      FILLED(draw_selectionoutline_hook, draw_selectionoutline, by_overlays),
      FILLED(selection_written_hook, selection_written, by_overlays),
      FILLED(text_frame_state_hook, text_frame_state, "init_texttool"),
      FILLED(step_marchingants_hook, step_marchingants, by_overlays),
      FILLED(brushcursor_show_hook, brushcursor_show, by_tools),
      FILLED(brushcursor_hide_hook, brushcursor_hide, by_tools),
      FILLED(clonesource_show_hook, clonesource_show, by_tools),
      FILLED(clonesource_hide_hook, clonesource_hide, by_tools),
      FILLED(draw_rulermarks_hook, draw_rulermarks, by_tools),
      FILLED(choose_tool_cursor_hook, choose_tool_cursor, by_panels),
      FILLED_ANY(clickedtool_hook, by_panels),
      FILLED(swap_colors_hook, swap_colors, by_panels),
      FILLED_ANY(brushfx_named_hook, by_layers),
      FILLED(zoom_options_compact_hook, zoom_options_compact, by_panels),
      FILLED(clipboard_watch_hook, clipboard_watch, by_layers),
      FILLED(clipboard_import_hook, clipboard_import, by_layers),
      FILLED(clipboard_export_hook, clipboard_export, by_layers),
      FILLED(clipboard_copy_hook, clipboard_copy, by_layers),
      FILLED(clipboard_paste_hook, clipboard_paste, by_layers),
      FILLED_ANY(clipboard_current_hook, by_layers),
      FILLED(movelayer_hook, movelayer, by_layers),
      FILLED(selection_move_hook, selection_move, by_layers),
      FILLED(selectall_hook, selectall, by_layers),
      FILLED(deselect_hook, deselect, by_layers),
      FILLED(invertselection_hook, invertselection, by_layers),
      FILLED(reselect_hook, reselect, by_layers),
      FILLED(mergelayer_rect_hook, mergelayer_rect, by_layers),
      FILLED(mergedown_hook, mergedown, by_layers),
      FILLED(flattenlayers_hook, flattenlayers, by_layers),
      FILLED(newlayer_real_hook, newlayer_real, by_layers),
      FILLED(layer_tofront_hook, layer_tofront, by_layers),
      FILLED(layer_toback_hook, layer_toback, by_layers),
      // The layers unit's own: the move tool's duplication, the neighbours above it.
      FILLED(duplicatelayer_hook, duplicatelayer_real, by_layers),
      FILLED(render_liveeffect_hook, render_liveeffect, by_adjust),
      FILLED(layer_cutnpaste_hook, layer_cutnpaste, "commands_setup"),
      FILLED_ANY(set_newimage_fields_hook, "commands_setup"),
      FILLED(load_selection_alpha_hook, load_selection_alpha, by_layers),
      FILLED(load_selection_mask_hook, load_selection_mask, by_layers),
      FILLED(liveeffects_hook, liveeffects, by_adjust),
      FILLED(add_adjustment_layer_hook, add_adjustment_layer, by_adjust),
      FILLED(configure_adjustment_layer_hook, configure_adjustment_layer, by_adjust),
      FILLED(layer_popupmenu_hook, layer_popupmenu, by_layers),
      FILLED(clipboard_pastenewimage_hook, clipboard_pastenewimage, by_layers),
      // The Layers window's Path and Clipboard tabs.
      FILLED(paint_pathlist_hook, paint_pathlist, by_tools),
      FILLED(click_pathlist_hook, click_pathlist, by_tools),
      FILLED_ANY(open_svgpath_hook, by_tools),
      FILLED_ANY(export_svgpath_hook, by_tools),
      FILLED(stroke_path_menu_hook, stroke_path_menu, by_tools),
      FILLED_ANY(path_to_selection_hook, by_tools),
      FILLED(paint_clipboard_list_hook, paint_clipboard_list, by_layers),
      FILLED(click_clipboard_list_hook, click_clipboard_list, by_layers),
      FILLED(paste_current_buffer_hook, paste_current_buffer, by_layers),
      FILLED(paste_current_buffer_newimage_hook, paste_current_buffer_newimage, by_layers),
      FILLED(delete_current_buffer_hook, delete_current_buffer, by_layers),
      FILLED(image_save_forweb_hook, image_save_forweb, by_handover),
      FILLED(open_recent_file_hook, open_recent_file, by_handover),
      FILLED(effect_running_hook, effect_running, by_effects),
      FILLED(runeffect_hook, runeffect_from_command, by_effects),
      FILLED(repeat_run_newest_hook, repeat_run_newest, by_effects),
      FILLED(gavro_effect_explorer_hook, effect_explorer_from_command, by_effects),
      TESTS_ONLY(plugin_random_seed_hook),
      FILLED(image_adjust_balance_hook, image_adjust_balance, by_adjust),
      FILLED(image_adjust_invert_hook, image_adjust_invert, by_adjust),
      FILLED(image_adjust_levels_hook, image_adjust_levels, by_adjust),
      FILLED(image_adjust_curves_hook, image_adjust_curves, by_adjust),
      FILLED(image_adjust_hue_hook, image_adjust_hue, by_adjust),
      FILLED(image_adjust_autobalance_hook, image_adjust_autobalance, by_adjust),
      FILLED(image_adjust_autocontrast_hook, image_adjust_autocontrast, by_adjust),
      FILLED(draw_histogram_hook, draw_histogram, by_panels),
      FILLED(image_adjust_desaturate_hook, image_adjust_desaturate, by_adjust),
      FILLED(free_color_management_hook, free_color_management, by_color),
      FILLED(fillimagewith_hook, fillimagewith, "commands_setup"),
      FILLED(image_size_hook, image_size, "commands_setup"),
      FILLED(apply_fillwith_hook, apply_fillwith, "commands_setup"),
      FILLED(previousframe_hook, previousframe, "commands_setup"),
      FILLED(nextframe_hook, nextframe, "commands_setup"),
      FILLED(menubar_track_hook, menubar_track, by_handover),
      FILLED(menubar_hotkey_hook, menubar_hotkey, by_handover),
      FILLED(menubar_titles_rect_hook, menubar_titles_rect, by_handover),
      FILLED(assistant_openpage_hook, assistant_openpage, "help_assistant_setup"),
      FILLED(browse_images_hook, browse_images, by_import),
      FILLED(print_image_hook, print_image, by_print),
      FILLED(image_optimize_hook, image_optimize, by_web),
      FILLED(twain_done_hook, twain_done, "devices_setup"),
      FILLED(wintab_done_hook, wintab_done, "devices_setup"),
      FILLED(free_printers_hook, free_printers, by_print),

      // What the program's entry hands the start-up.
      FILLED(startup_hooks.render_setup, render_setup, by_handover),
      FILLED(startup_hooks.render_road_setup, render_road_setup, by_handover),
      FILLED(startup_hooks.init_brushes, init_brushes, by_handover),
      FILLED(startup_hooks.init_mixers, init_mixers, by_handover),
      FILLED(startup_hooks.init_units, init_units, by_handover),
      FILLED(startup_hooks.init_gradients, init_gradients, by_handover),
      FILLED(startup_hooks.init_swatches, init_swatches, by_handover),
      FILLED(startup_hooks.init_patterns, init_patterns, by_handover),
      FILLED(startup_hooks.init_fonts_dir, init_fonts_dir, by_handover),
      FILLED(startup_hooks.start_font_scan, start_font_scan, by_handover),
      FILLED(startup_hooks.init_skins, init_skins, by_handover),
      FILLED(startup_hooks.init_templates, init_templates, by_handover),
      FILLED(startup_hooks.init_layouts, init_layouts, by_handover),
      FILLED(startup_hooks.init_keyboard_layouts, init_keyboard_layouts, by_handover),
      FILLED(startup_hooks.init_styles, init_styles, by_handover),
      FILLED(startup_hooks.follow_active_colors, refresh_gradient_colors, by_handover),
      NOT_BUILT(startup_hooks.init_units_followup, init_units_followup),
      FILLED(startup_hooks.init_proc1, init_proc1, by_handover),
      FILLED(startup_hooks.init_proc2, commands_setup, by_handover),
      FILLED(startup_hooks.init_proc3, init_proc3, by_handover),
      FILLED(startup_hooks.init_proc4, init_proc4, by_handover),
      FILLED(startup_hooks.init_texttool, init_texttool, by_handover),
      FILLED(startup_hooks.import_defaults, import_defaults, by_handover),
      FILLED(startup_hooks.photo_gallery_defaults, photo_gallery_defaults, by_handover),
      FILLED(gallery_apply_hook, apply_photo_gallery, "photo_gallery_dialog_setup"), TESTS_ONLY(gallery_folder_chooser_hook),
      FILLED(startup_hooks.set_hdr_warning_hook, set_hdr_warning_hook, by_handover),
      FILLED(startup_hooks.prepare_hdr_library, start_openexr_load, by_handover),
      FILLED(hdr_warning_hook, add_startup_warning, by_startup),
      FILLED(startup_hooks.plugin_image_table_setup, plugin_host_setup, by_handover),
      FILLED(startup_hooks.twain_init, twain_init, "devices_setup"),
      FILLED(startup_hooks.twain_list, twain_list_devices, "devices_setup"),
      FILLED(startup_hooks.prepare_color_management, prepare_color_management, by_handover),
      FILLED(startup_hooks.finish_color_management, finish_color_management, by_handover),
      FILLED(startup_hooks.init_color_management, start_color_management, by_handover),
      FILLED(startup_hooks.init_lab_float_transform, init_lab_float_transform, by_handover),
      FILLED(startup_hooks.spellcheck_init, spellcheck_init, by_handover),
      FILLED(startup_hooks.wintab_init, wintab_init, "devices_setup"),
      FILLED(startup_hooks.register_plugins, register_plugins, by_handover),
      FILLED(startup_hooks.build_web_formats, build_web_formats, by_handover),
      FILLED(startup_hooks.load_palette_file, load_palette_file, by_own_windows),
      FILLED(startup_hooks.notes_defaults, notes_defaults, by_overlays),
      FILLED(startup_hooks.load_builtin_pictures, load_panel_pictures, by_panels),
      FILLED(startup_hooks.open_saved_palettes, open_saved_palettes, by_handover),
      FILLED(startup_hooks.thread_effects, thread_effects, by_handover),
      FILLED(startup_hooks.restore_backups, restore_backups, by_handover),
      FILLED(startup_hooks.opentips, opentips, by_panels),
      FILLED(startup_hooks.open_command_line_files, open_command_line_files, by_own_windows),
      FILLED(startup_hooks.check_for_updates, check_for_updates, "online_setup"),
      FILLED(startup_hooks.menubar_layout, menubar_layout, by_handover),
      FILLED(startup_hooks.image_new, image_new, by_handover),
      FILLED(startup_hooks.image_open, image_open, by_handover),
      FILLED(startup_hooks.image_save_nrm, image_save_nrm, by_handover),

      // The compositor and the image windows.
      FILLED(bubble_redraw_image_hook, note_image_under_bubble, by_road),
      FILLED(layers_changed_hook, set_layers_changed, by_road),
      FILLED(progress_begin_hook, progress_begin, by_road),
      FILLED(progress_end_hook, progress_end, by_road),
      FILLED_ANY(onion_skin_hook, "commands_setup"),
      FILLED_ANY(plugin_blendmode_hook, by_plugin_host),
      FILLED(cms_do_transform_hook, do_transform, by_color),
      FILLED(unit_info_hook, unit_info, by_handover),
      FILLED(clickedimage_hook, clickedimage, by_tools),
      FILLED(paint_html_view_hook, paint_html_view, by_overlays),
      FILLED(clickedimage_html_hook, clickedimage_html, by_overlays),
      FILLED(html_ok_hook, html_ok, by_overlays),
      FILLED(html_cancel_hook, html_cancel, by_overlays),
      FILLED(marchingants_tick_hook, marchingants_tick, by_overlays),
      FILLED(canvas_repainted_hook, brushcursor_repainted, by_tools),
      FILLED(drop_selectionoutline_hook, drop_selectionoutline, by_overlays),
      FILLED(guide_at_hook, guide_at, by_overlays),
      FILLED(textedit_state_hook, textedit_state, "init_texttool"),
      FILLED(firstframe_hook, firstframe, "commands_setup"),
      FILLED(lastframe_hook, lastframe, "commands_setup"),
      FILLED(make_animation_preview_hook, make_animation_preview, "commands_setup"),
      FILLED(draw_zoom_view_hook, draw_zoom_view, by_panels),
      // The tool panels' own hooks.
      FILLED(open_about_hook, aboutauthor, by_panels),
      FILLED(edit_active_color_hook, edit_active_color, by_panels),
      FILLED_ANY(effect_preview_image_hook, by_panels),
      FILLED(browser_preview_hook, browser_preview, by_web),
      FILLED(draw_layer_bounds_hook, draw_layer_bounds, by_overlays),
      FILLED(draw_object_boxes_hook, draw_selected_objects, by_overlays),
      FILLED(draw_slices_hook, draw_slices, by_web), FILLED(draw_image_maps_hook, draw_image_maps, by_web),
      FILLED(draw_paths_hook, draw_paths, by_overlays),
      FILLED(draw_text_frame_hook, draw_text_frame, by_overlays),
      FILLED(draw_notes_hook, draw_notes, by_overlays),
      FILLED(draw_crop_frame_hook, draw_crop_frame, by_tools),
      FILLED(draw_hguide_hook, draw_hguide, by_overlays),
      FILLED(draw_vguide_hook, draw_vguide, by_overlays),

      // The plug-in host.
      FILLED(plugin_profile_name_hook, profile_file_by_handle, by_handover),
      FILLED_ANY(color_palette_hook, by_plugin_host),
      WHILE_USED(batch_saving_options),
      FILLED(gallery_comment_hook, addcomment, "photo_gallery_dialog_setup"),

      // Opening and saving images.
      FILLED(image_mgmt_apply_hook, manage_opened_image, by_handover),
      FILLED(set_slice_filename_hook, set_slice_filename, by_web),
      FILLED(web_slice_stream_hook, web_slice_stream, by_web),
      FILLED(file_selector_proc, choosefile, "choosefile"),

      // The canvas tools: the tools and units a press or a stroke hands work to.
      FILLED(layer_popupmenu2_hook, layer_popupmenu2, by_handover),
      FILLED(objectselect_toggle_hook, objectselect_toggle, by_tools),
      FILLED(makeselection_hook, makeselection, by_tools),
      FILLED(makeselection_lasso_hook, makeselection_lasso, by_tools),
      FILLED(floodfill_hook, floodfill, by_tools),
      FILLED(path_edit_click_hook, path_edit_click, by_tools),
      FILLED(pathtool_click_hook, pathtool_click, by_tools),
      FILLED(rotatelayer_tool_hook, rotatelayer_tool, by_tools),
      FILLED(crop_tool_hook, crop_tool, by_tools),
      FILLED(colorsampler_click_hook, colorsampler_click, by_tools),
      FILLED(image_ruler_hook, image_ruler, by_tools),
      FILLED(textedit_hook, edit_textlayer, by_handover),
      FILLED(guide_drag_new_hook, guide_drag_new, by_tools),
      FILLED(clickedimage_notes_hook, clickedimage_notes, by_tools),
      FILLED(render_gradient_hook, render_gradient, by_tools),
      FILLED(bezier_tool_hook, bezier_tool, by_tools),
      FILLED(wide_line_hook, wide_line, by_tools),
      FILLED(render_object_hook, render_object, by_tools),
      FILLED(path_from_ellipse_hook, path_from_ellipse, by_tools),
      FILLED(path_from_rectangle_hook, path_from_rectangle, by_tools),
      FILLED(render_lines_hook, render_lines, by_tools),
      FILLED(slice_tool_hook, slice_tool, by_web), FILLED(map_tool_hook, map_tool, by_web),
      FILLED(brushfx_dabselect_hook, brushfx_dabselect, by_tools),
      FILLED(loadbrush_dll_hook, loadbrush_dll_ready, by_tools),
      FILLED(freebrush_dll_hook, freebrush_dll, by_tools),
      FILLED(brushfx_dab_hook, brushfx_dab, by_tools),
      WHILE_USED(tablet_max_pressure_hook),
      WHILE_USED(animbrush_inner),
      WHILE_USED(brushfx_command),

      // The image commands.
      FILLED(find_profile_hook, find_profile, by_color),
      FILLED(open_profile_hook, open_profile, by_color),
      FILLED(get_transform_hook, get_transform, by_color),

      // The menus' commands (menu/menu_commands.h).
      FILLED(menu_commands.revert_image, revert_image, by_handover),
      FILLED(menu_commands.repeat_newest, repeat_newest, by_handover),
      FILLED(menu_commands.undo_add, undo_add, by_handover), FILLED(menu_commands.undo_clear, undo_clear, by_handover),
      FILLED(menu_commands.createguides, createguides, by_handover), FILLED(menu_commands.clearguides, clearguides, by_handover),
      FILLED(menu_commands.guides_from_layer, guides_from_layer, by_handover),
      FILLED(menu_commands.setup_rulers, setup_rulers, by_handover), FILLED(menu_commands.setup_slices, setup_slices, by_handover),
      FILLED(menu_commands.setup_grid, setup_grid, by_handover), FILLED(menu_commands.clipboard_pastenewimage, clipboard_pastenewimage, by_handover),
      FILLED_ANY(menu_commands.clipboard_count, by_handover), FILLED_ANY(menu_commands.clipboard_buffer, by_handover),
      FILLED_ANY(menu_commands.clipboard_choose, by_handover),
      FILLED(menu_commands.paint_clipboard_entry, paint_clipboard_entry, by_handover),
      FILLED(menu_commands.transform_flip_horiz, transform_flip_horiz, by_handover),
      FILLED(menu_commands.transform_flip_vert, transform_flip_vert, by_handover), FILLED(menu_commands.newlayer, newlayer, by_handover),
      FILLED(menu_commands.duplicatelayer_real, duplicatelayer_real, by_handover), FILLED(menu_commands.deletelayer, deletelayer, by_handover),
      FILLED(menu_commands.layer_properties, layer_properties, by_handover), FILLED(menu_commands.layer_forward, layer_forward, by_handover),
      FILLED(menu_commands.layer_backward, layer_backward, by_handover), FILLED(menu_commands.layer_align, layer_align, by_handover),
      FILLED(menu_commands.addlayermask, addlayermask, by_handover), FILLED(menu_commands.addlayermask_selection, addlayermask_selection, by_handover),
      FILLED(menu_commands.removelayermask, removelayermask, by_handover), FILLED(menu_commands.applylayermask, applylayermask, by_handover),
      FILLED(menu_commands.invertlayermask, invertlayermask, by_handover), FILLED(menu_commands.savelayermask, savelayermask, by_handover),
      FILLED(menu_commands.loadlayermask, loadlayermask, by_handover), FILLED(menu_commands.mergedown, mergedown, by_handover),
      FILLED(menu_commands.image_flip_horiz, image_flip_horiz, by_handover), FILLED(menu_commands.image_flip_vert, image_flip_vert, by_handover),
      FILLED(menu_commands.selectcolorrange, selectcolorrange, by_handover), FILLED(menu_commands.load_selection_mask, load_selection_mask, by_handover),
      FILLED(menu_commands.load_selection_alpha, load_selection_alpha, by_handover), FILLED(menu_commands.selection_from_slice, selection_from_slice, by_handover),
      FILLED(menu_commands.save_selection_alpha, save_selection_alpha, by_handover), FILLED(menu_commands.load_selection, load_selection, by_handover),
      FILLED(menu_commands.save_selection, save_selection, by_handover), FILLED(menu_commands.selection_flip_horiz, selection_flip_horiz, by_handover),
      FILLED(menu_commands.selection_flip_vert, selection_flip_vert, by_handover), FILLED(menu_commands.selection_smooth, selection_smooth, by_handover),
      FILLED(menu_commands.selection_grow, selection_grow, by_handover), FILLED(menu_commands.selection_shrink, selection_shrink, by_handover),
      FILLED(menu_commands.selection_align, selection_align, by_handover), FILLED(menu_commands.openlayerinfo, openlayerinfo, by_handover),
      FILLED(menu_commands.closelayerinfo, closelayerinfo, by_handover), FILLED(menu_commands.edit_textlayer, edit_textlayer, by_handover),
      FILLED(menu_commands.set_proof_mode, set_proof_mode, by_handover), FILLED(menu_commands.colormgmt_convert, colormgmt_convert, by_handover),
      FILLED(menu_commands.image_mgmt_core, image_mgmt_core, by_handover), FILLED(menu_commands.image_mgmt_assign, image_mgmt_assign, by_handover),
      FILLED(menu_commands.image_mgmt_convert, image_mgmt_convert, by_handover), FILLED(menu_commands.colormgmt_setup, colormgmt_setup, by_handover),
      FILLED(menu_commands.proof_setup, proof_setup, by_handover), FILLED(menu_commands.hdr_preview_setup, hdr_preview_setup, by_handover),
      FILLED(menu_commands.image_adjust_autolevels, image_adjust_autolevels, by_handover),
      FILLED(menu_commands.image_adjust_whitebalance, image_adjust_whitebalance, by_handover), FILLED(menu_commands.image_variations, image_variations, by_handover),
      FILLED(menu_commands.image_adjust_contrast, image_adjust_contrast, by_handover), FILLED(menu_commands.image_adjust_gamma, image_adjust_gamma, by_handover),
      FILLED(menu_commands.image_adjust_tonecolors, image_adjust_tonecolors, by_handover), FILLED(menu_commands.image_adjust_exposure, image_adjust_exposure, by_handover),
      FILLED(menu_commands.image_adjust_posterize, image_adjust_posterize, by_handover), FILLED(menu_commands.image_adjust_threshold, image_adjust_threshold, by_handover),
      FILLED(menu_commands.image_adjust_replace, image_adjust_replace, by_handover), FILLED(menu_commands.image_adjust_channelmixer, image_adjust_channelmixer, by_handover),
      FILLED(menu_commands.image_apply_gamma, image_apply_gamma, by_handover), FILLED(menu_commands.channel_split, channel_split, by_handover),
      FILLED(menu_commands.channel_combine, channel_combine, by_handover), FILLED(menu_commands.channel_invert, channel_invert, by_handover),
      FILLED(menu_commands.open_histogram, open_histogram, by_handover), FILLED(menu_commands.image_calc, image_calc, by_handover),
      FILLED(menu_commands.image_removealpha, image_removealpha, by_handover), FILLED(menu_commands.add_adjustment_layer, add_adjustment_layer, by_handover),
      FILLED(menu_commands.configure_adjustment_layer, configure_adjustment_layer, by_handover), FILLED(menu_commands.liveeffects, liveeffects, by_handover),
      FILLED(menu_commands.save_layer_style, save_layer_style, by_handover),
      FILLED(menu_commands.copy_layer_style, copy_layer_style, by_handover),
      FILLED(menu_commands.paste_layer_style, paste_layer_style, by_handover),
      FILLED(menu_commands.render_liveeffect, render_liveeffect, by_handover),
      FILLED(menu_commands.crop_image, static_cast<void (*)(int32_t)>(crop_image), by_handover),
      FILLED(menu_commands.crop_image_auto, crop_image_auto, by_handover),
      FILLED(menu_commands.crop_layer, crop_layer, by_handover),
      FILLED(menu_commands.image_rotate_left, image_rotate_left, by_handover),
      FILLED(menu_commands.image_rotate_right, image_rotate_right, by_handover),
      FILLED(menu_commands.image_rotate, image_rotate, by_handover),
      FILLED(menu_commands.transform_resize, transform_resize, by_handover),
      FILLED(menu_commands.transform_rotate, transform_rotate, by_handover),
      FILLED(menu_commands.transform_rotate_left, transform_rotate_left, by_handover),
      FILLED(menu_commands.transform_rotate_right, transform_rotate_right, by_handover),
      FILLED(menu_commands.duplicateimage, duplicateimage, by_handover),
      FILLED(menu_commands.image_information, image_information, by_handover),
      FILLED(menu_commands.image_countcolors, image_countcolors, by_handover),
      FILLED(menu_commands.convert_image_anim, convert_image_anim, by_handover),
      FILLED(menu_commands.frame_timing, frame_timing, by_handover),
      FILLED(menu_commands.duplicateanimation, duplicateanimation, by_handover),
      FILLED(menu_commands.openanimationcontrols, openanimationcontrols, by_handover),
      FILLED(menu_commands.closeanimationcontrols, closeanimationcontrols, by_handover),
      FILLED(menu_commands.aboutauthor, aboutauthor, by_handover),
      FILLED(menu_commands.system_info, system_info, by_handover),
      FILLED(menu_commands.memory_details, memory_details, by_handover),
      FILLED(menu_commands.report_bug, report_bug, by_handover),
      FILLED(menu_commands.gavro32_configuration, gavro32_configuration, by_handover),
      FILLED(menu_commands.savelayout, savelayout, by_handover),
      FILLED(menu_commands.loadlayout, loadlayout, by_handover),
      FILLED(menu_commands.opencolorselector, opencolorselector, by_handover),
      FILLED(menu_commands.closecolorselector, closecolorselector, by_handover),
      FILLED(menu_commands.opentooloptions, opentooloptions, by_handover),
      FILLED(menu_commands.closetooloptions, closetooloptions, by_handover),
      FILLED(menu_commands.opennavigator, opennavigator, by_handover),
      FILLED(menu_commands.closenavigator, closenavigator, by_handover),
      FILLED(menu_commands.openworkspaces, openworkspaces, by_handover),
      FILLED(menu_commands.closeworkspaces, closeworkspaces, by_handover),
      FILLED(menu_commands.open_brush_popup, open_brush_popup, by_handover),
      FILLED(menu_commands.open_pattern_popup, open_pattern_popup, by_handover),
      FILLED(menu_commands.open_gradient_popup, open_gradient_popup, by_handover),
      FILLED(menu_commands.browser_preview, browser_preview, by_web),
      FILLED(menu_commands.search_images, search_images, by_import), FILLED(menu_commands.print_preview, print_preview, by_print),
      FILLED(menu_commands.import_screencapture, import_screencapture, by_import), FILLED(menu_commands.import_wallpaper, import_wallpaper, by_web),
      FILLED(menu_commands.export_wallpaper, export_wallpaper, by_web),
      FILLED(menu_commands.export_photo_gallery, export_photo_gallery, "photo_gallery_dialog_setup"), FILLED(menu_commands.open_chat, open_chat, "online_setup"),
      FILLED(menu_commands.twain_acquire, twain_acquire, "devices_setup"),
      FILLED(menu_commands.open_web_tools, open_web_tools, by_web), FILLED(menu_commands.close_web_tools, close_web_tools, by_web),
      FILLED(menu_commands.image_slice_fromlayer, image_slice_fromlayer, by_web),
      FILLED(menu_commands.image_slice_fromguides, image_slice_fromguides, by_web),
      FILLED(menu_commands.image_slice_clear, image_slice_clear, by_web),
      FILLED(menu_commands.image_map_create, image_map_create, by_web),
      FILLED(menu_commands.image_map_delete, image_map_delete, by_web),
      FILLED(menu_commands.image_map_clear, image_map_clear, by_web),
      FILLED(menu_commands.image_map_arrange, image_map_arrange, by_web),
      FILLED(web_tools_fit_hook, fit_web_tools, by_web),
  };
}

// The set-ups of every built library, in the start-up's order (app/run/startup.cpp), with what the
// program's entry hands over first (src/main.cpp). The video is SDL's dummy one and the screen a
// surface of the test's own, which is all the interface colours' set-up needs.
class ProgramWiring : public ::testing::Test {
 protected:
  // Holds what the globals contained before the test. It is a member so that TearDown can reach it
  // after the body is done.
  tkeptglobals kept;
  void SetUp() override {
    // Comes before the first set-up. Taken any later, the copy would already hold the program's
    // routines, and TearDown would leave them in place for the tests that follow in the same
    // process.
    keep_every_hook(kept);
    // An ASSERT inside start_sdl_video leaves only that function. This wrapper makes its failure
    // end the SetUp as well, before a surface is asked of a video that never started.
    ASSERT_NO_FATAL_FAILURE(start_sdl_video());
    // 64 by 64 pixels at 32 bits, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7,
    // and no alpha. The size does not matter, since nothing is drawn; the pixel format does,
    // because the interface's colour routines are chosen for it.
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen, nullptr);

    // Must be first: the later steps call fields of startup_hooks, which are nil until this has
    // filled them. It also hands over the menus' command table, so the rows that name it can be
    // checked without building a menu.
    hand_over_to_startup();                          // src/main.cpp
    // Fills the routines for moving and filling memory, which the table lists with this set-up as
    // their owner. The units set up below may already use them.
    os_init();                                       // steps 1-2
    init_color_tables();
    // The largest step, in which the units fill their own hooks. The rows for the screen's
    // resizing and the menu bar's layout name it directly.
    set_up_units();                                  // step 3 and the lower units' own set-ups
    settings_defaults();                             // step 4: the configuration's defaults
    statusbar_setup();                               // after the configuration
    // Goes through the table and not straight to plugin_host_setup, so the step also proves that
    // the entry's hand-over reached the field the start-up calls.
    call_hook(startup_hooks.plugin_image_table_setup);  // step 5
    // Stands where the program would set its video mode. The next step needs a current surface:
    // the rows for interface_pack_color and interface_convert_row expect the routines
    // primitive_table holds once the screen is known.
    use_screen_surface(screen);                      // the video mode
    set_interface_colors(realtime_dithering != 0);  // step 14
    // The last step, which fills the hooks for redrawing images and for the progress display. Run
    // from the table, like step 5.
    call_hook(startup_hooks.render_road_setup);      // step 19, after the skin
  }
  void TearDown() override {
    // googletest calls TearDown even when SetUp stopped half-way, so the surface may still be nil;
    // SDL_FreeSurface accepts that. It goes before the video is stopped, while SDL is still there
    // to free it.
    SDL_FreeSurface(screen);
    stop_sdl_video();
    // Puts the hooks back as the last step, after the code that might still be called through them
    // is done.
    kept.restore();
  }
  // Nil until SetUp has made it, so that TearDown can tell nothing wrong about a surface that was
  // never created.
  SDL_Surface* screen = nullptr;
};

}  // namespace

// Stands outside the unnamed namespace because every_hook.h declares it for other tests. It takes
// its list of hooks from the wiring table, so a hook with a row is kept without any further list
// to maintain.
void keep_every_hook(tkeptglobals& kept) {
  // The two tables whole as well: a field added without its row is put back too.
  kept.keep(startup_hooks, menu_commands);
  // The table is needed only during this loop. The functions it gives hold the saved values
  // themselves and remain good after the rows are gone.
  for (const thookrow& row : hook_table())
    if (row.keep) kept.restores.push_back(row.keep());
}

// Compares two lists in both directions. The first loop goes through the rows and looks for each
// hook in the headers, then checks comment and content; the second goes through the headers and
// looks for each hook in the rows. A row for a hook that was removed fails in the first, a hook
// without a row in the second.
TEST_F(ProgramWiring, EveryHookIsFilledByItsOwnerOrWaitsForAnOwnerNotBuiltYet) {
  const std::map<std::string, tdeclaredhook> declared = declared_hooks();
  // A lower limit and not the real number, so that adding or removing a hook does not touch it. It
  // stops the test when the reader finds hardly anything, which would otherwise bury the cause
  // under a failure for each row.
  ASSERT_GT(declared.size(), 150u) << "the headers were not found under " << GAVRO_TEST_SOURCE_DIR;
  const std::vector<thookrow> table = hook_table();

  // Collects the names of the rows as they are visited. It serves twice: to find a name that
  // occurs a second time, and for the search through the headers at the end.
  std::set<std::string> listed;
  for (const thookrow& row : table) {
    // Puts the hook's name into each failure below, which the messages themselves do not repeat.
    SCOPED_TRACE(row.name);
    // insert reports in its second value whether the name was new. A second row would be more than
    // untidy: the two could make different claims about the same hook.
    EXPECT_TRUE(listed.insert(row.name).second) << "listed twice";
    const auto at = declared.find(row.name);
    if (at == declared.end()) {
      ADD_FAILURE() << "no header declares this hook any more: remove its row";
      // Without a declaration there is no comment to judge, so the remaining checks are left out
      // for this row and the loop goes on to the next.
      continue;
    }
    const std::string& comment = at->second.comment;
    const std::string where = " (" + at->second.header + ": \"" + comment + "\")";
    // Asked of every kind of row, also of those that expect nil: a comment then has to say who
    // will fill the hook, or that tests or a user do.
    EXPECT_NE(comment.find("Filled by"), std::string::npos) << "the comment names no filler" << where;
    switch (row.filling) {
      case tfilling::set_up:
        // The owner's word may stand anywhere in the comment, so the wording around it is free.
        EXPECT_NE(comment.find(row.owner), std::string::npos)
            << "the comment does not name " << row.owner << where;
        // Compared as text: two equal character constants need not have the same address, so
        // comparing the pointers would depend on the compiler.
        if (std::string(row.owner) == by_handover) {
          EXPECT_NE(comment.find(composition_root_file), std::string::npos)
              << "the comment does not name the file that fills it, " << composition_root_file << where;
        }
        // Separate from the comparison below, so the message tells a filling that was lost from
        // one that holds the wrong routine.
        EXPECT_TRUE(row.is_set()) << "not filled by " << row.owner;
        // An empty std::function counts as false. This is how the rows made with FILLED_ANY pass
        // with any content.
        if (row.is_expected) {
          EXPECT_TRUE(row.is_expected()) << "filled with another routine";
        }
        break;
      case tfilling::not_built:
        EXPECT_NE(comment.find("not built yet"), std::string::npos)
            << "listed as waiting for its owner, but the comment says it is built" << where;
        // The two checks catch different slips. This one fails when the hook has been filled but
        // its row still says it waits.
        EXPECT_FALSE(row.is_set()) << "filled: its owner is built, so its row must name the set-up";
        // This one fails in the opposite case: the routine is linked, or the unit's folder is
        // there, and the hook is still nil. init_units_followup is the one routine that is waited
        // for in this way at present.
        EXPECT_FALSE(row.awaited.built())
            << row.awaited.name << ", which this hook waits for, is built now: fill the hook with it in its "
            << "owner's set-up and make the row name that set-up";
        break;
      case tfilling::tests_only:
        EXPECT_NE(comment.find("tests only"), std::string::npos) << where;
        // After the full set-up a value here would mean that the program runs on something meant
        // to stand in for it during tests.
        EXPECT_FALSE(row.is_set()) << "the program itself fills a seam meant for tests";
        break;
      case tfilling::while_used:
        EXPECT_NE(comment.find("while"), std::string::npos) << where;
        // The comment check above looks only for the word "while", since what the hook is used for
        // differs from one to the next; this check is the one that tests the behaviour.
        EXPECT_FALSE(row.is_set()) << "set although nothing uses it";
        break;
    }
  }
  // EXPECT and not ASSERT, so one run names all hooks without a row, each with the header that
  // declares it.
  for (const auto& [name, hook] : declared)
    EXPECT_TRUE(listed.count(name)) << hook.header << " declares the hook " << name
                                    << ", which the table of the program's wiring does not list: "
                                       "add its set-up's filling and a row naming it (or a row "
                                       "saying its owner is not built yet)";
}

// The comments are searched for anything that looks like a path, whatever the words around it, so
// a file that merely uses the hook is checked in the same way as the one that fills it.
TEST_F(ProgramWiring, EverySourceFileAHookCommentNamesExists) {
  // A comment that sends the reader to a file that fills or uses the hook must name a file that is
  // there: a moved hand-over left dozens of comments pointing at the old place.
  const std::regex source_path(R"(([a-z0-9_]+/)+[a-z0-9_]+\.(cpp|h))");
  // Two starting points are tried for each path, because the comments use both forms:
  // "app/run/startup.cpp" is found under src/, while a path that begins with src/ or tests/ is
  // found from the top of the tree.
  const std::filesystem::path root(GAVRO_TEST_SOURCE_DIR);
  // Counts mentions and not different files: a comment shared by a group is counted once for each
  // hook of the group.
  size_t named = 0;
  for (const auto& [name, hook] : declared_hooks()) {
    // One comment can name several files, so the search goes on behind each match. A name without
    // a folder, or a procedure's name, does not fit the pattern and is not looked for.
    for (std::sregex_iterator m(hook.comment.begin(), hook.comment.end(), source_path), end; m != end; ++m) {
      const std::string path = m->str();
      ++named;
      if (std::filesystem::exists(root / "src" / path) || std::filesystem::exists(root / path)) continue;
      // Reported without stopping, so that after a file has moved a single run lists the comments
      // that have to follow it.
      ADD_FAILURE() << hook.header << ": the comment of " << name << " names " << path << ", which does not exist";
    }
  }
  // Without this the test would pass on an empty list, for instance if the comments were no longer
  // collected or the pattern no longer fitted the way paths are written.
  EXPECT_GT(named, 100u) << "the comments were not read";
}

// Fixed examples for the reader, one for each rule it follows. When the wiring test fails for many
// hooks at once, this one shows whether the reader is at fault or the hooks are.
TEST_F(ProgramWiring, TheHeadersAreReadAsDeclared) {
  // The reader of the headers itself: groups share their comment, aliases count, parameters that
  // are procedures are not hooks of their own.
  const std::map<std::string, tdeclaredhook> declared = declared_hooks();
  // ASSERT before the lookup, because at() throws for a missing key and the message about the real
  // cause would be lost.
  ASSERT_TRUE(declared.count("startup_hooks.init_brushes"));
  EXPECT_EQ(declared.at("startup_hooks.init_brushes").header, "app/run/startup_hooks.h");
  EXPECT_TRUE(declared.count("startup_hooks.wintab_init"));
  EXPECT_TRUE(declared.count("startup_hooks.set_hdr_warning_hook"));
  // The field set_hdr_warning_hook takes a procedure as its parameter, and that parameter has the
  // same shape as a hook. The check above wants the field, this one wants nothing else from the
  // same line.
  EXPECT_FALSE(declared.count("startup_hooks.warning")) << "a parameter, not a field";
  EXPECT_TRUE(declared.count("move_hook")) << "declared with a procedure alias";
  EXPECT_TRUE(declared.count("draw_notes_hook"));
  ASSERT_TRUE(declared.count("invalidate_image_rect_hook"));
  // The texts are compared with each other and not with a fixed sentence, so the header's wording
  // can change freely as long as both hooks remain in one group.
  EXPECT_EQ(declared.at("invalidate_image_rect_hook").comment,
            declared.at("invalidate_image_hook").comment)
      << "a group shares the comment above its first declaration";
  EXPECT_FALSE(declared.count("render_pending_ptr")) << "a pointer to data is no hook";
  ASSERT_TRUE(declared.count("menu_commands.revert_image")) << "the menus' command table is read";
  EXPECT_EQ(declared.at("menu_commands.revert_image").header, "menu/menu_commands.h");
  // The same rule inside a hook struct, where lines are tried without "extern": a pointer to data
  // among the commands must not be taken for a command.
  EXPECT_FALSE(declared.count("menu_commands.effect_target_image")) << "a pointer to data is no hook";
}

TEST_F(ProgramWiring, TheBuiltPlugInsAreHandedToTheHost) {
  // The built-in plug-ins that exist are filed with their registration procedure (the table below
  // lists them); the others wait for their plug-ins.
  const std::pair<tplugin_registerproc tbuiltinplugins::*, tplugin_registerproc> built[] = {
      {&tbuiltinplugins::gv, gv_register},     {&tbuiltinplugins::blur, blur_plugin_register},
      {&tbuiltinplugins::lght, lighting_plugin_register},
      {&tbuiltinplugins::special, extras_plugin_register},
      {&tbuiltinplugins::texture, texture_plugin_register},
      {&tbuiltinplugins::deform, deform_plugin_register},
      {&tbuiltinplugins::art, art_plugin_register},
      {&tbuiltinplugins::other, other_plugin_register}, {&tbuiltinplugins::video, video_plugin_register},
      {&tbuiltinplugins::anim, anim_plugin_register},   {&tbuiltinplugins::render, render_plugin_register},
      {&tbuiltinplugins::weather, weather_plugin_register},
      {&tbuiltinplugins::png, png_register},   {&tbuiltinplugins::jpeg, jpeg_register},
      {&tbuiltinplugins::tiff, tiff_register}, {&tbuiltinplugins::bmp, bmp_register},
      {&tbuiltinplugins::gif, gif_register},   {&tbuiltinplugins::pcx, pcx_register},
      {&tbuiltinplugins::tga, tga_register},
      {&tbuiltinplugins::xx, xx_register},
      {&tbuiltinplugins::hdr, hdr_register},
      {&tbuiltinplugins::psd, psd_register},
      {&tbuiltinplugins::miscie, misc_register},
      {&tbuiltinplugins::pat, pat_register},
      {&tbuiltinplugins::pcd, pcd_register},
      {&tbuiltinplugins::gtx, gtx_register},
      {&tbuiltinplugins::anibrush, anibrush_register},
      {&tbuiltinplugins::ras, ras_register},
      {&tbuiltinplugins::sgi, sgi_register},
      {&tbuiltinplugins::wbmp, wbmp_register},
      {&tbuiltinplugins::scx, scx_register},
  };
  // Goes by the host's own order and not by the list above, so a plug-in missing from that list is
  // looked at too. A field that the order does not contain is not checked, even if it is listed
  // above.
  for (int32_t i = 0; i < builtin_plugin_count; ++i) {
    // A pointer to a member: it names a field of tbuiltinplugins without naming an object, which
    // lets the order, the list above and the real builtin_plugins be matched by field.
    tplugin_registerproc tbuiltinplugins::*field = builtin_plugin_order[i];
    // Nil unless the list above names the field. The comparison therefore fails both ways: for a
    // listed plug-in that was not handed over, and for one handed over that the list does not
    // know.
    tplugin_registerproc expected = nullptr;
    for (const auto& [f, registration] : built)
      if (f == field) expected = registration;
    // The number in the message counts from 1, so the plug-in at builtin_plugin_order[0] is
    // reported as plug-in 1.
    EXPECT_EQ(builtin_plugins.*field, expected) << "plug-in " << i + 1;
  }
}

// A check that gives only one answer would prove nothing, so each of the two questions is put once
// where the answer is yes and once where it is no. If the weak reference were nil even for a
// linked routine, or a folder's path were put together wrongly, the rows for owners not built yet
// would pass for ever.
TEST_F(ProgramWiring, ARoutineOrUnitAHookWaitsForCountsAsBuiltOnceItExists) {
  EXPECT_TRUE(awaited::undo_clear()) << "the undo store's undo_clear is linked into the program";
  EXPECT_FALSE(awaited::routine_that_no_library_defines());
  EXPECT_TRUE(unit_built("tools/text"));
  EXPECT_FALSE(unit_built("no/such/unit"));
}
