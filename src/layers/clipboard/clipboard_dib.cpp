// The clipboard's messages over the shared DIB reader (see clipboard_dib.h).
#include "layers/clipboard/clipboard_dib.h"

#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Turns the shared reader's verdict on a packed DIB into the text the user sees; an empty string
// means that the plan can be used to read rows. A short block, a bad size and a verdict without a
// case here share the last message.
std::string dib_plan(const uint8_t* block, uint64_t size, tdibplan& plan) {
  switch (dib_plan_packed(block, size, plan)) {
    case dib_fine: return {};
    case dib_bad_compression:
      return format_ansi(tr("Unknown clipboard compression type. (%s)"), std::to_string(plan.header.compression));
    case dib_bad_depth: return std::string(tr("Image in clipboard has unsupported color depth."));
    case dib_bad_colors: return std::string(tr("Unexpected amount of colors used in indexed image."));
    case dib_short:
    case dib_bad_size: break;
  }
  return std::string(tr("Data in clipboard is too small or too big to import."));
}
