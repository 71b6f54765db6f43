// The image templates (see templates.h).
#include "app/resources/templates.h"

#include <string>

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/resources/units.h"
#include "app/ui/splash.h"
#include "os/settings_file_io.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Turns template text files into records at start-up. read_template_file follows the section
// headings and hands each key and value to template_key or guide_key, depending on the current
// section. Sizes and guide positions go through number_with_unit, which searches the units table,
// so the units must be loaded before init_templates runs. Unknown keys and sections are passed
// over and do not make a file fail.
std::vector<ttemplaterecord> template_table;
int32_t template_count = 0;

namespace {

constexpr const char* template_files = "*.gtm";

// The value none holds before the first heading and under an unknown one; lines read in that state
// are skipped.
enum class tsection { none, template_keys, guides };

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The number of a value and, when it names one, its unit: "210;mm" is 210 in the unit whose first
// sign is "mm"; "640" is 640 in unit 1; an empty value is 0 and leaves the unit alone.
int32_t number_with_unit(std::string_view value, int32_t& unit) {
  if (value.empty()) return 0;
  const size_t cut = value.find(';');
  if (cut == std::string_view::npos) {
    unit = 1;
    return text_to_int(value);
  }
  const std::string sign = upper_text(value.substr(cut + 1));
  unit = 0;
  // The search does not stop at a match, so if two units share a first sign the later one wins.
  for (int32_t n = 1; n <= units_count; ++n)
    if (upper_text(unit_at(n).sign1.view()) == sign) unit = n;
  return text_to_int(value.substr(0, cut));
}

// "r,g,b", each kept within 0..255.
void read_color(std::string_view value, ttemplaterecord& t) {
  int32_t* parts[3] = {&t.red, &t.green, &t.blue};
  for (int32_t* part : parts) {
    const size_t cut = value.find(',');
    // Without a further comma, substr takes all the remaining text, and value is then emptied for
    // the parts that follow. "300,-5,20" gives red 255, green 0 and blue 20.
    const int32_t v = text_to_int(value.substr(0, cut));
    *part = v < 0 ? 0 : (v > 255 ? 255 : v);
    value = cut == std::string_view::npos ? std::string_view() : value.substr(cut + 1);
  }
}

// Comparison is exact, so the key must arrive trimmed and in upper case. A repeated key overwrites
// the earlier value.
void template_key(ttemplaterecord& t, std::string_view key, std::string_view value) {
  // DPI and ANIMATIONFRAMES may carry a unit sign too, but the record has no field for it:
  // "300;mm" sets dpi to 300 and the unit is dropped.
  int32_t ignored_unit = 0;
  if (key == "NAME") t.name = value;
  else if (key == "COMMENT") t.comment = value;
  else if (key == "DPI") t.dpi = number_with_unit(value, ignored_unit);
  else if (key == "XRESOLUTION") t.width = number_with_unit(value, t.width_unit);
  else if (key == "YRESOLUTION") t.height = number_with_unit(value, t.height_unit);
  else if (key == "CONTENTCOLOR") read_color(value, t);
  else if (key == "CONTENTIMAGE") t.content_image = value;
  else if (key == "ANIMATION") {
    const std::string v = upper_text(value);
    t.animation = (v == "TRUE" || v == "YES") ? -1 : 0;
  } else if (key == "ANIMATIONFRAMES") t.frames = number_with_unit(value, ignored_unit);
}

void guide_key(ttemplaterecord& t, std::string_view key, std::string_view value) {
  const int32_t kind = key == "HORIZONTAL" ? guide_horizontal : (key == "VERTICAL" ? guide_vertical : 0);
  if (kind == 0) return;
  // Each guide line adds an entry, so several HORIZONTAL lines give several guides. Unit 1 is what
  // remains when the value is empty.
  ttemplateguide guide{kind, 1, 0.0f};
  guide.position = static_cast<float>(number_with_unit(value, guide.unit));
  t.guides.push_back(guide);
  t.guide_count = static_cast<int32_t>(t.guides.size());
}

}  // namespace

bool read_template_file(std::string_view path, ttemplaterecord& record) {
  // Cleared before the file is opened, so after a false result the record may be empty or half
  // filled and must not be used.
  record = ttemplaterecord{};
  ttextlinereader reader;
  if (!reader.open(path)) return false;
  tsection section = tsection::none;
  std::string line;
  // A result of 0 ends the file, a negative one is a failed read, and others deliver a line.
  for (int got; (got = reader.read_line(line)) != 0;) {
    if (got < 0) return false;
    // The length test keeps size() - 2 from wrapping round on a lone bracket; "[]" gives an empty
    // name and so section none.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = upper_text(std::string_view(line).substr(1, line.size() - 2));
      section = name == "GAVRO32TEMPLATE" ? tsection::template_keys
                                          : (name == "GUIDES" ? tsection::guides : tsection::none);
      continue;
    }
    const size_t equals = line.find('=');
    if (section == tsection::none || equals == std::string::npos) continue;
    const std::string key = upper_text(trim_blanks(std::string_view(line).substr(0, equals)));
    // The split is at the first equals sign, so "NAME=a=b" gives the value "a=b". The view points
    // into line and must be used before the next read_line.
    const std::string_view value = std::string_view(line).substr(equals + 1);
    if (section == tsection::template_keys) template_key(record, key, value);
    else guide_key(record, key, value);
  }
  return true;
}

void init_templates() {
  splash_progress(tr("Templates..."));
  template_table.clear();
  append_library_files(
      template_table, resource_folders[folder_templates].view(), template_files,
      [](const std::string&, const std::string& path, ttemplaterecord& t) { return read_template_file(path, t); },
      template_table_limit);
  sort_library_by_name(template_table, [](const ttemplaterecord& t) { return t.name.view(); });
  template_count = static_cast<int32_t>(template_table.size());
}
