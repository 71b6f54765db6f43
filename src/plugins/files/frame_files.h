// Numbered frame files: an animation saved frame by frame (walk01.png, walk02.png, ...) is found
// from any one of its files, so that opening one offers to load them all. Numbers may be written
// plainly or padded with leading zeros to 2 .. 8 digits. Paths use '/'.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The text without its trailing decimal digits.
std::string_view strip_trailing_digits(std::string_view text);

// prefix + number text + extension (extension with its dot) opens for reading.
bool file_exists_parts(std::string_view prefix, std::string_view extension, std::string_view number_text);
// Frame n exists written plainly or padded to 2, 3, ..., 8 digits (tried in that order).
bool frame_number_exists(std::string_view prefix, std::string_view extension, int32_t n);
// The unbroken run of frames beside path (folder, '/', base name, without the extension; the
// extension without dot): trailing digits of the path are dropped ("untitled" when nothing is
// left); false unless frame 0 or frame 1 exists; first is 0 when frame 0 exists, else 1; last is
// the last number of the run from first.
bool find_frame_range(std::string_view path, std::string_view extension, int32_t& first, int32_t& last);
// The file name (without folder) of frame n: base without its trailing digits + n + "." +
// extension when that exists in the folder, else the widest zero-padded form (8 down to 2 digits)
// that exists, else empty.
std::string frame_file_name(std::string_view folder, std::string_view base, std::string_view extension, int32_t n);

// The name of an animation built from frame files: the base name lower-cased, its first letter
// upper-cased and its trailing digits removed ("walk05" gives "Walk").
std::string animation_name(std::string_view base);
