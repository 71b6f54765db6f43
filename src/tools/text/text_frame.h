// What the canvas's text frame overlay reads of the text tool while a text layer is edited: the
// box, the characters, the selection, the misspelt words and the caret.
#pragma once
#include "render/overlays/overlays.h"

// True with the edit's state while edit mode runs; false otherwise. The word and suggestion lists
// it points at stay valid until the next call.
bool text_frame_state(ttextframestate& state);
