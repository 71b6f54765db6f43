// The "Font substitution..." dialog: a stored text names a font that is not installed, and the user
// picks a family and style to draw it with instead. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

// Shows the dialog for entry n of text_fonts (its family, style name and thumbnail) and runs it
// modally. OK replaces the family and style name of every entry that names the missing font by
// text_font and the caption of text_style in text_style_menu, and gives true. Escape (or a quit
// request, or a screen that cannot show the dialog) leaves the table as it is and gives false.
bool image_text_substitutefont(int32_t entry);

// What OK does: every entry of text_fonts whose family and style name equal the missing ones gets
// the new family (127 characters at most) and style name (63); style indexes stay.
void substitute_font_entries(std::string_view missing_family, std::string_view missing_style,
                             std::string_view family, std::string_view style);
