// The brush-effect dabs: the selector that gives a BrushFX stroke its dab and working buffers, the
// generic dab of every kind but the two Gaussian ones (its rows, the dispatch on the kind, the
// library exchange, the writing back), the Gaussian blur and unsharp-mask dabs, and the set-up and
// clean-up that the shape tools make around a stroke drawn with a brush, BrushFX or the spray.
// GUI thread only; dabs are not re-entrant.
#pragma once
#include <cstdint>

#include "tools/paint/paint_state.h"

// Kinds served by built-in code; library kinds take the exchange.
constexpr int32_t brushfx_blur_kind = 1, brushfx_unsharp_kind = 2, brushfx_smear_kind = 3;
constexpr int32_t brushfx_spacing_kind = 8;
constexpr int32_t brushfx_texturize_kind = 22, brushfx_pattern_kind = 24;
// Kinds 101..199 read and write their rows unchanged.
constexpr int32_t brushfx_inert_first = 101, brushfx_inert_last = 199;

// Taps of brushfx_kernel on each side of the centre (0 while there is none).
extern int32_t brushfx_kernel_taps;

// The dab of the current kind with its buffers prepared: the Gaussian kernel of kinds 1 and 2, the
// smear buffer of kind 3 (cells for the largest stamp), the pattern's pixels of kinds 22 and 24.
// Library kinds on rows other than four bytes a pixel are refused with the kind's colour-mode
// message; dab stays nil then, and for 0 or a kind beyond the table.
void brushfx_dabselect(tdabproc& dab);

// The generic dab at (x, y) of the current kind.
void brushfx_dab(int32_t x, int32_t y);
// The Gaussian kinds' dabs: the blurred pixels laid over the layer by coverage, or sharpened by
// brushfx_sharpen_amount / 25 against the blur. The work buffer is one scratch of the stroke,
// grown for the largest dab; a dab whose scratch cannot be had is skipped.
void dab_brushfx_blur(int32_t x, int32_t y);
void dab_brushfx_unsharp(int32_t x, int32_t y);

// Before a shape tool strokes with a variant (2 brush, 3 BrushFX, 4 spray): false, after its
// message, without brushes, without a selected kind or when the kind's library does not load.
bool prepare_brush_apply(int32_t draw_mode);
// After that stroke: the library unloaded, the working buffers freed, the brush spacing that kind 8
// changes put back.
void finish_brush_apply();
