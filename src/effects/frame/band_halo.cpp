// Rows as they were before any band wrote (see band_halo.h).
#include "effects/frame/band_halo.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The job's bands before the copies' memory is asked for: one on one thread, else fitted.
int32_t band_halo_fit(const teffectrun& run, int32_t reach, tbandjob& job) {
  if (effect_threads(job.threads_asked) <= 1 || reach < 1) {
    job.band = std::max(1, job.rows);
    job.shift = 0;
    job.tail = 0;
  } else {
    // The least size passed here grows with the reach (16 up to reach 8, then 24 for reach 12),
    // since row() looks no further than the copies at a claim's two edges.
    job.band = std::max(1, fitted_band(run, job.rows, std::max(16, 2 * reach), job.threads_asked, job.shift));
    job.tail = band_cut_tail(job.band, effect_threads(job.threads_asked));
  }
  return std::max(0, band_claims(band_geometry(job)) - 1);
}

}  // namespace

// Initialising edges_ also sets the job's band, shift and tail, which must be final before claims_
// is taken from the job.
tbandhalo::tbandhalo(const teffectrun& run, int32_t xa, int32_t xb, int32_t reach, tbandjob& job, bool flip)
    : run_(run),
      xa_(xa),
      xb_(xb),
      reach_(std::max(0, reach)),
      flip_(flip),
      bytes_((int64_t(xb) - xa + 1) * run.bpp),
      edges_(band_halo_fit(run, reach, job)),
      saved_(run.api, reach_ > 0 ? edges_ : 0) {
  // Cleared so that the destructor finds null, not a stray pointer, at an edge that was never
  // copied.
  for (int32_t k = 0; saved_ && k < edges_; ++k) saved_[k] = nullptr;
  claims_ = band_geometry(job);
}

void tbandhalo::read(int32_t r, uint8_t* into) const {
  run_.api->layer_get_row(run_.image, run_.layer, xa_, flip_ ? run_.y2 - r : run_.y1 + r, xb_, into);
}

// Copies the rows around edge k (claims k - 1 and k meet at row B_k) for the claims 1 .. of the
// job's context's halo.
void band_halo_copy(tbandjob& job, bool reports) {
  tbandhalo& h = *static_cast<tbandhalo*>(job.context);
  tbandcursor cursor;
  while (band_next(job, reports, cursor)) {
    int32_t edge = 0, last = 0;
    band_claim_rows(h.claims_, cursor.row + 1, edge, last);
    // One block holds reach rows above the edge and reach rows from it on: edge 64 with reach 2
    // keeps rows 62 to 65.
    uint8_t* rows = static_cast<uint8_t*>(sdk_alloc(h.run_.api, 2 * h.reach_ * h.bytes_));
    if (!rows) {
      job.stop = true;
      return;
    }
    h.saved_[cursor.row] = rows;
    for (int32_t i = 0; i < 2 * h.reach_; ++i) {
      const int32_t r = edge - h.reach_ + i;
      // Places beyond the job's first or last row stay unfilled; row() reads such rows from the
      // layer instead.
      if (r >= 0 && r < h.claims_.rows) h.read(r, rows + i * h.bytes_);
    }
  }
}

tbandhalo::~tbandhalo() {
  for (int32_t k = 0; saved_ && k < edges_; ++k) sdk_free(run_.api, saved_[k]);
}

// True with nothing to copy, false when the pointer table is missing. The job keeps pointers into
// this halo, which must therefore outlive the run.
bool tbandhalo::take(tbandjob& job) {
  if (edges_ < 1 || reach_ < 1) return true;
  if (!saved_) return false;
  copy_.run = &run_;
  copy_.rows = edges_;
  copy_.band = 1;
  copy_.tail = 0;
  copy_.checks = false;
  copy_.context = this;
  job.before = &copy_;
  job.before_proc = band_halo_copy;
  return true;
}

// A window of 2 * reach + 1 rows fits without two sharing a slot: with reach 2, rows 8 to 12 take
// slots 3, 4, 0, 1, 2.
thalorows::thalorows(const tbandhalo& halo)
    : halo_(halo),
      slots_(2 * halo.reach_ + 1),
      ring_(halo.run_.api, slots_ * halo.bytes_),
      tags_(halo.run_.api, slots_),
      outside_(halo.run_.api, halo.bytes_) {
  for (int32_t s = 0; tags_ && s < slots_; ++s) tags_[s] = INT32_MIN;
}

const uint8_t* thalorows::row(int32_t r, int32_t y) {
  const tbandhalo& h = halo_;
  if (r < 0 || r >= h.claims_.rows) {
    h.read(r, outside_.get());
    return outside_.get();
  }
  const int32_t k = band_claim_of(h.claims_, y);
  int32_t first = 0, last = 0;
  band_claim_rows(h.claims_, k, first, last);
  // With first 64 and reach 2, row 63 is at index 1 of the block. A row further than reach from
  // the claim would fall outside it.
  if (r < first) return h.saved_[k - 1] + (r - (first - h.reach_)) * h.bytes_;
  if (r > last) return h.saved_[k] + (r - (last + 1 - h.reach_)) * h.bytes_;
  const int32_t s = r % slots_;
  uint8_t* at = ring_.get() + s * h.bytes_;
  // A matching tag returns the bytes as first read, even if the layer's row has changed since, so
  // a row must be requested before its own band overwrites it.
  if (tags_[s] != r) {
    h.read(r, at);
    tags_[s] = r;
  }
  return at;
}
