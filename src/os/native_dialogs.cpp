// Native file dialogs through zenity; see native_dialogs.h.
#include "os/native_dialogs.h"

#include <cstdlib>

#include "os/spawn.h"

// Builds a zenity command line from a title, a start folder and a filter list, runs it and turns
// its output into a path. The filter list is cut into parts, which are paired as description and
// patterns and become arguments; run_dialog adds the checks before and after the run. A failure
// gives the same empty text as a cancelled dialog, so callers cannot tell them apart.
std::vector<std::string> filter_list_parts(std::string_view list) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == ';') {
      parts.emplace_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string filter_list_block(std::string_view list) {
  std::string block;
  for (const std::string& p : filter_list_parts(list)) {
    block += p;
    block += '\0';
  }
  block += '\0';
  return block;
}

std::vector<std::string> zenity_filter_arguments(std::string_view list) {
  std::vector<std::string> parts = filter_list_parts(list);
  std::vector<std::string> args;
  // Parts are taken in pairs: "Images;*.bmp,*.png;" becomes "--file-filter=Images | *.bmp *.png".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string desc = parts[i];
    // zenity parts the name from the patterns at '|', so one inside the description would end it
    // early.
    for (char& c : desc)
      if (c == '|') c = '/';
    std::string pats;
    std::string cur;
    auto flush = [&] {
      if (!cur.empty()) pats += (pats.empty() ? "" : " ") + cur;
      cur.clear();
    };
    for (char c : parts[i + 1]) {
      if (c == ' ' || c == ',' || c == '\t' || c == '|') flush();
      else cur += c;
    }
    // The last pattern has no separator behind it to trigger the flush.
    flush();
    if (pats.empty()) continue;
    if (desc.empty()) desc = pats;
    args.push_back("--file-filter=" + desc + " | " + pats);
  }
  return args;
}

std::vector<std::string> native_dialog_argv(const std::string& zenity, bool save, std::string_view title,
                                            std::string_view default_name, std::string_view filter_list,
                                            std::string_view initial_folder) {
  std::vector<std::string> argv{zenity, "--file-selection"};
  if (save) argv.push_back("--save");
  if (!title.empty()) argv.push_back("--title=" + std::string(title));
  std::string start(initial_folder);
  // The closing slash marks a folder to open rather than an entry to select, and lets the default
  // name follow directly.
  if (!start.empty() && start.back() != '/') start += '/';
  if (save) start += std::string(default_name);
  if (!start.empty()) argv.push_back("--filename=" + start);
  for (std::string& f : zenity_filter_arguments(filter_list)) argv.push_back(std::move(f));
  return argv;
}

namespace {

bool display_present() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (w && *w);
}

string255 run_dialog(bool save, std::string_view title, std::string_view default_name, std::string_view filters,
                     std::string_view folder) {
  // Checks display and zenity itself, so callers need not ask native_dialogs_available first.
  if (!display_present()) return string255();
  std::string zenity = find_program("zenity");
  if (zenity.empty()) return string255();
  std::string out;
  // Starts as a failure, so only a status of 0 stored by the run lets the output through.
  int status = -1;
  if (run_program(native_dialog_argv(zenity, save, title, default_name, filters, folder), &out, &status, 8192) != 0 ||
      status != 0)
    return string255();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // A path of 255 bytes still fits; a longer one is refused rather than cut, since a cut path
  // would name a different file.
  if (out.empty() || out[0] != '/' || out.size() > 255 || out.find('\n') != std::string::npos) return string255();
  return string255(out);
}

}  // namespace

bool native_dialogs_available() { return display_present() && !find_program("zenity").empty(); }

string255 native_open_dialog(std::string_view title, std::string_view filter_list, std::string_view initial_folder) {
  return run_dialog(false, title, "", filter_list, initial_folder);
}

string255 native_save_dialog(std::string_view title, std::string_view default_name, std::string_view filter_list,
                             std::string_view initial_folder) {
  return run_dialog(true, title, default_name, filter_list, initial_folder);
}
