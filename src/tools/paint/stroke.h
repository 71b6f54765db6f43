// The painting stroke of the six stamp-laying tools (Stamp, Airbrush, Brush, Eraser, BrushFX,
// Spray): checks that the layer can be painted, chooses the dab, prepares the target, follows the
// pointer samples that the event pump queues while the button is held, lays dabs along the straight
// segments between them, re-composites and repaints only the touched rectangle as it goes, and at
// the release merges its stroke layer down over the touched rectangle as one history step named
// after the tool. While a layer mask or the selection is edited, and for the tools that change
// pixels in place, the dabs go straight into the target and the history step is recorded before the
// stroke. Every refusal shows its message, waits for the left button's release and changes nothing.
// GUI thread only; modal (it pumps events itself).
#pragma once
#include <cstdint>
#include <string_view>

// The stroke from image point (x, y), the press point; returns when the button is released, or at
// once after a refusal.
void clickedimage_brush(int32_t image, int32_t x, int32_t y);

// What the stroke does after each sample's dabs: the rectangle of the layer's image points (grown
// by the reach of the layer's live effects) re-composited at once and repainted on the screen.
void show_painted_rect(int32_t image, int32_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The history description of a painting tool's stroke ("clone", "airbrush", "brush", "eraser",
// "brush FX", "spray"); empty for another tool.
std::string_view stroke_description(int32_t tool);

// The refusal of a layer whose pixels cannot be painted (pixels locked while the layer is the edit
// target, a layer set, or a layer without pixels of its own).
constexpr std::string_view not_editable_refusal =
    "Cannot use this tool on this layer because its content is not directly editable.";
// True when the image's current layer may be painted.
bool current_layer_editable(int32_t image);
