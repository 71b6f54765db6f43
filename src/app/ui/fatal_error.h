// The end of the program during the start-up, when something it cannot run without is missing
// (the configuration, the video mode, the splash picture, the interface font, the skin, the pixel
// memory): the reason in the operating system's error box, the video shut down when it is up, and
// the program ends with exit code 1. The start-up stores it in fatal_error_proc
// (app/config/config_hooks.h), through which the configuration and the skin loader reach it.
#pragma once
#include <string_view>

constexpr int fatal_exit_code = 1;

[[noreturn]] void fatal_error(std::string_view text);
