// Speed of one typed character in the text tool on one core: a character goes in at the start, the
// middle or the end of the 2000-character paragraph (bench_text.h) the way edit mode types it —
// inserted at the caret, the spelling pass (off, or on with the English dictionary), the range of
// characters whose boxes the change touches found, cleared and drawn — with the spelling off and
// on. The character is taken out again outside the timing. Goal: under 16 ms with the spelling off.
// Figures: milliseconds per keystroke. Run by hand.
#include <benchmark/benchmark.h>

#include "bench_text.h"
#include "tools/text/spelling.h"
#include "tools/text/text_input.h"
#include "tools/text/text_layer.h"
#include "tools/text/text_spellmarks.h"

namespace {

using namespace bench_text;

// Removes character index without drawing, so that every keystroke meets the same paragraph.
void take_out(int32_t index) {
  std::memmove(text_chars + (index - 1), text_chars + index,
               static_cast<size_t>(text_charcount - index) * sizeof(ttextchar));
  mem_resize(text_chars, int64_t{text_charcount} * int64_t{sizeof(ttextchar)},
             int64_t{text_charcount - 1} * int64_t{sizeof(ttextchar)});
  --text_charcount;
}

void BM_keystroke(benchmark::State& state) {
  const tparagraph& p = paragraph();
  static bool spelling_ready = false;
  if (!spelling_ready) {
    spellcheck_init();
    spellcheck_language = "en";
    spelling_ready = true;
  }
  spellcheck_auto = state.range(1) != 0 ? -1 : 0;
  text_render(p.image, p.layer, 1, text_charcount);
  const int32_t at[] = {0, characters / 2, characters};
  for (auto _ : state) {
    text_caret = at[state.range(0)];
    textchar_insert(p.image, p.layer, 'x', p.font, 0);
    text_spellcheck();
    int32_t first = text_caret, last = text_charcount;
    text_affected_range(p.image, p.layer, first, last);
    textchars_clear(p.image, p.layer, first, last);
    text_render(p.image, p.layer, first, last);
    state.PauseTiming();
    take_out(text_caret);
    text_line_metrics(p.image, p.layer);
    state.ResumeTiming();
  }
  state.counters["words"] = static_cast<double>(spell_words.size());
  text_spelling_end();
}
// Position 0 start, 1 middle, 2 end; spelling 0 off, 1 on.
BENCHMARK(BM_keystroke)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
