// The canvas desktop of the gallery dialog's tests: the gallery's defaults, a private folder, a
// scripted file selector and folder chooser, and the texts of the messages shown. Everything the
// dialog and its windows leave open is closed again, and the settings go back to their defaults.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/ui/message.h"
#include "gui/controls/object_stream.h"
#include "gui/dialogs/file_selector.h"
#include "gui/dialogs/gui_setup.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "gui/windows/window_table.h"
#include "plugins/files/file_paths.h"
#include "render/overlays/overlay_fixture.h"
#include "services/gallery/gallery_dialog.h"
#include "services/gallery/gallery_file.h"
#include "services/gallery/gallery_settings.h"
#include "gui/text/font.h"
#include "support/build_files.h"
#include "support/tempdir.h"
#include "support/window_texts.h"

// What the scripted file selector answers, in turn: the folder and the name (empty: cancelled).
struct tgalleryselectoranswer {
  std::string folder, name;
};
inline std::deque<tgalleryselectoranswer> gallery_selector_answers;
inline std::vector<std::string> gallery_selector_titles;
inline std::vector<std::string> gallery_selector_types;  // the first file type's caption, per run

inline void gallery_scripted_selector(std::string_view title, int32_t, int32_t) {
  gallery_selector_titles.emplace_back(title);
  string255 caption;
  if (file_types_menu) menu_caption(1, file_types_menu, caption);
  gallery_selector_types.push_back(caption.str());
  if (gallery_selector_answers.empty()) {
    chosen_file.clear();
    return;
  }
  const tgalleryselectoranswer a = gallery_selector_answers.front();
  gallery_selector_answers.pop_front();
  if (!a.folder.empty()) file_selector_dir = a.folder;
  chosen_file = a.name;
}

// What the scripted folder chooser answers, in turn (empty: cancelled), and the folders it started at.
inline std::deque<std::string> gallery_chooser_answers;
inline std::vector<std::string> gallery_chooser_starts;

inline void gallery_scripted_chooser(string255& path) {
  gallery_chooser_starts.push_back(path.str());
  path.clear();
  if (gallery_chooser_answers.empty()) return;
  path = gallery_chooser_answers.front();
  gallery_chooser_answers.pop_front();
}

class GalleryDialogTest : public OverlayTest {
 protected:
  ttempdir dir;

  void SetUp() override {
    OverlayTest::SetUp();
    if (HasFatalFailure()) return;
    // The line editor, pop-up menus and lists of the GUI library.
    gui_setup();
    ASSERT_TRUE(load_interface_font(program_file("unicx86.dat")));
    photo_gallery_defaults();
    file_selector_proc = gallery_scripted_selector;
    gallery_folder_chooser_hook = gallery_scripted_chooser;
    gallery_selector_answers.clear();
    gallery_selector_titles.clear();
    gallery_selector_types.clear();
    gallery_chooser_answers.clear();
    gallery_chooser_starts.clear();
  }
  void TearDown() override {
    close_photo_gallery();
    close_messages();
    file_selector_proc = choosefile;
    gallery_folder_chooser_hook = nullptr;
    gallery_apply_hook = nullptr;
    photo_gallery_defaults();
    OverlayTest::TearDown();
  }

  static std::vector<std::string> labels_of(int32_t window) { return window_labels(window); }
  static std::vector<std::string> messages() { return shown_messages(); }
  static bool message_shown(const std::string& part) {
    for (const std::string& m : messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  static void close_messages() {
    for (int32_t w = 1; w <= max_windows; ++w) {
      if (!window_in_use(w)) continue;
      const std::string title = window_table[w].title.str();
      if (title == "Message" || title == "Information") {
        int32_t n = w;
        close_window(n);
      }
    }
    deferred_message_count = 0;
  }
};
