// The writer of "units.def" (see units_editor.h); the reader is the units library's
// (app/resources/units.h), and a file written here reads back into the same records.
#include <cstdio>

#include "commands/units_editor.h"

namespace {

constexpr const char* line_end = "\r\n";
constexpr const char* units_comment = "; Units definition file, do not edit, change values inside Gavro";

}  // namespace

std::string unit_factor_text(float factor) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9E", static_cast<double>(factor));
  return factor < 0 ? std::string(text) : std::string(" ") + text;
}

std::string units_file_text(const std::vector<tunitrecord>& units) {
  std::string text = std::string(units_comment) + line_end + line_end;
  bool first = true;
  for (const tunitrecord& u : units) {
    if (!first) text += line_end;
    first = false;
    const std::string lines[] = {"[" + u.name.str() + "]", unit_factor_text(u.factor), std::to_string(u.digits),
                                 u.sign1.str(),            u.sign2.str(),               u.singular.str(),
                                 u.plural.str()};
    for (const std::string& line : lines) text += line + line_end;
  }
  return text;
}
