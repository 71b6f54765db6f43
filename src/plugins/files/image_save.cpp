// image_save_nrm: the name and format of a save, the warnings and the write (see image_save.h).
#include "plugins/files/image_save.h"

#include <string>

#include "app/config/settings_plugins.h"
#include "app/ui/message.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/shell/question.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/redraw.h"
#include "image/records/images.h"
#include "os/files.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/files/file_paths.h"
#include "plugins/files/format_choice.h"
#include "plugins/files/image_open.h"
#include "plugins/files/safe_write.h"
#include "plugins/host/format_run.h"
#include "plugins/host/plugin_api.h"
#include "plugins/host/plugin_tables.h"
#include "render/compositor/render_road.h"

namespace {

constexpr char face1 = 7, face0 = 6, face2 = 8;

bool has_dot(const string255& name) { return name.view().find('.') != std::string_view::npos; }

// The image's name; its window's title shows it.
void set_image_name(timagerecord& r, std::string_view name) {
  if (r.name == name) return;
  r.name = name;
  redraw_window(r.window);
}

// The Save As dialog (steps 3 to 7): false when the user chose no name. The chosen name becomes the
// image's only once the file is written (write_image).
bool ask_file_name(const timagerecord& r, bool versioned) {
  chosen_file = file_base_name(chosen_file.view());
  if (versioned) chosen_file = versioned_name(chosen_file.view());
  file_types_menu = save_file_types(image_required_flags(r));
  chosen_file_type = 1;
  call_file_selector(tr("Save file as..."), 0, 0);
  if (chosen_file.empty()) {
    free_menu(file_types_menu);
    return false;
  }
  file_selector_dir = strip_trailing_slash(file_selector_dir.view());
  if (!has_dot(chosen_file) && chosen_file_type > 1) {
    string255 caption;
    menu_caption(chosen_file_type, file_types_menu, caption);
    const std::string_view text = caption.view();
    chosen_file.append(text.substr(1, text.find('\t') - 1));
  }
  free_menu(file_types_menu);
  if (!has_dot(chosen_file)) chosen_file.append(".gv");
  return true;
}

// The questions before a format loses notes, image maps or the colour profile; false on a No.
bool accept_losses(const timagerecord& r, uint32_t flags) {
  if (!unsupported_warning) return true;
  if (r.note_count > 0 && !(flags & ff_notes) &&
      !ask_yes_no(tr("This image contain notes and the selected format does not support;such feature. The "
                     "saved image will be without any notes. Continue?")))
    return false;
  if (r.map_count > 0 && !(flags & ff_image_maps) &&
      !ask_yes_no(tr("This image contain clickable maps and the selected format cannot store;them. The saved "
                     "image will be without any maps. Continue?")))
    return false;
  if (r.color_management != 0 && !(flags & ff_profile)) {
    const std::string text =
        std::string(tr("This image has been color managed and the selected format cannot store;the color "
                       "profile associated with this image. Continue?;;")) +
        face2 + std::string(tr("If you decide to continue, the file will be saved in this file format but it will;")) +
        face2 + std::string(tr("lose the proper color information. It is recommended to save it in s different;")) +
        face2 + std::string(tr("file format if you require on proper color output."));
    if (!ask_yes_no(text)) return false;
  }
  return true;
}

bool accept_overwrite(const std::string& folder, const std::string& name) {
  if (!file_exists(folder + "/" + name)) return true;
  const std::string marked = std::string(1, face1) + name + face0;
  return ask_yes_no(format_ansi(tr("File with name \"%s\" already exists, overwrite ?"), marked)) != 0;
}

// Steps 14 and 15, staged: the format writes beside the target and only a clean run replaces it.
// A name from the Save As dialog is the image's while the format writes (the native format stores
// it) and stays only when the file was written. True when it was.
bool write_image(int32_t image, int32_t format, const std::string& folder, const std::string& name, bool renamed) {
  timagerecord& r = image_table[image];
  const int32_t was_modified = r.modified;
  const string63 old_name = r.name;
  // Plug-ins write from the composite: it must be up to date.
  waitwhilerender(image);
  tsafewrite staged;
  if (!begin_safe_write(folder, staged, true)) return false;
  if (renamed) set_image_name(r, name);
  const bool written = runfilter_write(image, *plugin_formats[format], staged.stage, name, r.width, r.height);
  // A cancelled options window writes nothing and says nothing; a failed plug-in has said why.
  const bool kept = written && commit_safe_write(staged, name, true);
  if (!kept) {
    abort_safe_write(staged);
    if (image_table[image].in_use) {
      r.modified = was_modified;
      set_image_name(r, old_name.view());
    }
  }
  return kept;
}

}  // namespace

void image_save_nrm(int32_t image, bool ask, bool silent, bool versioned) {
  timagerecord* record = image_record(image);
  if (!record) return;
  timagerecord& r = *record;
  if (!silent) {
    if (!image_save_folder[image].empty()) file_selector_dir = image_save_folder[image];
    chosen_file = r.name.view();
  }
  const bool renamed = ask || r.name.view().substr(0, 8) == "untitled";
  if (renamed && !ask_file_name(r, versioned)) return;

  if (!has_dot(chosen_file)) chosen_file.append(".gv");
  const std::string extension = upper_case(file_extension(chosen_file.view())).str();
  const int32_t format = write_format_for(extension);
  if (!format) {
    message(no_filter_text(extension));
    return;
  }
  if (!accept_losses(r, plugin_formats[format]->flags)) return;
  const std::string folder = file_selector_dir.str(), name = chosen_file.str();
  if (!silent && !accept_overwrite(folder, name)) return;
  // The folder proposed next and the recent list name only files that exist.
  if (!write_image(image, format, folder, name, renamed)) return;
  image_save_folder[image] = folder;
  add_recent_file(name, folder + "/" + name);
}
