// The render road: the idle task "RenderImages" that advances every image's pending work by one
// step, the synchronous waitwhilerender, and the preparation of animations (the current frame and
// the onion skin) before they are composited. GUI thread only.
#pragma once
#include <cstdint>

// The idle task: for every image slot in use with pending work, in slot order, prepares its frames
// when it is an animation and renders one step. Sets render_pending.
void render_images();

// Runs render_images until the image has nothing pending (at least once), showing "Rendering
// image" in the status bar with the image's rows as the progress. Every other pending image
// advances too. There is no cancel. Returns when the slot is not in use.
void waitwhilerender(int32_t image);

// The layers of an animation are its frames: only the current one is visible, or the onion-skin
// window around it; every frame is Normal, named "Frame n", and the current layer is recorded as
// the render state's frame.
void prepare_animation(int32_t image);

// The main loop's check on each pass: when the image is an animation whose current layer differs
// from the frame last prepared, records it and invalidates the whole image.
void follow_animation_frame(int32_t image);
