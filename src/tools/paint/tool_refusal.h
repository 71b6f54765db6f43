// How a canvas tool refuses a press: it shows its message (a plain one, or an information with the
// kind mark "!" outside the translated text) and then waits, pumping events, until the left button
// is up, so that the same press starts nothing else. GUI thread only.
#pragma once
#include <string_view>

// The English text, translated here.
void refuse_tool(std::string_view text, bool information = false);

// The refusal of a layout a tool has no rule for (before any history step).
constexpr std::string_view color_mode_refusal = "This tool cannot be used with this image color mode.";
