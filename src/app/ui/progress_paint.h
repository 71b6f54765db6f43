// What the status-bar progress and the "Please wait..." window draw alike: the percentage label,
// the colour of a bar without skin pictures, and the step of the skin's animated bar. Internal to
// the progress unit.
#pragma once
#include <cstdint>

#include "os/shortstr.h"

// The percentage followed by "%".
string255 percent_label(int32_t percent);
// The first title-bar colour, packed.
int32_t progress_bar_color();
// Moves the animated bar on by one pixel when the skin animates it, back to 0 at its repeat length.
void advance_progress_animation(int32_t& offset);
