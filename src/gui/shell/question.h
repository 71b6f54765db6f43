// The four modal question boxes (Yes / No, Yes / No / Cancel, Yes / No / No to all / Cancel, and
// three buttons of the caller's) asked before an operation that would lose or overwrite something.
// Each box builds its own window, pumps events and runs the idle tasks until it has an answer,
// closes the window and returns a number. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tbmpimage;

// The 32 x 32 picture shown in every box; nil draws none. Set by load_question_picture.
extern const tbmpimage* question_picture;
// Points question_picture at the GUI library's built-in question picture (gui/draw/gui_pictures.h);
// the start-up's built-in pictures step calls it.
void load_question_picture();

// Most lines a question text is shown as.
constexpr int32_t question_max_lines = 16;

// -1 Yes, 0 No.
int32_t ask_yes_no(std::string_view text);
// 1 Yes, 2 No, 3 Cancel.
int32_t ask_yes_no_cancel(std::string_view text);
// 1 Yes, 2 No, 3 No to all, 4 Cancel.
int32_t query3(std::string_view text);
// 1, 2 or 3. A button is "caption;tip" or a caption; a first caption beginning with '#' is greyed.
// focus is the button Return takes at the start (1..3); 0 leaves Return without effect.
int32_t ask_choice(std::string_view heading, std::string_view text, std::string_view button1,
                   std::string_view button2, std::string_view button3, int32_t focus);

// Hands the press in progress to a tool window that runs its own loop (the boxes above, the file
// dialogs), also while a modal dialog that asked it stays the active window.
void click_tool_dialog(int32_t window);

// ---- Shared with the tests ----

// The text cut at every ';' into at most question_max_lines lines.
// The lines of a text broken at each ';', at most max_lines; the last line takes the rest of the
// text with its breaks shown as spaces. Question boxes and messages share it.
std::vector<std::string> split_text_lines(std::string_view text, int32_t max_lines);
std::vector<std::string> question_lines(std::string_view text);
// The client size of a box showing these lines (split: the text was cut at ';').
void question_client_size(const std::vector<std::string>& lines, bool split, int32_t& width,
                          int32_t& height);
