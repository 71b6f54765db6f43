// The page that save for web writes for an image: its HTML lines (the image's html_view) hold a
// table that puts the slices back together, as pictures, the user's own HTML or inline frames, and
// one client-side map per slice. Regenerating replaces only the two regions it writes, the maps
// (lines of kind 3) and the table (kind 4); every other line stays, and the lines a user typed
// under a slice's "user HTML" comment go back under that comment. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t html_kind_plain = 1, html_kind_maps = 3, html_kind_table = 4;
// The characters a line of the HTML view holds (thtmlline).
constexpr size_t html_line_room = 251;

// Writes the page of the image: the skeleton first when it has no lines, then the table and the
// maps.
void build_page_html(int32_t image);

// A text inside a quoted attribute or an element: & < > " as character references.
std::string html_escape(std::string_view text);
// A file name inside a link: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string percent_encode(std::string_view text);
// The text in pieces of at most html_line_room characters, broken at spaces (outside quoted values
// where there is one), each space that breaks it dropped; a run without spaces is broken at the
// room. Nothing else is lost.
std::vector<std::string> split_html_text(std::string_view text);
// The area tag of a map as the page writes it for a slice whose top-left corner is (left, top), a
// rectangle clipped to the slice's right and bottom (right, bottom); empty for a map the page cannot
// show (a polygon of fewer than three points, a shape with fewer than two).
std::string page_area_line(int32_t image, int32_t map, int32_t left, int32_t top, int32_t right, int32_t bottom);
