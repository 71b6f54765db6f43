// The font library's two caches in the user folder: "cache.fnt", the text list of the families,
// faces and files the last scan found (rewritten after every scan), and "cache.fnp", the previews,
// 704 bytes each after a 4-byte signature, only ever appended to. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/fonts.h"

// The text of "cache.fnt" for the families (CR LF line ends): a comment, "Fonts=" and the count,
// then per family "[" name ("#" preview offset when there is one) "]", the face count and per face
// its style, file, code count and codes (four or more upper-case hexadecimal digits), and an empty
// line.
std::string font_cache_text(const std::vector<tfontfamily>& families);
// Reads a "cache.fnt" into families; a missing file gives none. Only head lines open a family; a
// count that is not positive gives no faces (or codes); the file may end anywhere.
std::vector<tfontfamily> read_font_cache(std::string_view path);

// Appends a 704-byte preview to the scan's "cache.fnp" and returns its offset. A new file first
// gets the signature, and the offsets recorded so far (library and cache list) become 0. When the
// file can be neither opened nor created: a start-up warning (once a scan) and 0, no preview.
int32_t append_font_preview(tfontscan& scan, const uint8_t* block);
// Loads the preview of every family that has an offset and no preview yet; one that does not lie
// in the file stays without.
void load_font_previews(const std::string& path);

