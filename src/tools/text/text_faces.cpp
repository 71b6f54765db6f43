// Opening and closing the faces of a text's font table (see text_faces.h).
#include "tools/text/text_faces.h"

#include <algorithm>

#include "app/resources/fonts.h"
#include "app/resources/freetype_binding.h"
#include "app/ui/message.h"
#include "gui/interaction/popup_menu.h"
#include "image/records/images.h"
#include "os/memory.h"
#include "os/rounding.h"
#include "os/text_numbers.h"
#include "os/text_strings.h"
#include "os/translation.h"
#include "tools/text/font_substitution.h"
#include "tools/text/text_state.h"

namespace {

// Keeps the edited text's font table and its open FreeType faces in step. Adding a font returns
// its 1-based number, reusing an equal entry or appending one, and a failed addition takes the new
// entry back out. Reopening walks an existing table, finds each file again by family and style
// caption, and tries substitutes while none opens. Both ways attach Type 1 metrics, set the size
// at the image's resolution and select Unicode before storing the face. Closing releases the faces
// and sets the count to zero.
constexpr int32_t smallest_points = 1, largest_points = 500;

// The image's horizontal resolution as whole dots per inch (72 for an image not in use).
FT_UInt resolution_of(int32_t image) {
  const timagerecord* r = image_record(image);
  // At least 1, so a resolution that rounds to 0 still gives a usable dpi.
  return static_cast<FT_UInt>(std::max(1, round_int(r ? r->horizontal_resolution : 72.0f)));
}

// The face of a font file, nil when it cannot be opened.
FT_Face open_face(const std::string& file) {
  FT_Face face = nullptr;
  if (!freetype_table.FT_New_Face || freetype_table.FT_New_Face(freetype_library, file.c_str(), 0, &face) != 0)
    return nullptr;
  return face;
}

void close_face(FT_Face& face) {
  if (face && freetype_table.FT_Done_Face) freetype_table.FT_Done_Face(face);
  // The reference clears the caller's own variable, so closing it again does nothing.
  face = nullptr;
}

// Attaches the first Type 1 metrics file that FreeType takes.
void attach_metrics(FT_Face face, const std::string& file) {
  if (!freetype_table.FT_Attach_File) return;
  // Stops at the first file accepted; if none is, the face is used without extra metrics.
  for (const std::string& metrics : type1_metrics_files(file))
    if (freetype_table.FT_Attach_File(face, metrics.c_str()) == 0) return;
}

bool set_size(FT_Face face, int32_t size26, FT_UInt dpi) {
  // Width 0 means the same as the height. Sizes are in 1/64 point: 768 is 12 points, which gives
  // 12 pixels at 72 dpi and 50 at 300.
  return freetype_table.FT_Set_Char_Size && freetype_table.FT_Set_Char_Size(face, 0, size26, dpi, dpi) == 0;
}

void select_unicode(FT_Face face) {
  if (freetype_table.FT_Select_Charmap)
    freetype_table.FT_Select_Charmap(face, static_cast<FT_Encoding>(ft_tag_encoding_unicode));
}

void report_size(std::string_view size) { message(format_ansi(tr("Error setting font size to %s"), size)); }

// The caption of item n of the style list, empty past its end.
std::string_view style_caption(int32_t n) {
  if (!text_style_menu || n < 1 || n > text_style_menu->count) return {};
  return text_style_menu->items[n - 1].caption.view();
}

void remove_last_entry() {
  --text_fontcount;
  // The count has already dropped, so count + 1 is the old length.
  mem_resize(text_fonts, int64_t{text_fontcount + 1} * sizeof(ttextfont), int64_t{text_fontcount} * sizeof(ttextfont));
}

}  // namespace

std::vector<std::string> type1_metrics_files(std::string_view font_file) {
  if (font_file.size() < 3) return {};
  // The stem keeps its dot: "a.pfb" gives "a.pfm" and "a.PFM", covering file systems that
  // distinguish case.
  const std::string stem(font_file.substr(0, font_file.size() - 3));
  const string255 kind = upper_case(font_file.substr(font_file.size() - 3));
  if (kind.view() == "PFB") return {stem + "pfm", stem + "PFM"};
  if (kind.view() == "PFA") return {stem + "afm", stem + "AFM"};
  return {};
}

int32_t image_text_addfont(int32_t image, std::string_view family, int32_t style, int32_t size) {
  add_recent_font(family);
  // Clamped before scaling: 12 becomes 768, 0 becomes 64 and 900 becomes 32000.
  const int32_t size26 = std::clamp(size, smallest_points, largest_points) * 64;
  // Cut to the field's capacity, as a longer name would otherwise never match its stored form and
  // would add a duplicate entry each time.
  const std::string_view kept = family.substr(0, decltype(ttextfont::family)::capacity());
  for (int32_t n = 1; n <= text_fontcount; ++n) {
    const ttextfont& f = text_fonts[n - 1];
    if (f.family.view() == kept && f.style_index == style && f.size == size26) return n;
  }
  mem_resize(text_fonts, int64_t{text_fontcount} * sizeof(ttextfont), int64_t{text_fontcount + 1} * sizeof(ttextfont));
  ++text_fontcount;
  ttextfont& f = text_fonts[text_fontcount - 1];
  f = ttextfont{};
  f.family = family;
  f.style_index = style;
  f.size = size26;
  // Must precede the file lookup, which goes by caption, not index.
  f.style = style_caption(style);

  const uint8_t* preview = nullptr;
  std::string file;
  find_font_file(f.family.view(), f.style.view(), preview, file);
  if (!preview)
    message(format_ansi(tr("Font %s is missing thumbnail?"), std::string(f.family.view()) + "/" + std::string(f.style.view())));
  f.thumbnail = const_cast<uint8_t*>(preview);
  FT_Face face = open_face(file);
  if (!face) {
    remove_last_entry();
    return 0;
  }
  attach_metrics(face, file);
  if (!set_size(face, size26, resolution_of(image))) {
    report_size(int_to_text(size26 / 64).view());
    close_face(face);
    remove_last_entry();
    return 0;
  }
  select_unicode(face);
  text_fonts[text_fontcount - 1].face = face;
  return text_fontcount;
}

void textfonts_reopen(int32_t image) {
  const FT_UInt dpi = resolution_of(image);
  for (int32_t n = 1; n <= text_fontcount; ++n) {
    FT_Face face = nullptr;
    std::string file;
    for (;;) {
      ttextfont& f = text_fonts[n - 1];
      const uint8_t* preview = nullptr;
      find_font_file(f.family.view(), f.style.view(), preview, file);
      f.thumbnail = const_cast<uint8_t*>(preview);
      face = open_face(file);
      // A successful substitution repeats the lookup with the entry's current names; a refusal
      // ends the loop without a face.
      if (face || !image_text_substitutefont(n)) break;
    }
    ttextfont& f = text_fonts[n - 1];
    f.face = nullptr;
    // The entry stays, without a face, because characters refer to fonts by number and removing it
    // would shift the later ones.
    if (!face) continue;
    attach_metrics(face, file);
    if (!set_size(face, f.size, dpi)) {
      report_size(int_to_text(f.size).view());
      close_face(face);
      continue;
    }
    select_unicode(face);
    f.face = face;
  }
}

void textfonts_close() {
  for (int32_t n = text_fontcount; n >= 1; --n) {
    FT_Face face = static_cast<FT_Face>(text_fonts[n - 1].face);
    close_face(face);
    // close_face cleared only the local copy.
    text_fonts[n - 1].face = nullptr;
  }
  // The block itself stays allocated; accept_edit has by then copied the count into the layer's
  // record.
  text_fontcount = 0;
}
