// The table frame every built-in effect plug-in registers through: a plug-in is its table of effects
// (teffectdef rows) and the library line of its About box, and the frame gives it the registration,
// main and poll procedures the host files. The host calls them without a context, so each plug-in's
// frame record is a template argument and gets its own instance of them:
//
//   constinit tpluginframe blur_frame = effect_table<blur_frame>("Library: ...", blur_effects);
//   inline constexpr tplugin_registerproc blur_plugin_register = effect_table_register<blur_frame>;
#pragma once
#include <cstddef>
#include <cstdint>

#include "effects/frame/plugin_frame.h"

template <tpluginframe& Frame>
void effect_table_register(int32_t* count, tpluginitem** items) {
  frame_register(Frame, count, items);
}

template <tpluginframe& Frame>
void effect_table_main(int32_t command, int32_t subfunction) {
  frame_main(Frame, command, subfunction);
}

template <tpluginframe& Frame>
void effect_table_poll(int32_t* done, int32_t subfunction) {
  frame_poll(Frame, done, subfunction);
}

// The plug-in's random source as a procedure (0 .. n - 1), for code that takes one.
template <tpluginframe& Frame>
uint32_t effect_table_random(uint32_t n) {
  return frame_random(Frame, n);
}

// The frame record Frame of a plug-in: its effects, its library line, the main and poll procedures
// made for it, and empty items, slots and done flags (filled when the host asks for the items).
template <tpluginframe& Frame, size_t N>
constexpr tpluginframe effect_table(const char* library_line, const teffectdef (&effects)[N]) {
  static_assert(N >= 1 && N <= max_frame_items, "a plug-in has 1 to max_frame_items effects");
  return {library_line, int32_t(N), effects, effect_table_main<Frame>, effect_table_poll<Frame>, {}, {}, {}, {}, {}};
}
