// The crop tool (the transform tool's crop variant): a press on the canvas drags a rubber-band
// rectangle; after the release it becomes the crop frame (crop_frame.h), which the user moves by
// dragging inside it and turns about its centre by dragging a corner, while the edges march. A
// double click inside the frame, or the tool options bar's "Crop", crops and straightens every
// layer to it (crop_resample.h); Esc, a right click, the bar's "Cancel" or a quit request take the
// frame away. The middle button pans and the wheel zooms meanwhile. The whole interaction is one
// modal call on the GUI thread.
#pragma once
#include <cstdint>

// The tool for a press on the image's canvas (the click dispatch's crop_tool_hook); the press
// position is read from the mouse state, the arguments are not used.
void crop_tool(int32_t image, int32_t x, int32_t y);

// Applies the frame that is up on the image: the crop, a new zoom and window size that fit the new
// image (unless the window is fixed or maximised), and the image rendered anew. The frame comes
// down whether or not the crop could be made.
void crop_apply(int32_t image);
// Takes the frame down and repaints the image window and the tool options bar.
void crop_cancel(int32_t image);
