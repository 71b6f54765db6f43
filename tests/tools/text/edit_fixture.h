// Shared set-up of the text input tests: an edit state with one font entry without a face (so
// characters go in without metrics), emptied again afterwards, and the codes of the text.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "os/memory.h"
#include "tools/text/text_state.h"

class EditStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mem_alloc(text_fonts, int64_t{sizeof(ttextfont)});
    *text_fonts = ttextfont{};
    text_fontcount = 1;
    text_chars = nullptr;
    text_charcount = 0;
    text_caret = 0;
  }
  void TearDown() override {
    mem_free(text_chars);
    text_charcount = 0;
    mem_free(text_fonts);
    text_fontcount = 0;
  }
  static std::vector<uint16_t> codes() {
    std::vector<uint16_t> out;
    for (int32_t i = 1; i <= text_charcount; ++i) out.push_back(text_chars[i - 1].code);
    return out;
  }
};
