// The Window menu's list of open windows, shared with the tests. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The windows listed: every window in use that is not a tool window and lies on the current
// workspace or on all, in window-table order.
std::vector<int32_t> window_list();
// A window's title as the list shows it: without control characters, and for a title holding "@"
// (an image window's name, "@" with the zoom and its details) only what stands before the "@". The
// word before it is a size only in an HDR image's title (sized_title): that one is cut too, so that
// a name with blanks in it ("my photo.png") stays whole.
std::string window_list_title(std::string_view title, bool sized_title);
// Whether the window shows an HDR image, whose title carries the image's size before the "@".
bool window_title_sized(int32_t window);
