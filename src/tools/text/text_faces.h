// The faces behind a text's font table: one FreeType face per entry of text_fonts, opened at the
// entry's size and the image's resolution with the Unicode character map, found through the font
// library by family and style name. Faces live while a text is edited or re-rendered; a stored
// text keeps its table with every face nil. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The entry for the family, style (index into text_style_menu) and size in points (held to
// 1..500): an entry with the same three is returned as it is; otherwise one is appended and its
// face opened. 0 when the face cannot be opened or sized: the entry is removed again and no face
// stays open. A family without a preview in the font library is reported ("Font %s is missing
// thumbnail?") before the face is tried. The family moves to the top of the recent fonts.
int32_t image_text_addfont(int32_t image, std::string_view family, int32_t style, int32_t size);

// Opens the face of every entry of text_fonts (a stored text opened or re-rendered). A face that
// cannot be opened asks for a substitute (image_text_substitutefont) and is tried again with it;
// when the dialog is left without a choice the entry stays closed and draws nothing. A face whose
// size cannot be set is reported ("Error setting font size to %s") and closed.
void textfonts_reopen(int32_t image);

// Closes every open face of text_fonts (last entry first) and sets text_fontcount to 0; the
// table's memory stays.
void textfonts_close();

// The Type 1 metrics files tried for a font file, in order: for ".pfb" (any case) the name ending
// "pfm", then "PFM"; for ".pfa" the same with "afm" and "AFM"; none for other files.
std::vector<std::string> type1_metrics_files(std::string_view font_file);
