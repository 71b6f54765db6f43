// The description of one question box, shared by the four entry points and the box engine that
// builds the window and runs its loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tquestionbutton {
  std::string caption;
  std::string tip;     // empty: no bubble tip
  int32_t result;      // what a click (or its letter) answers
  int32_t letter;      // lower-case key code, 0 none
  bool greyed;
};

struct tquestionbox {
  int32_t flags;                    // window flags
  std::string heading;
  std::vector<std::string> lines;   // shown one label each
  int32_t width, height;            // client area
  bool band_first;                  // heading band before the buttons in the stream
  int32_t focus;                    // push-button ordinal Return takes at first, 0 none
  bool return_enabled;
  int32_t escape_result;            // Escape and the close button
  std::vector<tquestionbutton> buttons;  // left to right
};

// Builds the box, runs it until answered, closes it and returns the answer.
int32_t run_question_box(const tquestionbox& box);
