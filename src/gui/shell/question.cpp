// The four question boxes: each fills a box description (buttons, keys, focus, size) and hands it
// to the box engine.
#include "gui/shell/question.h"

#include "gui/shell/question_internal.h"
#include "gui/text/font.h"
#include "gui/text/text_draw.h"
#include "gui/windows/window_table.h"
#include "os/translation.h"

namespace {

// Turns a question's text and captions into a tquestionbox and returns the number run_question_box
// gives for it. ask_yes_no and ask_choice break the text at ';' and let the height grow with the
// lines, while ask_yes_no_cancel and query3 use one_line_box, which keeps the text whole at a
// fixed height. The focus counts buttons from 1, and in each box Escape gives the result of the
// last button.
constexpr std::string_view fixed_heading = "How do you want to proceed ?";
constexpr int32_t text_margin = 55;

// One button of the caller's: the caption before the first ';', the tip after it; a leading '#'
// greys the button.
tquestionbutton caller_button(std::string_view given, int32_t result, bool may_grey) {
  // Without a ';' the whole text stays the caption and the tip stays empty; "Save;Write the file"
  // gives the caption "Save" and the tip "Write the file".
  tquestionbutton b{std::string(given), "", result, 0, false};
  const size_t semi = given.find(';');
  if (semi != std::string_view::npos) {
    b.caption = std::string(given.substr(0, semi));
    b.tip = std::string(given.substr(semi + 1));
  }
  if (may_grey && !b.caption.empty() && b.caption[0] == '#') {
    b.greyed = true;
    b.caption.erase(0, 1);
  }
  return b;
}

// One of the boxes' own buttons, captioned in the interface language.
tquestionbutton fixed_button(std::string_view caption, int32_t result, char key) {
  return {std::string(tr(caption)), "", result, key, false};
}

tquestionbox one_line_box(std::string_view text) {
  tquestionbox box{};
  box.flags = wf_close;
  box.heading = std::string(tr(fixed_heading));
  box.lines = {std::string(text)};
  // Measures box.lines, so the lines have to be filled in before this call.
  question_client_size(box.lines, false, box.width, box.height);
  box.return_enabled = true;
  return box;
}

}  // namespace

std::vector<std::string> split_text_lines(std::string_view text, int32_t max_lines) {
  // "a;b;c" with max_lines 2 gives "a" and "b c". An empty text gives one empty line, and a
  // max_lines below 1 never matches the size test, so it sets no limit.
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t semi = text.find(';', start);
    // The last line that fits takes the rest of the text, its breaks shown as spaces, so that
    // nothing the caller wrote goes unseen.
    if (static_cast<int32_t>(lines.size()) == max_lines - 1 || semi == std::string_view::npos) {
      std::string rest(text.substr(start));
      for (char& c : rest)
        if (c == ';') c = ' ';
      lines.push_back(rest);
      return lines;
    }
    lines.emplace_back(text.substr(start, semi - start));
    start = semi + 1;
  }
}

std::vector<std::string> question_lines(std::string_view text) {
  return split_text_lines(text, question_max_lines);
}

void question_client_size(const std::vector<std::string>& lines, bool split, int32_t& width,
                          int32_t& height) {
  int32_t widest = 0;
  for (const std::string& line : lines) {
    // Widths are taken in face 0, and face 0 is left selected on return; the caller's face is not
    // restored.
    current_face = 0;
    const int32_t w = text_width(line);
    if (w > widest) widest = w;
  }
  current_face = 0;
  width = widest + text_margin;
  // Three split lines give 97 + 45 = 142 rows; an unsplit box has 114 rows.
  height = split ? 97 + 15 * static_cast<int32_t>(lines.size()) : 114;
}

int32_t ask_yes_no(std::string_view text) {
  tquestionbox box{};
  box.flags = wf_close | wf_tool;
  box.heading = std::string(tr(fixed_heading));
  box.lines = question_lines(text);
  question_client_size(box.lines, true, box.width, box.height);
  // The band becomes object 1 of the stream, so the box engine counts the buttons' clicks from
  // object 2.
  box.band_first = true;
  box.buttons = {fixed_button("Yes", -1, 'y'), fixed_button("No", 0, 'n')};
  // The focus starts on No, so pressing Return at once answers 0.
  box.focus = 2;
  box.return_enabled = true;
  box.escape_result = 0;
  return run_question_box(box);
}

int32_t ask_yes_no_cancel(std::string_view text) {
  tquestionbox box = one_line_box(text);
  box.buttons = {fixed_button("Yes", 1, 'y'), fixed_button("No", 2, 'n'), fixed_button("Cancel", 3, 'c')};
  box.focus = 3;
  box.escape_result = 3;
  return run_question_box(box);
}

int32_t query3(std::string_view text) {
  tquestionbox box = one_line_box(text);
  box.buttons = {fixed_button("Yes", 1, 'y'), fixed_button("No", 2, 'n'), fixed_button("No to all", 3, 'a'),
                 fixed_button("Cancel", 4, 'c')};
  box.focus = 4;
  box.escape_result = 4;
  return run_question_box(box);
}

int32_t ask_choice(std::string_view heading, std::string_view text, std::string_view button1,
                   std::string_view button2, std::string_view button3, int32_t focus) {
  tquestionbox box{};
  box.flags = wf_close;
  box.heading = std::string(heading);
  box.lines = question_lines(text);
  question_client_size(box.lines, true, box.width, box.height);
  box.buttons = {caller_button(button1, 1, true), caller_button(button2, 2, false),
                 caller_button(button3, 3, false)};
  // A focus outside 0..3 starts on no button but keeps Return enabled, so Right can move to button
  // 1 and Return then answers 1. With 0, Return stays off even after the focus moves.
  box.focus = focus >= 1 && focus <= 3 ? focus : 0;
  box.return_enabled = focus != 0;
  box.escape_result = 3;
  return run_question_box(box);
}
