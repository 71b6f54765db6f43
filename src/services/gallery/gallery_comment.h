// The gallery's comment window: while a run makes thumbnails with Comments on, the user types a
// comment for each thumbnail under a picture of it. GUI thread only.
#pragma once
#include <cstdint>
#include <string_view>

#include "os/shortstr.h"

// Shows the image's composite (the thumbnail, already made) in a modal window titled
// `Comment "<name>"` (the image's own name when name is empty) with a one-line field that takes the
// keyboard at once, and waits: Return,
// keypad Enter or OK accept (true, comment holding the typed text, possibly empty); Esc or Cancel
// decline (false, comment empty, and Comments is switched off for the rest of the run and after).
// The busy cursor's lock is taken off while the window is open and put back afterwards.
bool addcomment(int32_t image, std::string_view name, string255& comment);
