// Reading vector paths from SVG text: the path elements of the text (one per line, or per tag
// joined over lines), the tokens and numbers of their path data, the path-data parser and the
// fitting of the imported path into an image. Commands M, L, H, V, C, S and Z with their relative
// forms are read; A, Q and T are dropped with their letters. Every input ends: a number where no
// command can repeat is skipped, data before any M starts a subpath at (0, 0), and a path larger
// than svg_segment_limit segments is refused. Any thread for a path of its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "image/records/image_records.h"

// The most segments one import may make; beyond it the import ends with the memory message.
constexpr int64_t svg_segment_limit = 1000000;

// A command letter (MmLlCcSsHhVvZz) or a number character ("-0123456789.").
bool svg_is_token_char(char c);

// What the parser keeps between tokens: the previous command letter (0 at the start), the current
// point and the subpath's start point.
struct tsvgparser {
  char previous = 0;
  float cx = 0, cy = 0, sx = 0, sy = 0;
  int64_t segments = 0;  // made by this import so far
};

// The next token of the text, consumed from its front. Characters that are no token characters
// go first. Wanting a command: a command letter (which becomes the previous command), or the
// previous command without consuming anything when a number follows. Wanting a number: the
// longest run of number characters with "-" only first, with its exponent ("e" or "E", a sign and
// digits); empty, consuming nothing, before a command letter or the end.
void svg_nexttoken(std::string_view& text, bool want_command, tsvgparser& state, std::string& token);

// The token's value; 0 for an empty or malformed token, one not finite or beyond +-1e9.
float svg_number(std::string_view token);

// Appends one complete segment to the subpath (1-based) of the path, end placed, handles not
// pulled.
void add_svgpath_point(tpathrecord& path, int32_t subpath, float sx, float sy, float c1x, float c1y, float c2x,
                       float c2y, float ex, float ey, bool closes);

// Parses one d attribute into the path, extending its current subpath. False when the path would
// pass svg_segment_limit segments (counted in state across the attributes of one import).
bool parse_svgpath(std::string_view text, tpathrecord& path, tsvgparser& state);

// Reads every path element of an SVG file's text into the path (see above for which are found).
// False when the segment limit was passed; the path then holds what was read before.
bool read_svg_paths(std::string_view file_text, tpathrecord& path);

// Scales and moves every point of the path so that the box of its anchors is centred in an image
// of width x height with at least 10 pixels of margin. Subpaths without segments take no part; a
// path whose anchors lie on one row or column is scaled by the other axis alone, one whose anchors
// are all one point is only centred (scale 1); a path without anchors is left alone.
void fit_path_into_image(tpathrecord& path, int32_t width, int32_t height);
