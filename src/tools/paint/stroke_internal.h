// The painting stroke's own record, shared by its preparation (stroke_target.cpp) and its drag
// (stroke.cpp). GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "gui/surface/screen_clip.h"
#include "tools/paint/paint_state.h"

struct tstroke {
  int32_t image = 0;
  int32_t tool = 0;
  tdabproc dab = nullptr;
  // The layer the dabs go into: a stroke layer above the painted one (merged at the release when
  // merge is set), or the current layer itself.
  int32_t target_layer = 0;
  bool merge = false;
  std::string_view description;
  // The image's modified flag before the stroke, given back when the stroke is taken back at its
  // release.
  int32_t modified = 0;
};

// Steps up to the target: the checks, the dab, the clone offset and the target (a stroke layer or
// the history step of an in-place stroke). False after a refusal, with nothing changed.
bool prepare_stroke(tstroke& s, int32_t x, int32_t y);
// Takes back what prepare_stroke made when the stroke cannot go on: the stroke layer removed, the
// frozen composite released.
void abandon_stroke(tstroke& s);
// Frees the brush effects' working buffers and, for the brush-effect tool, unloads its library.
void release_stroke_buffers(int32_t tool);
