// The gallery's pages: the thumbnails of a gallery folder listed and sorted, one HTML page per image
// and the index pages with their thumbnail tables and page links. Lines end in CR LF; texts taken
// from settings and file names are HTML-escaped, addresses percent-encoded (Header and Footer are
// HTML by design and stay as typed).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tgallerythumb {
  std::string name;     // the thumbnail's file name, whole
  int64_t size;         // bytes
  int64_t date;         // modification time, seconds since 1970
  std::string comment;  // empty when it has none
};
extern std::vector<tgallerythumb> gallery_thumbs;

// The index pages' name and extension, set from ExtType by both page writers.
extern std::string gallery_index_name, gallery_index_ext;

// Lists folder's files ending in "." + extension, reads and deletes their comment files (".cmt"
// beside them), and sorts by Sorting (stable; "unsorted" keeps the byte order of the names).
void list_gallery_thumbs(const std::string& folder, std::string_view extension);
void free_gallery_thumbs();
// One page per thumbnail into folder (the gallery's Pages).
void write_image_pages(const std::string& folder);
// The index pages into folder, titled title.
void write_index_pages(const std::string& folder, const std::string& title);

// "13.dec 2026, 9:05" and "13.dec 2026" of a time, in local time.
std::string date_time_text(int64_t date);
std::string date_text(int64_t date);

// & < > " ' as entities; and every byte outside A-Z a-z 0-9 - . _ ~ / as %XX.
std::string gallery_html(std::string_view text);
std::string gallery_url(std::string_view text);

// The program's version as the pages' generator line shows it.
inline constexpr const char* gallery_version = "1.0 Beta8 for Linux/x86_64";
