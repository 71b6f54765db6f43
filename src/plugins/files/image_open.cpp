// image_open: the choice of files, the loop over them (each marked file of a multiple selection, each
// frame of a sequence), the frame question and the progress window of a sequence (see
// image_open.h).
#include "plugins/files/image_open.h"

#include <SDL.h>

#include <string>

#include "app/config/settings_plugins.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/dialogs/file_list.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/dispatch.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "image/records/images.h"
#include "os/cursors.h"
#include "os/event_pump.h"
#include "os/input_state.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/format_choice.h"
#include "plugins/files/frame_files.h"
#include "plugins/files/image_slot.h"
#include "plugins/files/open_internal.h"
#include "plugins/files/file_paths.h"

namespace {

// The file selector's answer; false when the user chose nothing.
bool choose_files(topencall& call) {
  file_types_menu = open_file_types();
  chosen_file_type = 1;
  call_file_selector(tr("Open file..."), -1, -1);
  free_menu(file_types_menu);
  call.multi = multi_chosen != 0;
  if (chosen_file.empty() && !call.multi && !call.forced_format) return false;
  file_selector_dir = strip_trailing_slash(file_selector_dir.view());
  if (call.multi) {
    place_window(desktop_area_width(), desktop_area_height(), call.area_x1, call.area_y1, call.area_x2,
                 call.area_y2, tplacefit::inside_free_area);
    call.cascade_x = call.area_x1;
    call.cascade_y = call.area_y1;
  }
  return true;
}

// Offers to load the numbered frames beside a file opened alone; true for Yes, with the sequence
// set up to start at the first frame.
bool ask_for_sequence(topencall& call, const std::string& folder, const std::string& name) {
  const std::string extension(file_extension(name));
  if (!call.interactive || call.multi || call.forced_format || !autodetect_animation) return false;
  if (upper_case(extension) == "GV") return false;
  const std::string base(file_base_name(name));
  int32_t first = 0, last = 0;
  if (!find_frame_range(folder + "/" + base, extension, first, last) || last - first + 1 < 2) return false;
  const std::string range = "(" + std::to_string(first) + "-" + std::to_string(last) + ")";
  const std::string question =
      std::string(tr("It appears that this image is part of an animation which was;")) +
      std::string(tr("saved into separate files frame by frame.;")) +
      format_text2(tr("Animation seems to have %s frames. %s;;"), std::to_string(last - first + 1), range).str() +
      std::string(tr("Do you want to load this images as one animation ?"));
  if (!ask_yes_no(question)) return false;
  call.sequence = true;
  call.frame_folder = folder;
  call.frame_base = base;
  call.frame_extension = extension;
  call.frame = first;
  call.last_frame = last;
  return true;
}

void close_sequence_progress(topencall& call) {
  if (!call.progress_open) return;
  close_ipercent();
  unlock_cursor();
  call.progress_open = false;
}

// The progress window before each frame; false when the user cancelled (its Cancel button, its
// close box or Esc).
bool sequence_progress(topencall& call) {
  if (!call.progress_open) {
    init_ipercent(tr("Loading animation frames..."), wait_icon, true);
    set_cursor(cursor_busy);
    lock_cursor();
    call.progress_open = true;
  }
  set_ipercent(call.frame, call.last_frame);
  poll_messages();
  if (mouse_left && ipercent_window) {
    unlock_cursor();
    set_cursor(cursor_arrow);
    click_window(ipercent_window);
    set_cursor(cursor_busy);
    lock_cursor();
  }
  bool escape = false;
  while (key_pending())
    if (read_key() == SDLK_ESCAPE) escape = true;
  if (!ipercent_window || escape) {
    close_sequence_progress(call);
    return false;
  }
  return true;
}

// Reads the frames one after another into the animation; the animation, or 0 after a cancel.
int32_t load_sequence(topencall& call) {
  int32_t image = 0;
  std::string name = frame_file_name(call.frame_folder, call.frame_base, call.frame_extension, call.frame);
  for (;;) {
    if (!sequence_progress(call)) {
      drop_animation(call);
      return 0;
    }
    image = name.empty() ? 0 : read_image_file(call, call.frame_folder, name);
    if (image && image_table[image].in_use) add_animation_frame(call, image);
    if (call.frame >= call.last_frame) break;
    name = frame_file_name(call.frame_folder, call.frame_base, call.frame_extension, ++call.frame);
  }
  close_sequence_progress(call);
  if (!call.animation) return image;
  image_table[call.animation].current_layer = 1;
  return call.animation;
}

}  // namespace

int32_t image_open(bool show_dialog, bool interactive, bool redraw, int32_t format_number) {
  topencall call;
  call.interactive = interactive;
  call.redraw = redraw;
  call.forced_format = format_number;
  if (show_dialog && !choose_files(call)) return 0;
  call.kept_folder = file_selector_dir;
  call.kept_file = chosen_file;

  int32_t result = 0;
  for (int32_t entry = 0;;) {
    if (call.multi) {
      while (entry < file_list_count() && !file_list[size_t(entry)].mark) ++entry;
      if (entry >= file_list_count()) break;
      chosen_file = file_list[size_t(entry++)].name;
    }
    const std::string folder = file_selector_dir.str();
    const std::string name = chosen_file.str();
    if (ask_for_sequence(call, folder, name)) {
      // The sequence starts at its first frame, whichever file was chosen.
      result = load_sequence(call);
      chosen_file = call.kept_file;
      if (result && image_table[result].in_use && interactive && !build_image_window(call, result)) result = 0;
      break;
    }
    result = read_image_file(call, folder, name);
    if (result && image_table[result].in_use && interactive) build_image_window(call, result);
    if (!call.multi) break;
  }
  if (call.multi) {
    multi_chosen = 0;
    free_file_list();
    chosen_file = call.kept_file;
  }
  return result;
}
