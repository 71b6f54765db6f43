// Export clipboard: the current buffer put on the system clipboard as a picture other programs read
// (see clipboard_buffers.h).
#include <cstring>
#include <string>
#include <vector>

#include "app/config/pixel_convert.h"
#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "image/records/images.h"
#include "layers/clipboard/clipboard_buffers.h"
#include "os/checked.h"
#include "os/clipboard.h"
#include "os/translation.h"

void clipboard_export() {
  const tclipboardrecord* bp = clipboard_buffer(clipboard_current);
  if (!bp || !bp->pixels) return;
  const tclipboardrecord b = *bp;
  if (!image_size_ok(b.width, b.height, 4)) return;
  // Other programs take 8-bit RGBA: every model and depth goes through the plain conversion to
  // 8-bit RGB, as a paste into such an image makes it, and transparency becomes opacity.
  std::string rgba(size_t(b.width) * size_t(b.height) * 4, '\0');
  std::vector<uint8_t> source(size_t(b.width) * size_t(b.bytes_per_pixel));
  progress_begin(tr("Exporting clipboard"));
  for (int32_t y = 0; y < b.height; ++y) {
    progress_step(y, b.height - 1);
    vbuffer_read_row(0, y, b.width * b.bytes_per_pixel - 1, b.pixels, source.data());
    auto* out = reinterpret_cast<uint8_t*>(rgba.data()) + size_t(y) * size_t(b.width) * 4;
    for (int32_t x = 0; x < b.width; ++x, out += 4) {
      tcolorvalue v{};
      convert_stored_pixel(b.model, b.bytes_per_channel, source.data() + size_t(x) * size_t(b.bytes_per_pixel),
                           color_model_rgb, 1, v);
      std::memcpy(out, v.bytes, 3);
      out[3] = uint8_t(255 - v.bytes[3]);
    }
  }
  progress_end();
  if (!put_clipboard_picture(b.width, b.height, std::move(rgba)))
    message("#" + std::string(tr("The system clipboard cannot be used on this display.")));
}
