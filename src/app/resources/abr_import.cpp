// Importing Photoshop brush sets into the brush library (see abr_import.h).
#include "app/resources/abr_import.h"

#include <algorithm>

#include "app/resources/brushes.h"
#include "app/resources/resource_hooks.h"
#include "app/ui/message.h"
#include "gui/dialogs/file_choice.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/mouse.h"
#include "os/bytes.h"
#include "os/hooks.h"
#include "os/text_strings.h"
#include "os/translation.h"

namespace {

// Reads a brush file record by record and appends the sampled brushes it can use to brush_table.
// The menu leads to a file choice, import_abr_file opens the file, and read_abr_brushes bounds
// each record with its own cursor before read_sampled_brush decodes it. The result record carries
// version, outcome and count back to be turned into messages. Brushes added before a damaged
// record stay in the table.
constexpr int32_t record_computed = 1, record_sampled = 2;
constexpr int32_t record_head_bytes = 6;
constexpr int32_t compression_raw = 0, compression_packbits = 1;
constexpr int32_t sampled_depth = 8;
// The menu's entries count from 1 and the separator takes a number too: two greyed entries, the
// separator, then this one.
constexpr int32_t menu_photoshop_brushes = 4;

// Reads fields of one record in order; a field that would pass the record's end (or the file's)
// fails and every later read fails too.
struct tabrcursor {
  const tlibraryfile& file;
  // Both are offsets in the file, not in the record; end is one past the last readable byte.
  int64_t pos, end;
  bool ok = true;

  // The count is compared with the bytes left instead of adding it to pos, so a huge count from
  // the file cannot overflow the sum. A failed read leaves pos where it was.
  bool read(void* destination, int64_t count) {
    if (!ok || count < 0 || count > end - pos || !library_read_at(file, pos, destination, static_cast<size_t>(count)))
      return ok = false;
    pos += count;
    return true;
  }
  bool skip(int64_t count) {
    if (!ok || count < 0 || count > end - pos) return ok = false;
    pos += count;
    return true;
  }
  // The value is signed: bytes FF FF give -1. A field past the end gives 0, so a caller has to
  // look at ok before trusting a zero.
  int32_t be16() {
    uint8_t b[2] = {};
    read(b, 2);
    return static_cast<int16_t>(get_be16(b));
  }
  int32_t be32() {
    uint8_t b[4] = {};
    read(b, 4);
    return static_cast<int32_t>(get_be32(b));
  }
  int32_t byte() {
    uint8_t b = 0;
    read(&b, 1);
    return b;
  }
};

// PackBits: a control byte n of 0..127 copies the next n + 1 bytes, -1..-127 repeats the next byte
// 1 - n times, -128 does nothing. Output stops at the block's end; input that runs out stops it too.
void unpack_bits(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  // For the input 02 41 42 43 FE 58 the first control byte copies three bytes, then FE, which is
  // -2, writes 58 three times, making six bytes of output.
  size_t i = 0, o = 0;
  while (o < out.size() && i < in.size()) {
    const int32_t n = static_cast<int8_t>(in[i++]);
    if (n >= 0) {
      const size_t count = std::min({static_cast<size_t>(n) + 1, in.size() - i, out.size() - o});
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(i), count, out.begin() + static_cast<std::ptrdiff_t>(o));
      // Advances by the full run even if the copy was cut short; i may then pass the end of the
      // input, which the loop test catches.
      i += static_cast<size_t>(n) + 1;
      o += count;
    } else if (n != -128) {
      if (i >= in.size()) break;
      const size_t count = std::min(static_cast<size_t>(1 - n), out.size() - o);
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(o), count, in[i++]);
      o += count;
    }
  }
}

// The pixels of a sampled brush from the cursor's place to the record's end.
void read_brush_pixels(tabrcursor& c, int32_t compression, int64_t height, std::vector<uint8_t>& pixels) {
  if (compression == compression_raw) {
    // Takes no more than the record holds. If that is less than the brush needs, the remaining
    // pixels keep the zeros the caller filled in.
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(pixels.size()), c.end - c.pos);
    library_read_at(c.file, c.pos, pixels.data(), static_cast<size_t>(count));
  } else if (compression == compression_packbits) {
    // There are two bytes for each row, so a brush 40 rows high skips 80 bytes. The packed data
    // can be unpacked as one stream because runs are written one after another into the block.
    if (!c.skip(2 * height)) return;  // the row byte counts, not needed
    std::vector<uint8_t> packed(static_cast<size_t>(c.end - c.pos));
    if (library_read_at(c.file, c.pos, packed.data(), packed.size())) unpack_bits(packed, pixels);
  }
}

// One sampled brush record; false when its fields do not fit the record.
bool read_sampled_brush(tabrcursor& c, int32_t version, tabrresult& result) {
  // The fields have to be consumed in file order. Their results are not tested one by one, because
  // a failed cursor stays failed and the single test of ok further down covers them.
  c.skip(4);  // miscellaneous
  const int32_t spacing = c.be16();
  if (version == 2) {
    // Going through uint32_t keeps the length from being negative, and doubling it in 64 bits
    // cannot overflow. An absurd length then simply fails in skip.
    const int64_t name_length = static_cast<uint32_t>(c.be32());
    c.skip(2 * name_length);  // UTF-16 name, not kept
  }
  c.skip(1);  // antialiasing
  c.skip(8);  // the short bounds
  // Widened to 64 bits so that the subtractions below cannot overflow, even with corners at
  // opposite ends of the 32-bit range.
  const int64_t top = c.be32(), left = c.be32(), bottom = c.be32(), right = c.be32();
  const int32_t depth = c.be16();
  const int32_t compression = c.byte();
  if (!c.ok) return false;
  // True keeps the import going with the next record; this one is neither added nor counted.
  if (depth != sampled_depth) return true;  // another layout: passed over
  const int64_t width = right - left, height = bottom - top;
  // Checked before the allocation below, whose size is the product of the two. False ends the
  // whole import here.
  if (width < 1 || height < 1 || width > abr_max_side || height > abr_max_side) return false;

  tbrushrecord b;
  b.fixed = -1;
  b.spacing = spacing;
  b.width = static_cast<int32_t>(width);
  b.height = static_cast<int32_t>(height);
  b.shape.assign(static_cast<size_t>(width * height), 0);
  read_brush_pixels(c, compression, height, b.shape);
  // Points into the record's own buffer. Moving a vector keeps its buffer, which is why the record
  // is moved into the table; a copy would leave this pointing at the local one.
  b.pixels = b.shape.data();
  // Uses the count before the append: with 12 brushes present the new one is "Brush 13".
  b.name = "Brush " + std::to_string(brush_count + 1);
  brush_table.push_back(std::move(b));
  brush_count = static_cast<int32_t>(brush_table.size());
  ++result.sampled;
  return true;
}

}  // namespace

// The outcome becomes abr_read only after the last record has been passed. An early return for
// damage leaves it as constructed, while sampled still tells how many brushes were added.
tabrresult read_abr_brushes(const tlibraryfile& file) {
  tabrresult result;
  tabrcursor header{file, 0, file.size};
  result.version = header.be16();
  // Undoes the sign of be16, so FF FF means 65535 records and not -1, which would skip the loop.
  const int32_t count = static_cast<uint16_t>(header.be16());
  if (!header.ok) return result;
  if (result.version != 1 && result.version != 2) {
    result.outcome = abr_bad_version;
    return result;
  }
  int64_t pos = header.pos;
  for (int32_t r = 0; r < count; ++r) {
    tabrcursor head{file, pos, file.size};
    const int32_t type = head.be16();
    const int64_t size = head.be32();
    // Checked against the bytes left after the head, so the body's end below can never lie past
    // the file's end.
    if (!head.ok || size < 0 || size > file.size - head.pos) return result;
    tabrcursor body{file, head.pos, head.pos + size};
    // Records of other types are passed over without an error.
    if (type == record_sampled && !read_sampled_brush(body, result.version, result)) return result;
    pos = body.end;  // every record ends where its head says
  }
  result.outcome = abr_read;
  return result;
}

// The first character marks the kind of message: "!" for success, "#" for an error. An unsupported
// version gives two texts, the specific one first. The computed count is a fixed "0" because only
// sampled brushes are imported.
std::vector<std::string> abr_result_messages(const tabrresult& result) {
  std::vector<std::string> texts;
  const std::string error = "#" + std::string(tr("Error importing selected brush file."));
  switch (result.outcome) {
    case abr_read:
      texts.push_back("!" + std::string(format_text2(tr("Successfully imported %s computed and %s sampled brushes."),
                                                     "0", std::to_string(result.sampled))
                                            .view()));
      break;
    case abr_bad_version:
      texts.push_back("#" + std::string(format_text1(tr("This version of Photoshop brushes format is not supported (%s)."),
                                                     std::to_string(result.version))
                                            .view()));
      texts.push_back(error);
      break;
    case abr_damaged: texts.push_back(error); break;
  }
  return texts;
}

void import_abr_file(std::string_view path) {
  tabrresult result;
  tlibraryfile file;
  // A file that cannot be opened is not closed either; the untouched result then goes to the
  // messages.
  if (library_open(path, file)) {
    result = read_abr_brushes(file);
    library_close(file);
  }
  for (const std::string& text : abr_result_messages(result)) message(text);
}

void import_abr() {
  call_hook(brush_popup_close_hook);
  const std::string caption = std::string("*.abr\t\x50") + std::string(tr("Photoshop brushes"));
  const std::string path = choose_one_file({.title = tr("Open file..."), .type_caption = caption});
  // An empty path means that no file was chosen, and nothing is reported.
  if (!path.empty()) import_abr_file(path);
}

void brush_import_menu() {
  new_menu();
  add_menu_item(tr("From selection"), mi_greyed);
  add_menu_item(tr("From clipboard"), mi_greyed);
  add_menu_item("", mi_separator);
  add_menu_item(tr("Photoshop brushes"), 0);
  tmenurecord* menu = get_current_menu();
  // chosen starts at 0, which matches no entry, so a menu left without a choice imports nothing.
  int32_t x = 0, y = 0, chosen = 0;
  get_mouse_xy(x, y);
  executemenu(x, y, menu, chosen, 0);
  // The menu is released before the import starts, since that opens a file dialog; only the chosen
  // number is needed by then.
  free_menu(menu);
  if (chosen == menu_photoshop_brushes) import_abr();
}
