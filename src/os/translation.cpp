// The string table of the interface language (see translation.h).
#include "os/translation.h"

#include <utility>

namespace {

ttranslationtable translation_table;

}  // namespace

std::string_view tr(std::string_view english) {
  if (translation_table.empty()) return english;
  // The map's std::less<> compares the view directly, so a lookup builds no temporary std::string.
  auto it = translation_table.find(english);
  return it == translation_table.end() ? english : std::string_view(it->second);
}

// Views that tr returned from the old table must not be used after this call.
void set_translation_table(ttranslationtable table) { translation_table = std::move(table); }

int32_t translation_count() { return static_cast<int32_t>(translation_table.size()); }
