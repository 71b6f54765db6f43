// The row walk that the lighting, special and texture plug-ins share: a worker's rows split into
// contiguous bands that several threads take one after another, each band walked in the effect's
// own order. Every output row is computed from pixels no other row changes (or, for an effect that
// reads the rows its walk already wrote, on one thread only), so the bytes written do not depend on
// how many threads there are. Only the worker's own thread reports progress, in order of the rows
// begun; every thread tests the cancel flag before each row. A row that a band reads across its
// edge (the neighbour row of a relief) is copied, by the threads of the walk, before any band
// writes, so no band sees what another band wrote.
#pragma once
#include <cstdint>

#include "effects/frame/effect_run.h"

// Threads a banded walk uses (0: one per processor, at most 32). Tests and benchmarks set it; 1
// keeps every walk on the worker's own thread, in the plain order of its effect.
extern int32_t band_thread_count;

// A worker's run: the record of its slot, the image, layer, rectangle and pixel layout (the run
// record every built-in effect plug-in's workers share).
using tfxrun = teffectrun;

// Reads the record of slot n of the frame; false when there is no record, image, layer or rectangle.
bool fx_begin(tpluginframe& frame, int32_t n, tfxrun& run);
bool fx_is_rgb8(const tfxrun& run);
bool fx_is_hdr(const tfxrun& run);

// Whether the record reads through the image unit's own one-pixel and row readers: then a row read
// through read_pixels gives exactly what reading its pixels one by one gives (also outside the
// layer), so an effect may read rows once and keep them.
bool fx_plain_reads(const tfxrun& run);
// Whether, besides, the writers are the image unit's own and write plainly (the layer itself is
// edited, no selection, every channel, transparency not locked, no fading): then putting a pixel
// stores its bytes as given inside the layer and drops it outside, and putting a row stores the
// row's bytes inside the layer, so an effect may change rows in memory and write each once.
bool fx_plain_pixels(const tfxrun& run);
// Whether the one-pixel writer keeps a pixel put at (x, y): it lies on the layer.
bool fx_on_layer(const tfxrun& run, int32_t x, int32_t y);

// Rows xa .. xb of the layer as read_pixels reads them, held in slots (row y in slot y mod slots):
// a row is read when first asked for, and again after it was forgotten (written meanwhile). Rows
// asked for together must lie within slots consecutive rows.
class tfxrowring {
 public:
  tfxrowring(const tfxrun& run, int32_t xa, int32_t xb, int32_t slots);
  explicit operator bool() const { return pixels_ && rows_; }
  // Pixels xa .. xb of row y.
  uint8_t* row(int32_t y);
  void forget(int32_t y);
  // Whether row y has been read and not forgotten since.
  bool holds(int32_t y) const;

 private:
  const tfxrun& run_;
  int32_t xa_, xb_, slots_;
  int64_t bytes_;
  thostblock<uint8_t> pixels_;
  thostblock<int64_t> rows_;  // the row each slot holds (INT64_MIN: none)
};

struct trowbandjob;

// What one thread holds while it walks its bands: three rows of the rectangle's width with a pixel
// to spare on each side, and the effect's own scratch.
struct tbandthread {
  trowbandjob* job;
  uint8_t* own;        // the row being computed, as read (pixel x1 - 1 .. x2 + 1)
  uint8_t* neighbour;  // its neighbour row, as read (pixel x1 - 1 .. x2 + 1)
  uint8_t* out;        // the new row (pixel x1 .. x2)
  void* scratch;       // the effect's (thread_begin)
  int32_t band_first, band_last;  // rows of the band being walked
  int32_t band;
};

struct trowbandjob {
  const tfxrun* run = nullptr;
  const void* effect = nullptr;  // the effect's parameters, read only while the threads run
  int32_t order = 1;             // +1: each band top to bottom; -1: bottom to top
  bool single = false;           // one thread and one band: rows read what earlier rows wrote
  // Rows of very different cost (a fractal's): many short bands spread the work evenly. Otherwise
  // the bands follow the layer's pages (effect_bands.h, fitted_band), so that threads do not
  // contend for the pages of the rows they read and write.
  bool uneven_rows = false;
  // The neighbour row each row reads unchanged (0: none; -1 the row above, +1 the row below), and
  // the columns read of the own and the neighbour row: x1 + from .. x2 + to (from, to in -1..1),
  // through the one-pixel reader when pixels is set, else through the row reader.
  int32_t neighbour = 0;
  int32_t own_from = 0, own_to = 0, neighbour_from = 0, neighbour_to = 0;
  bool own_pixels = false, neighbour_pixels = false;
  bool read_own = true;  // false: the effect fills own rows itself (from a snapshot)
  // The effect's scratch per thread (nil: none), taken before any row is written; thread_begin
  // false: no memory, nothing is written. thread_end frees what t.scratch holds (called whenever
  // scratch was set, also after a failed thread_begin).
  bool (*thread_begin)(tbandthread& t) = nullptr;
  void (*thread_end)(tbandthread& t) = nullptr;
  // Called at the start of each band, before its first row; false stops the walk.
  bool (*band_begin)(tbandthread& t) = nullptr;
  // Computes the new row y into t.out from t.own and t.neighbour.
  void (*row)(tbandthread& t, int32_t y) = nullptr;
  // Sets the redraw rectangle down to the last row of the unbroken run of finished rows from the
  // top (the Lens flare tells the host after every row).
  bool report_rows = false;

  // Filled by the walk.
  int32_t bands = 1;
  int32_t band_rows = 0;     // rows of a band when they follow the pages (0: bands of equal shares)
  int32_t band_shift = 0;    // the first such band has band_rows - band_shift rows
  int32_t band_tail = 0;     // the last such bands cut into pieces (effect_bands.h, band_cut_tail)
  uint8_t* saved = nullptr;  // per band: its neighbour row across the band's edge
  int64_t saved_bytes = 0;   // of one saved row
  bool stopped = false;      // cancelled or without memory
};

// Walks the rectangle's rows as the job says and writes each new row with the record's row writer.
// False when the walk was cancelled or lacked memory (rows already written stay).
bool walk_bands(trowbandjob& job);
