// The Animation menu (title 4): preview, conversion and the frames of an animation; the Select menu
// (title 7): the selection of the current image.
#include "app/run/main_loop_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "menu/menu_build.h"
#include "menu/menu_commands.h"
#include "menu/menu_state.h"
#include "menu/menubar.h"
#include "menu/menu_builders.h"
#include "menu/menus.h"
#include "os/hooks.h"
#include "render/canvas/image_window_hooks.h"

namespace {

// Reads the current image's state and turns it into two menu trees, one for animation frames and
// one for the selection. Each menu procedure hands its builder to run_built_menu, which has the
// builder fill a fresh tree, shows the menu and runs the chosen action. The builders finish their
// submenus first, because entries always go to the one menu then being built, and link them into
// the top menu afterwards. Enabled states and image numbers are taken while building, so they
// describe the moment the menu was opened.
constexpr int32_t title_animation = 4, title_select = 7;
// Submenus of one tree share its action map, so their number ranges must not meet: "Play" becomes
// 101, "To beginning" 201 and "First frame" 301. A submenu that grew past 99 entries would run
// into the next range and replace its actions.
constexpr int32_t preview_base = 100, arrange_base = 200, goto_base = 300;
// These may equal the bases above because every opening has a tree of its own.
constexpr int32_t select_transform_base = 100, select_arrange_base = 200;
constexpr int32_t preview_realtime = 1, preview_rendered = 2;

// Frames are the image's layers, counted from 1. With three frames and the third current, several
// and not_first hold and not_last does not; for an image that is no animation all four flags are
// false.
struct tframes {
  tmenuimage m;
  bool animation, several, not_first, not_last;
};

tframes frames() {
  tframes f;
  f.m = menu_image();
  f.animation = f.m.animation();
  // The animation test stands first here and below, so the layer numbers of an ordinary image
  // never enable a frame command.
  f.several = f.animation && f.m.layer_count() > 1;
  f.not_first = f.animation && f.m.current_layer() != 1;
  f.not_last = f.animation && f.m.current_layer() < f.m.layer_count();
  return f;
}

// Gives an empty action while the mode variable is nil, which greys the entry. The mode is
// captured by value because the action runs long after this call has returned.
tmenuaction preview_mode_action(int32_t mode) {
  if (!menu_commands.animation_preview_mode) return {};
  return [mode] {
    *menu_commands.animation_preview_mode = mode;
    // The mode is already stored at this point, so a missing panel (0) costs only the redraw, and
    // a panel that is there gets redrawn with the new mode.
    const int32_t window = call_hook_or(0, panel_window_hook, panel_animation);
    if (window) redraw_window(window);
  };
}

// Playing needs at least two frames, but the two mode entries ask nothing of the image: they
// change a program-wide setting and depend only on its variable being there.
tmenurecord* preview_menu(tmenutree& tree, const tframes& f) {
  const int32_t* mode = menu_commands.animation_preview_mode;
  // Any value other than preview_realtime counts as rendered. A nil variable does too, so the
  // rendered entry then carries the mark while both are greyed.
  const bool realtime = mode && *mode == preview_realtime;
  new_menu_base(preview_base);
  add_entry(tree, "Play", "", "Create preview of current animation and play it.", f.several,
            command(make_animation_preview_hook));
  add_separator_entry();
  add_mark_entry(tree, tmark::radio, "Realtime preview", "Animation will be rendered in real time.", realtime, true,
                 preview_mode_action(preview_realtime));
  add_mark_entry(tree, tmark::radio, "Rendered preview", "Preview will be created on disk.", !realtime, true,
                 preview_mode_action(preview_rendered));
  add_separator_entry();
  // Playback always repeats: the item shows it, checked and greyed, since choosing it could change
  // nothing.
  add_mark_entry(tree, tmark::check, "Repeat animation", "", true, false, {});
  // Fetched before the caller starts the next menu, since from then on the current menu is a
  // different one.
  return get_current_menu();
}

// The first frame is the rearmost layer, so moving towards the beginning uses the layer commands
// for back and backward, and moving towards the end those for front and forward.
tmenurecord* arrange_frame_menu(tmenutree& tree, const tframes& f) {
  new_menu_base(arrange_base);
  add_entry(tree, "To beginning", "Ctrl+]", "Move current frame to beginning of animation.", f.not_first,
            command(layer_toback_hook));
  add_entry(tree, "Move backward", "", "Move current frame backwards.", f.not_first,
            command(menu_commands.layer_backward));
  add_entry(tree, "Move forward", "", "Move current frame forwards.", f.not_last, command(menu_commands.layer_forward));
  add_entry(tree, "To end", "Ctrl+[", "Move current frame to end of animation.", f.not_last, command(layer_tofront_hook));
  return get_current_menu();
}

// Entries are greyed at the end they lead to. In an animation of one frame the current layer is
// both 1 and the last, so all four are grey.
tmenurecord* goto_frame_menu(tmenutree& tree, const tframes& f) {
  new_menu_base(goto_base);
  add_entry(tree, "First frame", "", "Go to first frame in animation.", f.not_first, command(firstframe_hook));
  add_entry(tree, "Previous frame", "-", "Go to previous frame in animation.", f.not_first, command(previousframe_hook));
  // A label of one character is returned by shortcut_label before it splits at '+', so this one
  // survives whole.
  add_entry(tree, "Next frame", "+", "Go to next frame in animation.", f.not_last, command(nextframe_hook));
  add_entry(tree, "Last frame", "", "Go to last frame in animation.", f.not_last, command(lastframe_hook));
  return get_current_menu();
}

tmenurecord* select_transform_menu(tmenutree& tree, const tmenuimage& m) {
  const bool on = m.selection();
  const tmenucommands& c = menu_commands;
  new_menu_base(select_transform_base);
  add_entry(tree, "Resize", "", "Change resolution of current selection.", false, {});
  add_entry(tree, "Numeric transform", "", "Numerically change current selection.", false, {});
  add_entry(tree, "Rotate", "", "Rotate selection by any angle.", false, {});
  add_separator_entry();
  // The image number is copied into the action now, so the command works on the image whose state
  // enabled the entry.
  add_entry(tree, "Horizontal flip", "", "Flip selection horizontally.", on, command(c.selection_flip_horiz, m.image));
  add_entry(tree, "Vertical flip", "", "Flip selection vertically.", on, command(c.selection_flip_vert, m.image));
  add_separator_entry();
  // The 0 and false fill the layer and on_mask parameters; a call through a procedure pointer has
  // no default arguments, so each must be given.
  add_entry(tree, "Feather...", "", "Smooth borders of current selection.", on,
            command(c.selection_smooth, m.image, 0, false));
  add_entry(tree, "Grow selection", "", "Expand borders by one pixel.", on, command(c.selection_grow, m.image, 0, false));
  add_entry(tree, "Shrink selection", "", "Crunch borders by one pixel.", on,
            command(c.selection_shrink, m.image, 0, false));
  return get_current_menu();
}

tmenurecord* select_arrange_menu(tmenutree& tree, const tmenuimage& m) {
  // A nil caption marks a separator and its mode is not used. The separator makes row and mode
  // differ: "Align to left" is the fifth row but passes 4, so the mode is written out and not
  // counted.
  static const struct {
    const char* caption;
    int32_t mode;
  } modes[] = {{"Center", 1},        {"Horizontal center", 2}, {"Vertical center", 3}, {nullptr, 0},
               {"Align to left", 4}, {"Align to right", 5},    {"Align to top", 6},    {"Align to bottom", 7}};
  new_menu_base(select_arrange_base);
  for (const auto& mode : modes) {
    if (!mode.caption)
      add_separator_entry();
    else
      add_entry(tree, mode.caption, "", "", m.selection(), command(menu_commands.selection_align, mode.mode));
  }
  return get_current_menu();
}

}  // namespace

tmenurecord* build_animation_menu(tmenutree& tree) {
  const tframes f = frames();
  const tmenucommands& c = menu_commands;
  tmenurecord* preview = preview_menu(tree, f);
  tmenurecord* arrange = arrange_frame_menu(tree, f);
  tmenurecord* go_to = goto_frame_menu(tree, f);

  // Entries added above this call would land in the "Go to frame" submenu.
  new_menu();
  add_submenu_entry("Preview", preview);
  // One command serves both directions and is given only the image, so the caption is chosen here
  // from the same state to tell the user which way it will go.
  add_entry(tree, f.animation ? "Convert to image" : "Convert to animation", "", "", f.m.any(),
            command(c.convert_image_anim, f.m.image));
  add_separator_entry();
  add_entry(tree, "Insert frame", "", "Insert new frame in animation.", f.animation, command(c.newlayer));
  // Frames being layers, the layer commands do the work here. They take no image number and so
  // find their target themselves when they run; true is the ask argument.
  add_entry(tree, "Duplicate frame", "", "Make copy/copies of current frame.", f.animation,
            command(c.duplicatelayer_real, true));
  add_entry(tree, "Delete frame", "", "Remove frame from animation.", f.animation, command(c.deletelayer));
  add_entry(tree, "Frame properties", "", "Configure active frame in animation.", f.animation,
            command(c.layer_properties));
  add_separator_entry();
  add_submenu_entry("Arrange frame", arrange);
  add_submenu_entry("Go to frame", go_to);
  add_separator_entry();
  add_entry(tree, "Frame timing", "", "Set timing for active frame or for complete animation.", f.animation,
            command(c.frame_timing));
  add_entry(tree, "Duplicate all frames", "",
            "Duplicate complete animation with normal or swapped order of frames.", f.animation,
            command(c.duplicateanimation));
  add_entry(tree, "Reduce frames", "", "Reduce amount of frames in animation.", false, {});
  add_separator_entry();
  add_entry(tree, "Transitions", "", "", false, {});
  add_entry(tree, "Frame scroller", "", "", false, {});
  return get_current_menu();
}

// The chosen number goes into a local and is dropped, because the action has already run by the
// time run_built_menu returns; menu_choice keeps its former value.
void menu_animacia(int32_t) {
  int32_t chosen = 0;
  run_built_menu(title_animation, build_animation_menu, chosen);
}

tmenurecord* build_select_menu(tmenutree& tree) {
  const tmenuimage m = menu_image();
  const bool image = m.any(), selection = m.selection();
  // The image test must come first: without an image, m.image is no number to index the table
  // with.
  const bool reselect = image && last_selection[m.image].present;
  // The image test also guards the record pointer. Slices count from 1, so an image with three
  // slices but a current_slice of 0 leaves the entry grey.
  const bool slice = image && m.record->slice_count > 0 && m.record->current_slice > 0;
  const tmenucommands& c = menu_commands;
  tmenurecord* transform = select_transform_menu(tree, m);
  tmenurecord* arrange = select_arrange_menu(tree, m);

  new_menu();
  add_entry(tree, "Select all", "Ctrl+A", "Select current image.", image, command(selectall_hook, m.image));
  add_entry(tree, "Deselect", "Ctrl+D", "Remove selection from image.", selection, command(deselect_hook, m.image));
  add_entry(tree, "Invert selection", "Shift+Ctrl+I", "Invert current selection.", selection,
            command(invertselection_hook, m.image));
  // Depends on the stored selection and not on the present one, so it can be offered while nothing
  // is selected.
  add_entry(tree, "Reselect", "Shift+Ctrl+D", "Restore previous selections.", reselect, command(reselect_hook, m.image));
  add_separator_entry();
  add_entry(tree, "Color range...", "", "Add colors to current selection.", image, command(c.selectcolorrange, m.image));
  add_separator_entry();
  add_submenu_entry("Transform", transform);
  add_submenu_entry("Arrange selection", arrange);
  add_separator_entry();
  // Needs a mask on the layer, whereas loading from alpha below asks only for an image.
  add_entry(tree, "Load from mask", "", "Create selection from current layer mask.", m.layer_mask(),
            command(c.load_selection_mask, m.image));
  add_entry(tree, "Load from alpha channel", "", "Create selection from current layer alpha.", image,
            command(c.load_selection_alpha, m.image));
  add_entry(tree, "Create from slice", "", "", slice, command(c.selection_from_slice, m.image));
  add_separator_entry();
  add_entry(tree, "Save to alpha channel", "", "Use current selection to modify layer alpha.", selection,
            command(c.save_selection_alpha, m.image));
  add_separator_entry();
  add_entry(tree, "Load selection", "", "Load selection from disk.", image, command(c.load_selection, m.image));
  add_entry(tree, "Save selection", "", "Save current selection to disk.", selection, command(c.save_selection, m.image));
  return get_current_menu();
}

// Unlike the Animation menu, this leaves its answer in the shared menu_choice, where it can still
// be read after the action has run.
void menu_vyber(int32_t) {
  run_built_menu(title_select, build_select_menu, menu_choice);
}
