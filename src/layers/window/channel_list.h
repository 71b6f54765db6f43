// The Channel tab of the Layers window: a composite row, one row per colour channel, a
// transparency row and, with a selection, a selection row, each with a 36 x 30 preview of the
// current layer. A click on a row chooses the channel that painting writes and the display shows;
// a click on a row's eye toggles that channel's display alone. GUI thread only.
#pragma once
#include <cstdint>
#include <string>

// Paints the channel rows into the screen rectangle of the tab's area.
void updatechannelinfo(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A click at (x, y) relative to the area.
void click_channellist(int32_t x, int32_t y);
// The number of rows before the selection's (channels including transparency, plus one).
int32_t channel_row_count(int32_t image);
// The name of row c of the image's colour model.
std::string channel_row_name(int32_t image, int32_t row);
