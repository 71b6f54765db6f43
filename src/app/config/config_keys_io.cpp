// Reading and writing the rows of the configuration key table against the loaded settings table:
// one typed getter or one formatted settings_set per kind (see config_keys.h), and the
// recent-fonts list, which lives in its menu rather than in globals.
#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/config/config.h"
#include "app/config/config_hooks.h"
#include "app/config/config_keys.h"
#include "app/config/config_placement.h"
#include "gui/surface/gui_settings.h"
#include "os/hooks.h"
#include "os/settings_file.h"
#include "os/text.h"

namespace {

constexpr int32_t tip_count = 48;
constexpr int32_t recent_font_keys = 10;  // written; only the first five are read
constexpr int32_t recent_fonts_kept = 5;

template <typename T>
T& global_of(const tsettingkey& row) {
  return *static_cast<T*>(row.global);
}

string255 colour_text(const tcolorsetting& c) {
  std::string s = int_to_text(c.red).str() + "," + int_to_text(c.green).str() + "," + int_to_text(c.blue).str();
  return string255(s);
}

string255 recent_font_key(int32_t n) { return string255("RecentFont" + std::to_string(n)); }

// The texts of the settings whose owner is not built, as read at start-up (see owner_built).
std::map<const tsettingkey*, string255> kept_as_read;
string255 kept_recent_fonts[recent_font_keys];

bool owner_built(const tsettingkey& row) {
  if (row.kind == setting_indirect && !global_of<int32_t*>(row)) return false;
  // A placement whose window is open is managed by whoever opened it.
  if (row.kind == setting_placement && global_of<twindowplacement>(row).window != 0) return true;
  return !row.owner_built || row.owner_built(row);
}

}  // namespace

const tsettingkey* find_setting_key(std::string_view key) {
  for (const tsettingkey& row : setting_key_table())
    if (upper_case(row.key) == upper_case(key).view()) return &row;
  return nullptr;
}

void read_setting(const tsettingkey& row) {
  if (row.access == setting_write_only) return;
  const bool built = owner_built(row);
  if (!built) kept_as_read[&row] = settings_get(row.key);
  switch (row.kind) {
    case setting_flag:
      global_of<int32_t>(row) = settings_get_bool(row.key);
      break;
    case setting_flag_bool:
      global_of<bool>(row) = settings_get_bool(row.key) != 0;
      break;
    case setting_integer:
    case setting_next_tip:
      global_of<int32_t>(row) = settings_get_int(row.key);
      break;
    case setting_range:
      global_of<int32_t>(row) = settings_get_int_range(row.key, row.minimum, row.maximum);
      break;
    case setting_text:
      global_of<string255>(row) = settings_get(row.key);
      break;
    case setting_name: {
      // The name is joined to a folder of the program: anything that could leave that folder is
      // taken as no name at all.
      string255 value = settings_get(row.key);
      global_of<string255>(row) = is_plain_name(value.view()) ? value : string255();
      break;
    }
    case setting_folder:
      global_of<string255>(row) = expand_folder_macro(settings_get(row.key).view());
      break;
    case setting_real2:
      global_of<float>(row) = settings_get_real(row.key);
      break;
    case setting_colour: {
      tcolorsetting& c = global_of<tcolorsetting>(row);
      settings_get_int3(row.key, c.red, c.green, c.blue);
      break;
    }
    case setting_placement:
      read_window_placement(settings_get(row.key).view(), global_of<twindowplacement>(row));
      break;
    case setting_flag_string:
      read_flag_string(row.key, static_cast<int32_t*>(row.global), row.maximum);
      break;
    case setting_indirect:
      if (int32_t* target = global_of<int32_t*>(row)) *target = settings_get_int(row.key);
      break;
  }
  if (row.after_read && built) row.after_read();
}

void write_setting(const tsettingkey& row) {
  if (row.access == setting_read_only) return;
  if (!owner_built(row)) {
    // A key that neither file had stays away.
    const auto kept = kept_as_read.find(&row);
    if (kept != kept_as_read.end() && !kept->second.empty()) settings_set(row.key, kept->second.view());
    return;
  }
  if (row.before_write) row.before_write();
  switch (row.kind) {
    case setting_flag:
      settings_set(row.key, bool_to_text(global_of<int32_t>(row)).view());
      break;
    case setting_flag_bool:
      settings_set(row.key, bool_to_text(global_of<bool>(row) ? -1 : 0).view());
      break;
    case setting_integer:
    case setting_range:
      settings_set(row.key, int_to_text(global_of<int32_t>(row)).view());
      break;
    case setting_next_tip: {
      // The next start shows the tip after the one shown last.
      int32_t next = global_of<int32_t>(row) + 1;
      settings_set(row.key, int_to_text(next > tip_count ? 1 : next).view());
      break;
    }
    case setting_text:
    case setting_name:
    case setting_folder:
      settings_set(row.key, global_of<string255>(row).view());
      break;
    case setting_real2:
      settings_set(row.key, float_to_text_trim(2, global_of<float>(row)).view());
      break;
    case setting_colour:
      settings_set(row.key, colour_text(global_of<tcolorsetting>(row)).view());
      break;
    case setting_placement: {
      settings_set(row.key, placement_text(global_of<twindowplacement>(row)).view());
      break;
    }
    case setting_flag_string:
      write_flag_string(row.key, static_cast<const int32_t*>(row.global), row.maximum);
      break;
    case setting_indirect:
      if (int32_t* source = global_of<int32_t*>(row)) settings_set(row.key, int_to_text(*source).view());
      break;
  }
}

int32_t make_room_for_program_keys() {
  // The keys the program reads or writes that the table lacks. Both sides are upper-cased once and
  // looked up in sets: comparing every pair took a good part of the start-up.
  std::unordered_set<std::string> wanted;
  for (const tsettingkey& row : setting_key_table()) wanted.insert(upper_case(row.key).str());
  for (int32_t n = 1; n <= recent_font_keys; ++n) wanted.insert(upper_case(recent_font_key(n).view()).str());
  auto is_wanted = [&](std::string_view key) { return wanted.count(upper_case(key).str()) != 0; };
  std::unordered_set<std::string> present;
  for (int32_t i = 0; i < settings_count; ++i) present.insert(upper_case(settings_table[i].key.view()).str());
  int32_t missing = 0;
  for (const std::string& key : wanted) missing += present.count(key) == 0;
  // Lines that cannot be settings of anybody (control characters in them) go first, then any
  // other line that is not one of the program's, the last ones first.
  auto damaged = [](const tsettingsentry& e) {
    for (std::string_view text : {e.key.view(), e.value.view()})
      for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
  };
  int32_t removed = 0;
  for (bool only_damaged : {true, false})
    for (int32_t i = settings_count - 1; i >= 0 && settings_max_entries - settings_count < missing; --i) {
      const tsettingsentry& e = settings_table[i];
      if (is_wanted(e.key.view()) || (only_damaged && !damaged(e))) continue;
      settings_remove(i);
      ++removed;
    }
  return removed;
}

void read_all_settings() {
  for (const tsettingkey& row : setting_key_table()) read_setting(row);
  read_recent_fonts();
}

void write_all_settings() {
  for (const tsettingkey& row : setting_key_table()) write_setting(row);
  write_recent_fonts();
}

void read_recent_fonts() {
  for (int32_t n = 1; n <= recent_font_keys; ++n) kept_recent_fonts[n - 1] = settings_get(recent_font_key(n).view());
  if (!add_recent_font_hook) return;
  call_hook(recent_fonts_menu_hook);
  // Each family goes on top of the list, so the first key ends on top.
  for (int32_t n = recent_fonts_kept; n >= 1; --n) {
    string255 family = settings_get(recent_font_key(n).view());
    add_recent_font_hook(family.view());
  }
}

void write_recent_fonts() {
  for (int32_t n = 1; n <= recent_font_keys; ++n) {
    if (recent_font_caption_hook)
      settings_set(recent_font_key(n).view(), recent_font_caption_hook(n).view());
    else if (!kept_recent_fonts[n - 1].empty())
      settings_set(recent_font_key(n).view(), kept_recent_fonts[n - 1].view());
  }
}
