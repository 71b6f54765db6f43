// The choice of one file of one type through the selector seam: what the selector is offered (title,
// open or save, the one type, the start folder and name) and the path made of its answer, with the
// extension rules, a cancel and a selector without a folder.
#include <gtest/gtest.h>

#include <string>

#include "gui/dialogs/file_choice.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"

namespace {

struct tfilechoiceseen {
  std::string title, type, folder, offered_name;
  int32_t open = 1;
};
tfilechoiceseen file_choice_seen;
std::string file_choice_answer;

void file_choice_selector(std::string_view title, int32_t, int32_t open) {
  string255 caption;
  menu_caption(1, file_types_menu, caption);
  file_choice_seen = {std::string(title), std::string(caption.view()), std::string(file_selector_dir.view()),
                      std::string(chosen_file.view()), open};
  chosen_file = file_choice_answer;
}

struct tfilechoicecase {
  const char* name;
  tonefilechoice choice;
  const char* folder_before;  // the selector's folder when the choice starts
  const char* answer;         // the name the selector gives back; "" cancels
  const char* path;           // what the choice gives
};

TEST(FileChoice, ThePathFollowsTheAnswerAndTheExtensionRules) {
  const tfilechoicecase cases[] = {
      {"saving adds the extension", {.title = "Save", .open = false, .type_caption = "*.gvs\t(Selection", .extension = ".gvs"},
       "/work", "mine", "/work/mine.gvs"},
      {"opening does not", {.title = "Open", .type_caption = "*.gvs\t(Selection", .extension = ".gvs"}, "/work", "mine",
       "/work/mine"},
      {"unless asked to", {.type_caption = "*.lay", .extension = ".lay", .extension_when_opening = true}, "/work", "mine",
       "/work/mine.lay"},
      {"a name with a dot keeps it", {.open = false, .type_caption = "*.lay", .extension = ".lay"}, "/work/", "my.old",
       "/work/my.old"},
      {"the start folder given", {.type_caption = "*.wps", .folder = "/home/me"}, "/work", "a.wps", "/home/me/a.wps"},
      {"a cancel", {.type_caption = "*.wps"}, "/work", "", ""},
      {"a selector without a folder", {.type_caption = "*.wps"}, "", "a.wps", ""},
  };
  void (*kept_proc)(std::string_view, int32_t, int32_t) = file_selector_proc;
  file_selector_proc = file_choice_selector;
  tmenurecord* kept_types = file_types_menu;
  for (const tfilechoicecase& c : cases) {
    SCOPED_TRACE(c.name);
    file_selector_dir = c.folder_before;
    chosen_file = "offered";
    file_choice_answer = c.answer;
    EXPECT_EQ(choose_one_file(c.choice), c.path);
    EXPECT_EQ(file_choice_seen.title, std::string(c.choice.title));
    EXPECT_EQ(file_choice_seen.open, c.choice.open ? -1 : 0);
    EXPECT_EQ(file_choice_seen.type, std::string(c.choice.type_caption));
    EXPECT_EQ(file_choice_seen.folder, c.choice.folder ? std::string(*c.choice.folder) : std::string(c.folder_before));
    EXPECT_EQ(file_choice_seen.offered_name, "") << "a new choice offers no name";
    EXPECT_EQ(file_types_menu, kept_types) << "the caller's types are put back";
  }
  // Keeping the name offers the selector's last one again.
  chosen_file = "last.gvm";
  file_choice_answer = "last.gvm";
  file_selector_dir = "/work";
  EXPECT_EQ(choose_one_file({.open = false, .type_caption = "*.gvm", .extension = ".gvm", .keep_name = true}),
            "/work/last.gvm");
  EXPECT_EQ(file_choice_seen.offered_name, "last.gvm");
  file_selector_proc = kept_proc;
  file_selector_dir = "";
  chosen_file.clear();
}

}  // namespace
