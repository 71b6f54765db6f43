// The keyboard layout in use (see text_keymap.h).
#include "tools/text/text_keymap.h"

#include <array>
#include <string>

#include "app/resources/keyboard_layouts.h"
#include "os/utf8.h"
#include "tools/text/text_state.h"

int32_t keyboard_current = 0;

namespace {

constexpr std::array<std::string_view, 10> dead_key_names = {
    "caron", "acute", "circumflex", "dieresis", "tilde", "cedilla", "grave", "ring", "breve", "ogonek"};

// The name of the composed key: the character of the full code (not just its low byte, so that
// U+0165 never reads as "e") followed by the dead key's name.
int32_t composed(int32_t next_code, std::string_view dead_name) {
  if (next_code <= 0) return 0;
  std::string name(utf8_encode(static_cast<uint32_t>(next_code)).view());
  if (name.empty()) return 0;
  name += dead_name;
  return keyboard_find_name(0, name);
}

}  // namespace

const tkeyboardlayout* keyboard_current_layout() {
  if (keyboard_current < 1 || keyboard_current > keyboard_layout_count ||
      keyboard_current > static_cast<int32_t>(keyboard_layouts.size()))
    return nullptr;
  return &keyboard_layouts[static_cast<size_t>(keyboard_current - 1)];
}

const tkeyrecord* keyboard_entry(int32_t code) {
  const tkeyboardlayout* layout = keyboard_current_layout();
  if (!layout) return nullptr;
  for (const tkeyrecord& key : layout->keys)
    if (key.first_code == code) return &key;
  return nullptr;
}

int32_t keyboard_find_name(int32_t /*font*/, std::string_view name) {
  const tkeyboardlayout* layout = keyboard_current_layout();
  if (!layout) return 0;
  for (const tkeyrecord& key : layout->keys)
    if (key.name == name) return key.second_code;
  return 0;
}

bool keyboard_is_dead_key(std::string_view name) {
  for (std::string_view dead : dead_key_names)
    if (dead == name) return true;
  return false;
}

int32_t keyboard_compose(std::string_view dead_name, int32_t next_code) {
  int32_t code = composed(next_code, dead_name);
  // Few letters carry a caron; the nearest accented form stands in for the rest.
  if (code == 0 && dead_name == "caron") code = composed(next_code, "circumflex");
  if (code == 0 && dead_name == "caron") code = composed(next_code, "dieresis");
  return code;
}

int32_t keyboard_translate(int32_t code, int32_t (*next_key)()) {
  if (keyboard_current == 0 || code < 0 || code > 0xFFFF || text_is_mark(static_cast<uint16_t>(code)))
    return code;
  const tkeyrecord* key = keyboard_entry(code);
  if (!key) return code;
  if (!keyboard_is_dead_key(key->name.view())) return key->second_code;
  std::string dead(key->name.view());
  return keyboard_compose(dead, next_key ? next_key() : 0);
}

void keyboard_cycle() {
  if (keyboard_layout_count <= 0) return;
  keyboard_current = keyboard_current >= keyboard_layout_count ? 1 : keyboard_current + 1;
}
