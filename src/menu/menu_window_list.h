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
// (an image window's name, its details and "@" with the zoom) only the name.
std::string window_list_title(std::string_view title);
