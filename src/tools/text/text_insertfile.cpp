// Inserting a text file into the edited text (see text_insertfile.h).
#include "tools/text/text_insertfile.h"

#include <fstream>
#include <iterator>
#include <string>

#include "app/ui/message.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "tools/text/text_input.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_layout.h"
#include "tools/text/text_state.h"
#include "tools/text/text_transfer.h"

// Loads the whole file in binary mode, splits it into lines and feeds each decoded code to
// textchar_insert. That call moves the caret past what it inserted, so the characters land in file
// order. The old glyphs are erased before the table changes, and one full text_render at the end
// places and draws everything.
void image_text_insertfile(int32_t image, int32_t layer, int32_t font, int32_t utf8, std::string_view file_name) {
  std::ifstream in{std::string(file_name), std::ios::binary};
  if (!in) {
    message(format_ansi(tr("Error while trying to open selected file:;%s"), file_name));
    return;
  }
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool read_error = in.bad();
  // Erasing relies on the boxes stored by the last drawing, so it comes before the insertions,
  // whose line measuring may already redraw some characters elsewhere.
  textchars_clear(image, layer, 1, text_charcount);
  int64_t n = 0;
  for (std::string_view line : text_file_lines(content)) {
    if (utf8 == 1) {
      for (uint16_t code : text_file_line_codes(line)) {
        textchar_insert(image, layer, code, font, 0);
        ++n;
      }
    }
    textchar_insert(image, layer, text_line_mark, font, 0);
  }
  text_render(image, layer, 1, text_charcount);
  if (read_error) {
    message(tr("Error while reading file content, not everything was inserted."));
    return;
  }
  message(format_ansi(tr("Inserted %s characters from selected text file."), std::to_string(n)));
}
