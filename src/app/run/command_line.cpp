// Command-line files and opening a named file as the open dialog would (see command_line.h).
#include "app/run/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <string>
#include <vector>

#include "app/run/startup_hooks.h"
#include "app/ui/message.h"
#include "gui/dialogs/file_selector.h"
#include "gui/surface/gui_settings.h"
#include "gui/surface/screen.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "os/dropped_files.h"
#include "os/hooks.h"
#include "os/shortstr.h"
#include "os/text_strings.h"
#include "os/translation.h"

namespace {

// The widest a path is shown in a message (half the screen on a narrow one).
constexpr int32_t shown_path_width = 400;

bool starts_with_file_scheme(std::string_view text) {
  if (text.size() < 5) return false;
  for (size_t i = 0; i < 4; ++i)
    if ((text[i] | 0x20) != "file"[i]) return false;
  return text[4] == ':';
}

std::string working_folder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The path as a message line no wider than the width: its beginning, "..." and its end (the name)
// when the whole does not fit, cut between whole characters. A message's box is as wide as its
// widest line, and a path past 255 bytes made it as wide as the screen.
std::string path_within(std::string_view path, int32_t width) {
  current_face = 0;
  if (text_width(path) <= width) return std::string(path);
  size_t head = 0, tail = path.size();  // path[0, head) and path[tail, end) are kept
  for (bool from_end = true;; from_end = !from_end) {
    size_t next_head = head, next_tail = tail;
    if (from_end) {
      do --next_tail; while (next_tail > head && continues_character(path[next_tail]));
    } else {
      do ++next_head; while (next_head < tail && continues_character(path[next_head]));
    }
    if (next_head > next_tail) break;
    const std::string tried = std::string(path.substr(0, next_head)) + "..." + std::string(path.substr(next_tail));
    if (text_width(tried) > width) break;
    head = next_head;
    tail = next_tail;
  }
  return std::string(path.substr(0, head)) + "..." + std::string(path.substr(tail));
}

}  // namespace

std::string command_line_path(std::string_view argument, std::string_view working) {
  if (starts_with_file_scheme(argument)) {
    const std::vector<std::string> paths = parse_uri_list(argument);
    if (!paths.empty()) return paths.front();
  }
  if (argument.empty() || argument[0] == '/') return std::string(argument);
  std::string path(working);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(argument);
}

void open_named_file(std::string_view path) {
  if (!open_image_proc) return;
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : (slash == 0 ? std::string_view("/") : path.substr(0, slash));
  if (folder.size() > string255::capacity() || name.size() > string255::capacity()) {
    message(format_ansi(tr("Cannot open %s;Its folder or name is longer than 255 characters."),
                        path_within(path, std::min(shown_path_width, (screen_max_x + 1) / 2))));
    return;
  }
  file_selector_dir = folder;
  chosen_file = name;
  open_image_proc(false, true, true, 0);
}

void open_command_line_files(int32_t count, char** parameters) {
  const string255 kept_folder = file_selector_dir, kept_name = chosen_file;
  const std::string working = working_folder();
  for (int32_t i = 0; i < count; ++i)
    if (parameters[i]) open_named_file(command_line_path(parameters[i], working));
  file_selector_dir = kept_folder;
  chosen_file = kept_name;
}
