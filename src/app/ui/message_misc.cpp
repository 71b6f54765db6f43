// The fixed messages built on message: the out-of-memory report, the plug-ins' message procedure and
// the report of a link the desktop shell could not open.
#include <string>

#include "app/ui/message.h"
#include "os/shell.h"
#include "os/text_strings.h"
#include "os/translation.h"

namespace {

constexpr char bold_on = 7, bold_off = 6;

std::string cut255(std::string_view s) { return std::string(s.substr(0, 255)); }

}  // namespace

void memory_error(int64_t needed, int64_t available) {
  message(std::string(tr("Not enough memory to complete the operation...")) + " (" +
          std::to_string(needed) + "," + std::to_string(available) + ")");
}

void plugin_message(std::string_view title, std::string_view line1, std::string_view line2,
                    std::string_view line3, std::string_view line4) {
  message("!" + std::string(1, bold_on) + cut255(title) + std::string(1, bold_off) + ";;" +
          cut255(line1) + ";" + cut255(line2) + ";" + cut255(line3) + ";" + cut255(line4));
}

void launch(std::string_view target) {
  if (shell_execute(target, "", shell_mode_open) > 32) return;
  message("#" + format_ansi(tr("Failed to launch web browser, you may need to set;BROWSER environment "
                               "variable to get this feature;working. You can also launch this URL by "
                               "hand:;;  %s"),
                            target));
}
