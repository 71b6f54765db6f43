// A desktop for the line-editor tests: the object desktop with a small interface font of known
// glyphs (every sign advances 4 pixels in face 0), the editor installed and a selection colour;
// keys are scripted for the event pump like the mouse events (support/event_script.h).
#pragma once
#include <functional>

#include "gui/controls/object_fixture.h"
#include "gui/interaction/line_edit.h"
#include "gui/text/font_fixture.h"
#include "support/tempdir.h"

inline void load_edit_test_font(ttempdir& folder) {
  write_file_bytes(folder.file("unicx86.dat"), build_font_file(test_font_faces()));
  ASSERT_TRUE(load_interface_font(folder.file("unicx86.dat")));
}

// Called by the editor on every pass of its loop; tests look at the field from here.
inline std::function<void()> on_edit_pass;
inline void edit_pass_probe(int32_t) {
  if (on_edit_pass) on_edit_pass();
}
