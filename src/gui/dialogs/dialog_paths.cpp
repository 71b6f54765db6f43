// Folder texts and drives of the file dialogs (see dialog_paths.h).
#include "gui/dialogs/dialog_paths.h"

#include <algorithm>

#include "gui/text/text_draw.h"
#include "os/drives.h"
#include "os/text.h"
#include "os/translation.h"

namespace {

// Builds the strings that the file dialogs compare and show from folder texts and drive data.
// parent_folder first brings its input into the form normal_folder gives, and drive_of_folder
// matches a folder against the roots of the drives present. The captions need a column measured
// beforehand: drive_root_column finds it for all drives, and drive_caption takes it as an
// argument, so that the rows of one list line up.
constexpr int32_t size_column_width = 64;

// The label in parentheses with its first letter in upper case, or the drive's kind.
std::string label_or_kind(int32_t drive) {
  std::string label(drive_label(drive).view());
  if (label.empty() || label == "None") {
    switch (drive_type(drive)) {
      case drive_removable: return std::string(tr("(Floppy)"));
      case drive_network: return std::string(tr("(Network)"));
      case drive_cdrom: return std::string(tr("(CD-ROM)"));
      default: return std::string(tr("(Disk)"));
    }
  }
  label[0] = upper_char(label[0]);
  return "(" + label + ")";
}

// "12.5Gb" from 2^30 bytes up, else "700.0Mb".
std::string size_text(int64_t bytes) {
  constexpr int64_t gigabyte = int64_t{1} << 30, megabyte = int64_t{1} << 20;
  if (bytes >= gigabyte)
    return std::string(float_to_text1(static_cast<float>(static_cast<double>(bytes) / gigabyte)).view()) + "Gb";
  return std::string(float_to_text1(static_cast<float>(static_cast<double>(bytes) / megabyte)).view()) + "Mb";
}

std::string tab_to(int32_t column) {
  std::string code(1, '\t');
  // The column travels as a single byte after the tab, so it is held to 1..255; a 0 would put a
  // zero byte into the text.
  code += static_cast<char>(std::clamp(column, 1, 255));
  return code;
}

}  // namespace

std::string join_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string parent_folder(std::string_view folder) {
  const std::string f = normal_folder(folder);
  const size_t slash = f.rfind('/');
  if (slash == std::string::npos) return f;
  // For "/usr" the only slash is at 0, and cutting there would leave an empty text instead of the
  // root.
  if (slash == 0) return "/";
  return f.substr(0, slash);
}

std::string normal_folder(std::string_view folder) {
  std::string out;
  for (char c : folder)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool fits_counted(std::string_view path) { return path.size() <= 255; }

bool is_entry_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

int32_t drive_of_folder(std::string_view folder) {
  if (folder.empty() || folder[0] != '/') return -1;
  int32_t best = 0;
  // Length 1 stands for "/", drive 0, so another root must be longer than the best so far to win.
  size_t best_length = 1;
  const uint32_t drives = logical_drives();
  for (int32_t d = 1; d < max_drives; ++d) {
    if (!(drives & (1u << d))) continue;
    const string255 root = drive_root(d);
    const std::string_view r = root.view();
    if (r.size() <= best_length || folder.substr(0, r.size()) != r) continue;
    // The match must end at a folder boundary: "/mnt/usbdisk" does not belong to a drive rooted at
    // "/mnt/usb".
    if (folder.size() == r.size() || folder[r.size()] == '/') {
      best = d;
      best_length = r.size();
    }
  }
  return best;
}

int32_t drive_root_column() {
  int32_t widest = 0;
  const uint32_t drives = logical_drives();
  for (int32_t d = 0; d < max_drives; ++d)
    if (drives & (1u << d)) widest = std::max(widest, text_width(drive_root(d).view()));
  return std::clamp(widest + 8, 16, 180);
}

std::string drive_caption(int32_t drive, int32_t root_column) {
  std::string caption(drive_root(drive).view());
  caption += tab_to(root_column) + size_text(drive_size(drive));
  // The largest root column, 180, plus 64 gives 244, which still fits the one byte written by
  // tab_to.
  caption += tab_to(root_column + size_column_width) + label_or_kind(drive);
  return caption;
}

std::string drive_tree_name(int32_t drive) {
  return std::string(drive_root(drive).view()) + " " + label_or_kind(drive);
}
