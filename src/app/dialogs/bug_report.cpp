// The bug report window (see bug_report.h).
#include "app/dialogs/bug_report.h"

#include <string>

#include "app/config/config.h"
#include "app/config/console_log.h"
#include "app/config/settings_services.h"
#include "app/dialogs/build_info.h"
#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/draw/skin_values.h"
#include "gui/windows/redraw.h"
#include "gui/windows/window_table.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Builds a window of explanations and labelled facts, with a button that opens the bug tracker in
// the browser. report_bug first works out the tracker address and the three texts, keeps them at
// namespace scope, and then creates the window and its objects from them. The button callback
// takes no arguments, so it reads the address from that shared state. The guard against a second
// opening also keeps those strings unchanged while the window shows them.
int32_t bugreport_window = 0;

namespace {

constexpr const char* product = "Gavro Atelier";
constexpr const char* https_scheme = "https://";
constexpr char bold_on = 7, bold_off = 6, tab = 9, value_column = 100;

// The three explanations, read by their text blocks at every paint while the program runs.
std::string first_text, second_text, third_text;
std::string tracker;

// Wraps the value in control bytes for the label: the caption, then bytes 9 and 100, then 7, the
// value and 6. The constants are char so that + appends each as one byte.
std::string labelled(std::string_view caption, std::string_view value) {
  return std::string(caption) + tab + value_column + bold_on + std::string(value) + bold_off;
}

// Uses the address stored when the window was opened, so a later change of the web site setting
// takes effect only at the next opening.
void report_clicked() {
  if (!tracker.empty()) launch(tracker);
}

}  // namespace

std::string bug_tracker_address() {
  std::string site(web_site.view());
  // rfind with position 0 tests only the start of the string. The length test turns away a bare
  // scheme of eight characters, which names no host.
  if (site.rfind(https_scheme, 0) != 0 || site.size() <= std::string_view(https_scheme).size()) return {};
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + "/bugs";
}

// The platform and processor names are fixed text, not queried from the system; of the words here
// only "build" and "for" are translated.
std::string program_version_text() {
  return std::string("Linux ") + program_version() + " " + std::string(tr("build")) + " " + program_build() + " " +
         std::string(tr("for")) + " x86_64";
}

void report_bug() {
  // Must come before the assignments below: the text blocks were given c_str() pointers, and
  // assigning the strings again could free the memory they read.
  if (window_in_use(bugreport_window)) return;
  tracker = bug_tracker_address();
  // The text names the product twice, and each format_ansi call is given it once, hence the nested
  // calls.
  first_text = format_ansi(format_ansi(tr("It is likely that you have found a bug in %s. Click Report button to let us know "
                                          "about this bug, and we will make every attempt to fix it in the next release of %s."),
                                       product),
                           product) +
               " " + std::string(tr("By clicking on Report button your web browser will be started and pointed to following URL:"));
  second_text = tr("You may also need the following information to report a bug so we can easily reproduce it while "
                   "reviewing your report.");
  third_text = format_ansi(tr("Warning: If you are reporting a bug immediately after %s crashed, please include the previous "
                              "report file which might contain important information about the crash. It is located here:"),
                           product);
  int32_t x1, y1, x2, y2;
  place_window(420, 325, x1, y1, x2, y2);
  bugreport_window = create_window(x1, y1, x2, y2, tr("Bug report..."), wf_close | wf_minimize);
  if (bugreport_window == 0) return;
  window_table[bugreport_window].close_proc = close_bug_report;
  const std::string console(error_console_file.view());
  begin_objects();
  if (information_picture) add_bitmap(2, 8, information_picture);
  add_textblock(50, 18, -5, -5, first_text.c_str(), text_color, 0);
  add_label(65, 90, labelled(tr("Bug tracker:"), tracker), text_color, 0);
  add_textblock(50, 115, -5, -5, second_text.c_str(), text_color, 0);
  add_label(65, 150, labelled(format_ansi(tr("%s version:"), product), program_version_text()), text_color, 0);
  add_label(65, 165, labelled(tr("Operating system:"), os_version_description.view()), text_color, 0);
  add_label(65, 180, labelled(tr("Report file:"), console), text_color, 0);
  add_tip(65, 175, -5, 195, console);
  add_textblock(50, 205, -5, -5, third_text.c_str(), text_color, 0);
  add_label(65, 255, labelled(tr("Previous report:"), console + ".old"), text_color, 0);
  add_tip(65, 250, -5, 270, console + ".old");
  add_separator(0, -1, -26);
  // The button is greyed when no tracker address could be formed; report_clicked tests for the
  // same case itself.
  add_button(-143, -21, -83, -4, tr("Report"), report_clicked, tracker.empty() ? of_greyed : 0);
  add_button(-78, -21, -18, -4, tr("Close"), close_bug_report, 0);
  end_objects(bugreport_window);
  show_window(bugreport_window);
}

void close_bug_report() { close_window(bugreport_window); }
