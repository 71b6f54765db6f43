// A desktop for the line-editor tests: the object desktop with a small interface font of known
// glyphs (every sign advances 4 pixels in face 0), the editor installed, a selection colour, and
// key presses scripted for the event pump like the mouse events.
#pragma once
#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>

#include "gui/controls/object_fixture.h"
#include "gui/interaction/line_edit.h"
#include "gui/text/font_fixture.h"
#include "support/tempdir.h"

inline void script_key(int32_t symbol, int32_t unicode = 0, int32_t modifiers = 0) {
  SDL_Event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = SDL_KEYDOWN;
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.sym = static_cast<SDLKey>(symbol);
  ev.key.keysym.unicode = static_cast<Uint16>(unicode);
  ev.key.keysym.mod = static_cast<SDLMod>(modifiers);
  scripted_events.push_back(ev);
}

// Each character of an ASCII text typed as its own key.
inline void script_typing(const std::string& text) {
  for (char c : text) script_key(static_cast<unsigned char>(c), static_cast<unsigned char>(c));
}

inline void load_edit_test_font(ttempdir& folder) {
  write_file_bytes(folder.file("unicx86.dat"), build_font_file(test_font_faces()));
  ASSERT_TRUE(load_interface_font(folder.file("unicx86.dat")));
}

// Called by the editor on every pass of its loop; tests look at the field from here.
inline std::function<void()> on_edit_pass;
inline void edit_pass_probe(int32_t) {
  if (on_edit_pass) on_edit_pass();
}
