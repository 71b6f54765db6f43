// One scan read into the image layout (see scan_frame.h).
#include "services/devices/scan_frame.h"

#include <algorithm>
#include <cstdio>

#include "image/records/images.h"
#include "os/translation.h"
#include "services/devices/sane_library.h"

namespace {

std::string scan_fill(std::string_view form, const std::string& value) {
  std::string out(form);
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

std::string scan_transfer_failed() {
  return std::string(tr("Failed to transfer image from device using native transfer mode."));
}

// One source row into the image's pixels.
void scan_convert_row(const SANE_Parameters& p, const uint8_t* row, uint8_t* out) {
  const int32_t w = p.pixels_per_line;
  if (p.format == SANE_FRAME_RGB) {
    for (int32_t x = 0; x < w; ++x) {
      out[4 * x] = row[3 * x];
      out[4 * x + 1] = row[3 * x + 1];
      out[4 * x + 2] = row[3 * x + 2];
      out[4 * x + 3] = 0;
    }
  } else if (p.depth == 8) {
    for (int32_t x = 0; x < w; ++x) {
      out[2 * x] = row[x];
      out[2 * x + 1] = 0;
    }
  } else {
    for (int32_t x = 0; x < w; ++x) {
      const bool set = (row[x >> 3] >> (7 - (x & 7))) & 1;
      out[2 * x] = set ? 0 : 255;
      out[2 * x + 1] = 0;
    }
  }
}

}  // namespace

namespace {

bool scan_layout_taken(const SANE_Parameters& p) {
  return p.last_frame && ((p.format == SANE_FRAME_GRAY && (p.depth == 1 || p.depth == 8)) ||
                          (p.format == SANE_FRAME_RGB && p.depth == 8));
}

}  // namespace

int32_t scan_row_bytes(const SANE_Parameters& p) {
  if (!scan_layout_taken(p)) return 0;
  if (p.format == SANE_FRAME_GRAY && p.depth == 1) return (p.pixels_per_line + 7) / 8;
  if (p.format == SANE_FRAME_GRAY && p.depth == 8) return p.pixels_per_line;
  if (p.format == SANE_FRAME_RGB && p.depth == 8) return 3 * p.pixels_per_line;
  return 0;
}

namespace {

// The refusal of the frame's colour layout alone (no sizes), empty when it is taken.
std::string scan_model_error(const SANE_Parameters& p) {
  char text[96];
  if (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB) {
    // Separate red, green and blue frames (three-pass scanners) are not taken.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(p.format));
    return scan_fill(tr("Unsupported color mode used with transferred image (%s)."), text);
  }
  if (!scan_layout_taken(p)) {
    const int pixel_type = p.format == SANE_FRAME_RGB ? 2 : p.depth == 1 ? 0 : 1;
    const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    const int d = p.depth;
    if (samples == 3)
      std::snprintf(text, sizeof text, "(%d,%d,%d,[%d,%d,%d,0]).", pixel_type, samples, samples * d, d, d, d);
    else
      std::snprintf(text, sizeof text, "(%d,%d,%d,[%d,0,0,0]).", pixel_type, samples, d, d);
    return scan_fill(tr("Unsupported color model of transferred image %s"), text);
  }
  return {};
}

}  // namespace

std::string scan_layout_error(const SANE_Parameters& p) {
  std::string model = scan_model_error(p);
  if (!model.empty()) return model;
  if (p.pixels_per_line < 1 || p.pixels_per_line > scan_size_limit || p.lines == 0 ||
      p.lines > scan_size_limit || p.lines < -1)
    return std::string(tr("Transferred image is too big for processing."));
  if (p.bytes_per_line < scan_row_bytes(p))
    return std::string(tr("Failed to retrieve information about transfered image."));
  return {};
}

tscanresult scan_read_frame(SANE_Handle device, bool (*row_done)(int32_t done, int32_t total)) {
  tscanresult result;
  SANE_Parameters p{};
  // A colour layout that is not taken is refused before the scan starts: the device's estimate
  // names it already, and a scan cancelled as soon as it has started can hang in the library
  // (SANE's test device cancels its reader thread at any instruction, also inside the C library's
  // allocator, and then waits for it forever). Sizes are only exact once the scan has started.
  if (sane.get_parameters(device, &p) == SANE_STATUS_GOOD) {
    result.error = scan_model_error(p);
    if (!result.error.empty()) return result;
  }
  if (sane.start(device) != SANE_STATUS_GOOD) {
    result.error = scan_transfer_failed();
    return result;
  }
  p = {};
  if (sane.get_parameters(device, &p) != SANE_STATUS_GOOD) {
    result.error = std::string(tr("Failed to retrieve information about transfered image."));
    sane.cancel(device);
    return result;
  }
  result.error = scan_layout_error(p);
  if (!result.error.empty()) {
    sane.cancel(device);
    return result;
  }
  const int32_t pixel_bytes = p.format == SANE_FRAME_RGB ? 4 : 2;
  result.width = p.pixels_per_line;
  result.color_model = p.format == SANE_FRAME_RGB ? color_model_rgb : color_model_gray;
  const int32_t total = p.lines > 0 ? p.lines : 0;
  std::vector<uint8_t> row(static_cast<size_t>(p.bytes_per_line));
  int32_t filled = 0;
  int32_t rows = 0;
  for (;;) {
    SANE_Int got = 0;
    const SANE_Status status =
        sane.read(device, row.data() + filled, static_cast<SANE_Int>(row.size()) - filled, &got);
    if (status == SANE_STATUS_EOF) break;
    if (status != SANE_STATUS_GOOD || got < 0 || got > static_cast<SANE_Int>(row.size()) - filled) {
      result.error = scan_transfer_failed();
      break;
    }
    filled += got;
    if (filled < static_cast<int32_t>(row.size())) continue;
    filled = 0;
    if (rows == scan_size_limit) {
      // A hand scanner that never ends: keep what fits and say why the rest is missing.
      result.error = std::string(tr("Transferred image is too big for processing."));
      break;
    }
    result.pixels.resize(result.pixels.size() + static_cast<size_t>(result.width) * pixel_bytes);
    scan_convert_row(p, row.data(), result.pixels.data() + static_cast<size_t>(rows) * result.width * pixel_bytes);
    ++rows;
    if (row_done && row_done(rows, total)) {
      result.cancelled = true;
      break;
    }
    if (total > 0 && rows == total) break;
  }
  sane.cancel(device);
  // A scan that ended short of its announced length, or mid-row, lost data: nothing is shown.
  if (result.error.empty() && !result.cancelled && (filled != 0 || (total > 0 && rows < total) || rows == 0))
    result.error = scan_transfer_failed();
  result.height = rows;
  // Only the hand scanner cut at the limit keeps its rows beside its message.
  if (!result.error.empty() && rows < scan_size_limit) {
    result.pixels.clear();
    result.height = 0;
  }
  return result;
}
