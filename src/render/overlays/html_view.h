// The HTML tab of an image window with web-view tabs: the page text of the web output as numbered
// lines in a viewer with two scroll bars, and an edit loop with a caret for the page's own lines
// (kind 1). OK keeps the edits; Cancel takes them back through the undo history. Lines hold at most
// 251 characters: a join or insertion that would pass that is refused, nothing is cut.
#pragma once
#include <cstdint>
#include <string_view>

#include "image/records/image_records.h"

constexpr int32_t html_line_height = 13, html_char_width = 6, html_max_line = 251;

// 0 while editing, 1 OK, 2 Cancel.
extern int32_t html_edit_result;
// The caret's line (1-based) and column while editing.
extern int32_t html_caret_line, html_caret_column;

void paint_html_view(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A click in the text area (coordinates relative to it) starts the edit loop on the image of the
// window whose press the click dispatch handles (event_window). The loop names itself "html" in the
// readiness reports.
void clickedimage_html(int32_t x, int32_t y);
void html_ok();
void html_cancel();

// The line routines on an HTML record: delete line k, insert a line at k.
void html_delete_line(thtmltextrecord& h, int32_t k);
void html_insert_line(thtmltextrecord& h, int32_t k, int32_t kind, std::string_view text);
// One key of the edit loop on the record (symbol and character as the pump gives them); true when
// it changed the text.
bool html_edit_key(thtmltextrecord& h, int32_t symbol, uint8_t character);
// The record's lines after a file: each length clamped to 251, the count to what the block holds.
void html_sanitise(thtmltextrecord& h, int64_t block_bytes);
