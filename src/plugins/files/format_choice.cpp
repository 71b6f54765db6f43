// Choosing the format plug-in of a file and the dialogs' file-type lists (see format_choice.h).
#include "plugins/files/format_choice.h"

#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "plugins/host/plugin_tables.h"

namespace {

// Every bit of needed must be present, while further capabilities of the format do not matter; a
// needed of 0 rules out import-only formats alone.
bool offered(const tpluginformat& f, uint32_t needed) {
  return !f.import_only && (f.flags & needed) == needed;
}

// "*.jpg\t(JPEG": what a dialog lists for a format.
std::string type_caption(const tpluginformat& f) {
  // Five characters are the "*." and three letters, so a list starting "*.tiff" shows as "*.tif".
  return std::string(f.extensions.view().substr(0, 5)) + "\t(" + std::string(f.name.view());
}

}  // namespace

std::vector<std::string> format_extensions(const tpluginformat& format) {
  std::string_view list = format.extensions.view();
  // Only the head of the list loses its "*."; the later entries are taken as they stand between
  // the commas.
  if (list.substr(0, 2) == "*.") list.remove_prefix(2);
  std::vector<std::string> out;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    // Without a comma the count is npos and the rest of the list is the last entry. Empty entries,
    // as from a doubled or final comma, are skipped, so no caller matches against an empty
    // extension.
    const std::string_view one = list.substr(0, comma);
    if (!one.empty()) out.emplace_back(one);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

namespace {

// The last format in table order that is offered with the needed flags and has an extension that
// matches (given upper-cased).
template <class F>
int32_t last_format_with(uint32_t needed, F matches) {
  // The scan does not stop at a match: a later format overwrites an earlier one, and 0 survives
  // only when nothing matched. Table slots may be null and are passed over.
  int32_t chosen = 0;
  for (int32_t n = 1; n <= plugin_format_count; ++n) {
    const tpluginformat* f = plugin_formats[n];
    if (!f || !offered(*f, needed)) continue;
    for (const std::string& extension : format_extensions(*f))
      if (matches(upper_text(extension))) chosen = n;
  }
  return chosen;
}

}  // namespace

int32_t read_format_for(std::string_view file_name) {
  const std::string name = upper_text(file_name);
  return last_format_with(ff_read, [&](const std::string& extension) {
    // The dot belongs to the comparison, so "notjpg" does not match jpg. "scan.pbm.gz" matches
    // both gz and pbm.gz, and the table order decides between their formats.
    const std::string tail = "." + extension;
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  });
}

int32_t write_format_for(std::string_view extension) {
  const std::string wanted = upper_text(extension);
  // Unlike reading, this needs the whole extension to be equal: "gz" does not find a format that
  // lists only pbm.gz.
  return last_format_with(ff_write, [&](const std::string& e) { return e == wanted; });
}

std::string_view file_extension(std::string_view name) {
  const size_t dot = name.rfind('.');
  // The result points into the caller's text and lives no longer than it. Only the last dot
  // counts: "scan.pbm.gz" gives "gz", and a name ending in a dot gives an empty extension.
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// With no dot, rfind gives npos, which substr takes as the whole length.
std::string_view file_base_name(std::string_view name) { return name.substr(0, name.rfind('.')); }

uint32_t image_required_flags(const timagerecord& image) {
  // A colour model outside the switch adds no flag of its own, leaving just the depth and alpha
  // bits to restrict the choice.
  uint32_t flags = 0;
  switch (image.color_model) {
    case color_model_rgb: flags = ff_rgb; break;
    case color_model_lab: flags = ff_lab; break;
    case color_model_cmyk: flags = ff_cmyk; break;
    case color_model_gray: flags = ff_grayscale; break;
    case color_model_hdr: flags = ff_hdr; break;
    default: break;
  }
  if (image.bytes_per_channel == 2) flags |= ff_16bit;
  if (image.flags & 1) flags |= ff_alpha;
  return flags;
}

tmenurecord* open_file_types() {
  new_menu();
  // This entry comes first, and skipped formats leave no gap, so an item's position in the menu is
  // not its format number.
  add_menu_item("*.*\t(" + std::string(tr("all files")), 0);
  for (int32_t n = 1; n <= plugin_format_count; ++n)
    if (plugin_formats[n] && offered(*plugin_formats[n], ff_read)) add_menu_item(type_caption(*plugin_formats[n]), 0);
  return get_current_menu();
}

tmenurecord* save_file_types(uint32_t required) {
  new_menu();
  add_menu_item("*.*\t(" + std::string(tr("determine by file extension")), 0);
  for (int32_t n = 1; n <= plugin_format_count; ++n)
    if (plugin_formats[n] && offered(*plugin_formats[n], ff_write | required))
      add_menu_item(type_caption(*plugin_formats[n]), 0);
  return get_current_menu();
}

std::string no_filter_text(std::string_view extension) {
  const std::string text(tr("There is no filter associated with this file type."));
  if (extension.empty()) return text;
  return "\x07" + upper_text(extension) + ": \x06" + text;
}
