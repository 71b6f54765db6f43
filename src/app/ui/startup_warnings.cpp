// The collected start-up warnings (see startup_warnings.h).
#include "app/ui/startup_warnings.h"

#include <cstring>
#include <string>

#include "app/config/settings_app.h"
#include "app/ui/message.h"
#include "gui/draw/draw_helpers.h"
#include "os/memory.h"
#include "os/translation.h"

// Gathers warning texts in one growing heap block, then either frees it or hands it to
// messagetext. The block's size field counts itself as well, so it is also the offset at which the
// next text goes. A null pointer means that no collection is open: adding and finishing then do
// nothing, and finishing leaves it null again.
tfileblock* startup_warnings = nullptr;

namespace {

constexpr size_t warning_max_length = 255;
// Inline codes of the text routines: the bold face and back to the normal one.
constexpr char code_bold = 7, code_normal = 6;

// The text cut to at most warning_max_length bytes, never inside a UTF-8 character.
std::string_view cut_warning(std::string_view text) {
  if (text.size() <= warning_max_length) return text;
  // text[n] is the first byte dropped. If it continues a character, the cut moves back to that
  // character's first byte: a two-byte character at 254 and 255 gives n = 254 and is left out
  // whole.
  size_t n = warning_max_length;
  while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

void free_warnings() {
  if (startup_warnings) mem_free(startup_warnings);
  startup_warnings = nullptr;
}

}  // namespace

void startup_warnings_init() {
  free_warnings();
  mem_alloc(startup_warnings, sizeof(tfileblock));
  startup_warnings->size = sizeof(tfileblock);
}

void add_startup_warning(std::string_view text) {
  if (!startup_warnings) return;
  const std::string_view cut = cut_warning(text);
  const int32_t old_size = startup_warnings->size;
  const int32_t added = static_cast<int32_t>(cut.size()) + 2;
  // The write address is taken after the resize, since the block may have moved. Adding "abc" to
  // an empty block of 4 writes bytes 4 to 8 and makes the size 9.
  mem_resize(startup_warnings, old_size, old_size + added);
  uint8_t* at = reinterpret_cast<uint8_t*>(startup_warnings) + old_size;
  std::memcpy(at, cut.data(), cut.size());
  at[cut.size()] = '\r';
  at[cut.size() + 1] = '\n';
  startup_warnings->size = old_size + added;
}

void startupwarning_finish(std::string_view heading) {
  if (!startup_warnings) return;
  if (startup_warnings->length() == 0 || show_component_warning == 0) {
    free_warnings();
    return;
  }
  std::string summary;
  summary += code_bold;
  summary += tr("Summary");
  summary += code_normal;
  summary += "\r\n";
  std::string hint(tr("You can find detailed information about solving these errors in your;manual. "
                      "If you are unable to solve them you can contact support."));
  // Each semicolon in the translated hint becomes a line break. This last one, with the CR LF
  // add_startup_warning appends, leaves an empty line at the end.
  hint += ';';
  for (char c : hint) {
    if (c == ';') summary += "\r\n";
    else summary += c;
  }
  add_startup_warning(summary);

  message_checkbox_flag = &show_component_warning;
  message_checkbox_caption = tr("Show this information on startup");
  // The global lets go of the block before the window opens, so a later warning is dropped and not
  // written into a block now handed over.
  tfileblock* block = startup_warnings;
  startup_warnings = nullptr;
  messagetext(heading, block);
}
