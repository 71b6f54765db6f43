// The interface language reaches the texts the desktop shows at start-up: the status bar's normal
// text, the message windows' titles and buttons, and the question boxes' buttons.
#include <gtest/gtest.h>

#include "app/ui/message.h"
#include "gui/controls/object_fixture.h"
#include "gui/shell/desktop_init.h"
#include "gui/shell/status_bar.h"
#include "os/translation.h"

namespace {

class Translation : public ObjectDesktop {
 protected:
  void SetUp() override {
    ObjectDesktop::SetUp();
    if (HasFatalFailure()) return;
    set_translation_table({{"Ready.", "Bereit."}, {"Information", "Hinweis"}, {"OK", "Gut"}});
  }
  void TearDown() override {
    set_translation_table({});
    ObjectDesktop::TearDown();
  }
};

// The caption of the first push button of the window's stream.
std::string first_button_caption(int32_t window) {
  for (const uint8_t* p = window_table[window].objects; p && p[0] != ot_end; p += object_header_size + p[1])
    if (p[0] == ot_button) {
      const uint8_t* caption = p + object_header_size + sizeof(void*);
      return std::string(reinterpret_cast<const char*>(caption + 1), caption[0]);
    }
  return "";
}

}  // namespace

TEST_F(Translation, StartUpTextsComeFromTheCatalogue) {
  EXPECT_EQ(tr("Ready."), "Bereit.");
  EXPECT_EQ(tr("Cancel"), "Cancel") << "texts the catalogue lacks stay English";
  desktop_init();
  EXPECT_EQ(status_default_text.view(), "Bereit.");

  message("#Saved.");
  int32_t w = 0;
  for (int32_t i = 1; i <= max_windows; ++i)
    if (window_in_use(i)) w = i;
  ASSERT_NE(w, 0);
  EXPECT_EQ(window_table[w].title.view(), "Hinweis");
  EXPECT_EQ(first_button_caption(w), "Gut");
}
