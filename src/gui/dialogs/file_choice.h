// Choosing one file through the file selector: the selector procedure that every command runs (a
// seam the tests fill with a scripted selector), and the choice of one file of one type that the
// settings, layout, brush, text, mask, selection and path files all make the same way. GUI thread
// only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The file selector the commands run (title, multiple -1/0, open -1 / save 0). Filled by its
// definition with choosefile (gui/dialogs/file_selector.h); tests put a scripted selector here.
extern void (*file_selector_proc)(std::string_view title, int32_t multiple, int32_t open);
void call_file_selector(std::string_view title, int32_t multiple, int32_t open);

// Every member has its default, so that a caller names only those it sets.
struct tonefilechoice {
  std::string_view title = {};
  bool open = true;
  std::string_view type_caption = {};           // the one file type's menu caption ("*.wps\t(Gallery settings")
  std::optional<std::string_view> folder = {};  // the folder to start in; none keeps the selector's
  std::string_view extension = {};              // given to a name without a dot (".wps") ...
  bool extension_when_opening = false;          // ... when saving, and also when opening if this is set
  bool keep_name = false;                       // offer the selector's chosen name again
};

// Runs the selector with the one file type; the chosen file's path, "" when cancelled or when the
// selector has no folder. The caller keeps the selector's folder and chosen file if they must
// survive.
std::string choose_one_file(const tonefilechoice& choice);
