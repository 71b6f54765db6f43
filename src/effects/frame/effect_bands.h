// Rows of an effect shared among threads: the worker's own thread and members of the program's
// crew (render_crew.h) claim bands of consecutive rows until none are left. Bands end where the
// layer's pages end where the picture has enough rows for that (fitted_band): threads that write
// rows of one page at once contend for the page's pin word on every row call, which cost cheap
// effects half their gain. The last few bands are cut into quarter claims, so that a thread that
// starts late or is slowed by other work does not keep the others waiting for a whole band. Only
// for effects whose rows read a snapshot or their own pixels, so each output row is the same
// whoever computes it. The worker's own thread reports progress for every row begun, in order,
// each report followed by the cancel test (as a worker on one thread does); the helpers only test
// the cancel flag.
#pragma once
#include <atomic>
#include <cstdint>

#include "effects/frame/effect_run.h"

// Threads for banded rows, the worker's own included (0: one per processor); tests and benchmarks
// set 1 for a single thread.
extern int32_t effect_thread_count;

struct tbandjob {
  const teffectrun* run = nullptr;
  int32_t rows = 0;            // rows 0 .. rows - 1 (of the rectangle, usually)
  int32_t band = 16;           // rows a claim takes
  int32_t shift = 0;           // the first claim takes band - shift rows (0 .. band - 1), the others band
  // The last tail bands are each cut into band_pieces claims, so that the threads end together: a
  // thread slowed by the machine's other work, or woken late, then holds up the others for a short
  // claim rather than a whole band (-1: run_bands decides for its threads; 0: none).
  int32_t tail = -1;
  int32_t progress_total = 0;  // the total of the progress calls
  void* context = nullptr;     // the effect's own settings, read only by the threads
  bool checks = true;          // false: a pass without progress calls and without the cancel test
  int32_t threads_asked = -1;  // threads wanted (0: one per processor); -1: effect_thread_count
  std::atomic<int32_t> next{0};
  std::atomic<int32_t> begun{0};
  int32_t reported = 0;  // by the worker's own thread only
  std::atomic<bool> stop{false};
  std::atomic<int32_t> threads{1};  // threads running the job (set by run_bands)
  std::atomic<int32_t> arrived{0};  // threads that have taken their memory
  std::atomic<bool> failed{false};  // a thread could not
  // A job each thread works on first, in the same run, before its share of this one (the copies of
  // the rows beyond the bands' edges, band_halo.h): no row of this job is written before every
  // thread has left it, since each takes its share's memory only then; its stop fails this job.
  tbandjob* before = nullptr;
  void (*before_proc)(tbandjob& job, bool reports) = nullptr;
};

// One thread's share: it takes its scratch memory, tells band_ready whether it could, then claims
// rows with band_next until false. reports is true on the worker's own thread.
using tbandproc = void (*)(tbandjob& job, bool reports);

// Runs proc on the threads (one when parallel is false) and returns once all ended: true when
// every row was done, false when the run was stopped or a thread failed.
bool run_bands(tbandjob& job, tbandproc proc, bool parallel);

// The rectangle's rows 0 .. height - 1 by proc on the effect threads, in claims of at least band
// rows fitted to the pages (fitted_band), the progress over height - 1, context the effect's own:
// run_bands of such a job. Rows of very different cost (uneven: Radial and Zoom blur's) keep claims
// of band rows, which spread them evenly.
bool run_row_bands(const teffectrun& run, void* context, tbandproc proc, int32_t band = 16, bool uneven = false);

// A pass over the rectangle's rows 0 .. height - 1 that makes nothing to show (a first pass that
// measures or counts): run_row_bands without progress calls and without the cancel test, which
// proc makes itself where it wants one.
bool run_row_pass(const teffectrun& run, void* context, tbandproc proc);

// Rows of a claim for a run of rows on threads threads (0: effect_thread_count) that asks at least
// least rows a claim: the rows of a page of the layer while every thread still gets two claims of
// them, else the largest halving of it that does (at least least), else least. shift then makes the
// claims end at the layer's page rows, counted from the run's first row y1.
int32_t fitted_band(const teffectrun& run, int32_t rows, int32_t least, int32_t threads, int32_t& shift);

// Threads a job asking for threads_asked would have (0: one per processor; -1: effect_thread_count).
int32_t effect_threads(int32_t threads_asked);

// Copies the layer's rows ya .. yb, columns xa .. xb, as the row reader gives them, into a host
// buffer of rows of (xb - xa + 1) x bpp bytes, row ya at 0, on the effect threads. False when a
// write failed or a thread had no memory.
bool copy_rows_banded(const teffectrun& run, tvbufferhandle handle, int32_t xa, int32_t xb, int32_t ya, int32_t yb);

// Claims a tail band is cut into, when its rows allow two a piece.
constexpr int32_t band_pieces = 4;
// Where a job's claims lie: its rows, band, shift and tail (at or above 0).
struct tbandgeometry {
  int32_t rows, band, shift, tail;
};
inline tbandgeometry band_geometry(const tbandjob& job) { return {job.rows, job.band, job.shift, job.tail}; }
int32_t band_claims(const tbandgeometry& g);
// Rows first .. last of claim c; false when c is past the last claim. A piece may be empty
// (first > last) where a tail band has fewer rows than pieces.
bool band_claim_rows(const tbandgeometry& g, int32_t c, int32_t& first, int32_t& last);
// The claim that takes row r (0 .. rows - 1).
int32_t band_claim_of(const tbandgeometry& g, int32_t r);
// The tail to cut of bands of band rows on threads threads: half as many bands as threads, when a
// band holds two rows for each piece.
int32_t band_cut_tail(int32_t band, int32_t threads);

// Waits until every thread of the job has taken its memory: false for all of them (the job
// stopped) when any could not, so a failing allocation leaves every row unwritten.
bool band_ready(tbandjob& job, bool ok);

// The next row for this thread (progress and the cancel test first); false when none is left or
// the job stops. The cursor holds the thread's current band between calls, and the pages its row
// calls meet (vbuffer_hold_begin) from the band's first row until the next band, the walk's end or
// the cursor's end.
struct tbandcursor {
  int32_t row = -1, last = -1;
  bool holding = false;
  tbandcursor() = default;
  tbandcursor(const tbandcursor&) = delete;
  tbandcursor& operator=(const tbandcursor&) = delete;
  ~tbandcursor();
};
bool band_next(tbandjob& job, bool reports, tbandcursor& cursor);
