// The brush library's files: the brush lines of "brush.def" (read and written) and the animated
// brushes "*.gba" (see brushes.h).
#include <cstring>

#include "app/resources/brushes.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/text_numbers.h"

namespace {

// The animated brush header: 16 bytes of signature, then this record.
constexpr int64_t gba_header_offset = 16;
// The five 32-bit numbers fill bytes 0 to 19, the name's counted field starts at 20, and the last
// byte, 83, holds the colour depth. The frames follow directly, at file offset 16 + 84 = 100.
constexpr size_t gba_record_bytes = 84;
constexpr size_t gba_name_capacity = 62;
constexpr uint8_t gba_colour_depth = 32;

constexpr const char* crlf = "\r\n";

}  // namespace

bool parse_brush_line(std::string_view line, tbrushline& fields) {
  if (line.empty() || line[0] == ';') return false;
  // A field ends at the next ";"; without one the rest of the line is the field and stays, so a
  // line that runs out of fields repeats its last one.
  auto next_field = [&line]() {
    const size_t cut = line.find(';');
    if (cut == std::string_view::npos) return line;
    const std::string_view field = line.substr(0, cut);
    line.remove_prefix(cut + 1);
    return field;
  };
  fields.name = next_field();
  // The line "A;10;200" gives the name "A" and the numbers 10, 200, 200, 200, 200, 200, since the
  // last field repeats.
  for (int32_t& number : fields.numbers) number = text_to_int(next_field());
  return true;
}

std::string brush_file_text() {
  std::string text;
  for (const char* comment : {";", "; Brush Information file for Gavro", "; name;size;hardness;distortion;angle;spacing;shape", ";"}) {
    text += comment;
    text += crlf;
  }
  for (int32_t i = 1; i <= brush_count; ++i) {
    const tbrushrecord& b = brush_at(i);
    // A fixed brush is not described by parameters, so no line could bring it back.
    if (b.fixed) continue;
    text += b.name.view();
    // The order must match the indexes append_brush_line reads, 0 for size to 5 for shape. The
    // texture pattern has no field and is not kept.
    for (int32_t v : {b.size, b.hardness, b.distortion, b.angle, b.spacing, b.shape_kind}) {
      text += ';';
      text += int_to_text(v).view();
    }
    text += crlf;
  }
  return text;
}

bool read_animated_brush(const tlibraryfile& file, tbrushrecord& brush) {
  uint8_t header[gba_record_bytes];
  if (!library_read_at(file, gba_header_offset, header, sizeof header)) return false;
  tbytereader r(header, sizeof header);
  const int32_t width = r.sle32(), height = r.sle32(), frames = r.sle32();
  const int32_t spacing = r.sle32(), appearance = r.sle32();
  const std::string name = r.counted(gba_name_capacity);
  // Jumps straight to the depth byte, so it is found whatever the length of the name.
  r.pos = gba_record_bytes - 1;
  const int32_t bytes_per_pixel = r.u8() == gba_colour_depth ? 4 : 1;
  // Has to come before the casts below, where a negative side or frame count would turn into a
  // huge unsigned number.
  if (!image_size_ok(width, height, bytes_per_pixel) || frames < 1) return false;
  uint64_t frame_bytes = 0;
  const int64_t data_offset = gba_header_offset + static_cast<int64_t>(gba_record_bytes);
  // The whole extent is checked before any frame is allocated. Two 10 x 10 frames of 4 bytes a
  // pixel need 100 + 2 * 400 = 900 bytes of file.
  if (!checked_mul3(static_cast<uint64_t>(width), static_cast<uint64_t>(height), static_cast<uint64_t>(bytes_per_pixel),
                    &frame_bytes) ||
      !span_fits(static_cast<uint64_t>(data_offset), static_cast<uint64_t>(frames), frame_bytes,
                 static_cast<uint64_t>(file.size)))
    return false;

  // Frames are gathered here first, so a failed read returns with the caller's record unchanged.
  std::vector<std::vector<uint8_t>> pixels(static_cast<size_t>(frames));
  for (int32_t f = 0; f < frames; ++f) {
    pixels[static_cast<size_t>(f)].resize(static_cast<size_t>(frame_bytes));
    if (!library_read_at(file, data_offset + static_cast<int64_t>(frame_bytes) * f, pixels[static_cast<size_t>(f)].data(),
                         static_cast<size_t>(frame_bytes)))
      return false;
  }
  brush = tbrushrecord{};
  brush.name = name;
  brush.width = width;
  brush.height = height;
  brush.frame_count = frames;
  brush.spacing = spacing;
  brush.appearance = appearance;
  brush.animated = brush.fixed = -1;
  brush.colour = bytes_per_pixel == 4 ? -1 : 0;
  brush.paint_frame = brush.preview_frame = 1;
  brush.frames = std::move(pixels);
  // Points into the first frame's own buffer, so it must be set after the frames are moved in.
  // Moving the vector keeps that buffer; replacing the frames would leave the pointer stale.
  brush.pixels = brush.frames[0].data();
  return true;
}
