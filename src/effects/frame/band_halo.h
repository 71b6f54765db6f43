// Rows as they were before any band wrote, for banded effects whose row y reads the rows
// y - reach .. y + reach and is written in place (effect_bands.h): a band reads its own rows from
// the layer once, before it writes them, and the reach rows beyond its edges from copies that the
// threads take of the rows around every edge, in the same run, before any band starts (the job's
// before). This moves half the bytes of a copy of the whole rectangle taken first (which the
// threads then read back), so rows that cost little to make no longer wait on the memory's
// bandwidth twice. On one thread the job takes all rows in one band, with nothing to copy.
#pragma once
#include <cstdint>

#include "effects/frame/effect_bands.h"

// The rows of the rectangle's columns xa .. xb (rows 0 .. job.rows - 1 standing for layer rows
// y1 ..); a row outside them (the small blurs read one row past each end) is never written, so it
// is read from the layer whenever asked.
class tbandhalo {
 public:
  // Fits the job's bands (fitted_band, the tail cut for the threads; one band on one thread) and
  // takes the memory for the copies.
  // flip: row r stands for layer row y2 - r (a walk from the bottom up), else y1 + r.
  tbandhalo(const teffectrun& run, int32_t xa, int32_t xb, int32_t reach, tbandjob& job, bool flip = false);
  ~tbandhalo();
  tbandhalo(const tbandhalo&) = delete;
  tbandhalo& operator=(const tbandhalo&) = delete;
  // Has the job's threads copy the rows around the bands' edges first, in the job's own run (the
  // job's before); false without memory for the copies' list. A copy that finds no memory fails
  // the job before any row is written.
  bool take(tbandjob& job);

 private:
  friend class thalorows;
  const teffectrun& run_;
  int32_t xa_, xb_, reach_;
  bool flip_;
  int64_t bytes_;
  tbandgeometry claims_{};
  int32_t edges_ = 0;
  // Per edge k (1 ..): rows B_k - reach .. B_k + reach - 1 around the first row B_k of claim k (the
  // claims' rows follow the job's, its cut tail too), in a block of its own that the thread
  // copying them takes: one block for all edges would come from fresh pages of the system, whose
  // faults and return cost more than the copies.
  thostblock<uint8_t*> saved_;
  tbandjob copy_;  // the copies' claims, an edge a claim
  void read(int32_t r, uint8_t* into) const;
  friend void band_halo_copy(tbandjob& job, bool reports);
};

// One thread's view of the rows: its own band's rows in a ring, read from the layer when first
// asked for, the rows beyond the band's edges from the copies.
class thalorows {
 public:
  explicit thalorows(const tbandhalo& halo);
  // Every block it asked for, the row outside the rectangle too: a thread that goes on without one
  // would write rows though a request of the run was refused.
  bool ready() const { return bool(ring_) && bool(tags_) && bool(outside_); }
  // Row r as it was before any band wrote, asked for while making row y (r within y - reach ..
  // y + reach); rows of y's band are asked for in the order of the rows made.
  const uint8_t* row(int32_t r, int32_t y);

 private:
  const tbandhalo& halo_;
  int32_t slots_;
  thostblock<uint8_t> ring_;
  thostblock<int32_t> tags_;
  thostblock<uint8_t> outside_;  // a row outside the rectangle
};
