// The measuring units (see units.h).
#include "app/resources/units.h"

#include "app/config/config.h"
#include "app/resources/library_files.h"
#include "app/ui/splash.h"
#include "gui/interaction/popup_menu.h"
#include "os/settings_file_io.h"
#include "os/text_numbers.h"
#include "os/translation.h"

// Loads measuring units from a text file into a table, builds two popup menus from that table and
// converts pixel sizes into a chosen unit. init_units fills the table first, then sets
// units_count, then builds the menus. Conversions and lookups check a unit number against
// units_count, not the table's size, so the two must change together.
std::vector<tunitrecord> units_table;
int32_t units_count = 0;
tmenurecord* unit_names_menu = nullptr;
tmenurecord* unit_signs_menu = nullptr;

namespace {

constexpr const char* pixels_plural = "pixels";
constexpr const char* pixels_sign = "px";
constexpr int32_t unit_value_lines = 6;

// Sets the value of line k (0..5) after a unit's head line.
void set_unit_value(tunitrecord& unit, int32_t k, std::string_view text) {
  switch (k) {
    case 0: {
      float factor = 0;
      // The clamp below is written as a negated >=, so a NaN also ends at the minimum; a plain <
      // would let it through.
      text_to_real_checked(text, factor);
      // Also a factor that does not read (0): every conversion divides or multiplies by it.
      unit.factor = !(factor >= unit_min_factor) ? unit_min_factor : (factor > unit_max_factor ? unit_max_factor : factor);
      break;
    }
    case 1: {
      const int32_t digits = text_to_int(text);
      unit.digits = digits < 0 ? 0 : (digits > unit_max_digits ? unit_max_digits : digits);
      break;
    }
    case 2: unit.sign1 = text; break;
    case 3: unit.sign2 = text; break;
    case 4: unit.singular = text; break;
    case 5: unit.plural = text; break;
  }
}

// Record n - 1 for unit n >= 2, or nil.
const tunitrecord* unit_record(int32_t unit) {
  // With units_count 3, units 2 to 4 give records 1 to 3, and unit 5 gives null.
  if (unit < 2 || unit - 1 > units_count) return nullptr;
  return &unit_at(unit - 1);
}

}  // namespace

void build_unit_lists() {
  free_menu(unit_names_menu);
  free_menu(unit_signs_menu);
  new_menu();
  add_menu_item(tr(pixels_plural), 0);
  for (const tunitrecord& u : units_table) add_menu_item(u.plural.view(), 0);
  // Must be taken before the next new_menu, which makes another menu the current one.
  unit_names_menu = get_current_menu();
  new_menu();
  add_menu_item(pixels_sign, 0);
  for (const tunitrecord& u : units_table) add_menu_item(u.sign2.view(), 0);
  unit_signs_menu = get_current_menu();
}

bool read_units_file(std::string_view path, std::vector<tunitrecord>& units) {
  units.clear();
  ttextlinereader reader;
  if (!reader.open(path)) return false;
  std::string line;
  int32_t next_value = unit_value_lines;  // the head line is still to come
  while (reader.read_line(line) > 0) {
    // Tested before the head line, so a bracketed line among the six values is stored as a value
    // and starts no unit.
    if (next_value < unit_value_lines) {
      set_unit_value(units.back(), next_value++, line);
    } else if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      tunitrecord unit{};
      unit.name = std::string_view(line).substr(1, line.size() - 2);
      unit.factor = 1.0f;
      // Pushed before next_value drops to 0, because the value lines write to units.back().
      units.push_back(unit);
      next_value = 0;
    }
  }
  return true;
}

void init_units() {
  splash_progress(tr("Units definitions..."));
  units_table.clear();
  // A user file that opens wins even if it holds no units.
  if (!read_units_file(library_path(user_folder.view(), units_file_name), units_table))
    read_units_file(library_path(system_folder.view(), units_file_name), units_table);
  units_count = static_cast<int32_t>(units_table.size());
  build_unit_lists();
}

void pixels_to_units(int32_t unit, int32_t width, int32_t height, float x_resolution, float y_resolution,
                     float& unit_width, float& unit_height) {
  const tunitrecord* u = unit_record(unit);
  if (!u) {
    unit_width = static_cast<float>(width);
    unit_height = static_cast<float>(height);
    return;
  }
  if (x_resolution == 0.0f) {
    unit_width = unit_height = 0.0f;
    return;
  }
  if (y_resolution == 0.0f) y_resolution = x_resolution;
  // 300 pixels with factor 2 at resolution 100 give 6. Neither divisor can be 0 here.
  unit_width = static_cast<float>(width) * u->factor / x_resolution;
  unit_height = static_cast<float>(height) * u->factor / y_resolution;
}

bool unit_info(int32_t unit, shortstr<2>& sign, float& factor) {
  const tunitrecord* u = unit_record(unit);
  // sign and factor keep the caller's values.
  if (!u) return false;
  sign = u->sign1.view();
  factor = u->factor;
  return true;
}
