// The use clock and band holds of the tiled memory. A thread that walks a band of rows makes
// several row calls on each page of the band; outside a hold each call pins and unpins every page it
// crosses (a locked instruction each, which also waits for the piece's stores) and takes its stamp
// from the clock that every thread shares. Inside a hold the plain byte and row calls keep the pins
// they took, so a later call on a held page touches no shared word, and the thread takes its stamps
// from a batch of the clock; between its calls the thread keeps the store's lock shared
// (vbuffer.cpp), given up as soon as a writer waits.
//
// Held pins are ordinary pins: a held page is never chosen for page-out, and the last unpin of a
// page that came in past the limit sends pages out as before. What a hold keeps is bounded (per
// thread and, for all threads together, a share of the memory limit), so a picture larger than the
// limit is still walked within it but for the few pages the holds keep. Held pages are given back
// at the hold's end, when a newer page needs the place, and by any thread that takes the store's
// lock exclusive: no shared holder is inside the store then, and the exclusive holder may free or
// copy the buffers the holds point into.
#include <algorithm>
#include <mutex>
#include <vector>

#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_internal.h"

int32_t vbuffer_hold_most = 32;

namespace {

constexpr int32_t hold_slots_max = 64;
// Stamps a hold takes from the clock at once. Pages of several holds are then ordered by their
// batches, not by the exact moment of each call; one thread's own stamps stay in order.
constexpr int32_t hold_stamp_batch = 256;

// One thread's hold. Its pages (count, last, pages) are read and changed by its thread only inside
// a call that holds the store's lock shared (or at the hold's end and the thread's, which take
// it), and by an exclusive holder of the lock (which gives the pages back): the store's lock orders
// the two. Between its calls the thread may have let the lock go (a pause, a writer waiting), so it
// never looks at them there. The other fields are the thread's own.
struct tholdstate {
  int32_t depth = 0;
  int32_t count = 0;
  int32_t last = 0;  // the entry found last: a row meets its pages in the order they were held
  uint32_t tick = 0;
  uint32_t stamp_next = 0;
  int32_t stamps_left = 0;
  bool listed = false;
  tvbufferheld pages[hold_slots_max] = {};
};

thread_local tholdstate hold_state;

// Holds of every thread that ever began one, for the exclusive holder's release.
std::mutex hold_list_lock;
std::vector<tholdstate*> hold_list;
// Pages all holds keep.
std::atomic<int32_t> hold_pages_total{0};

// Gives back entry i of a hold (its last entry takes the place).
void hold_give_back(tholdstate& h, int32_t i) {
  vbuffer_unpin(h.pages[i].page);
  h.pages[i] = h.pages[--h.count];
  if (h.last >= h.count) h.last = 0;
  hold_pages_total.fetch_sub(1, std::memory_order_relaxed);
}

void hold_give_back_all(tholdstate& h) {
  while (h.count > 0) hold_give_back(h, h.count - 1);
}

// Ends the hold of a thread that ends inside it and takes the hold off the list: its pages go back,
// and so does the store's lock it kept shared between its calls, which no one else could let go.
struct tholdlisting {
  bool made = false;
  ~tholdlisting() {
    if (!hold_state.listed) return;
    if (hold_state.depth > 0) {
      hold_state.depth = 1;
      vbuffer_hold_end();
    }
    std::lock_guard<std::mutex> l(hold_list_lock);
    hold_list.erase(std::remove(hold_list.begin(), hold_list.end(), &hold_state), hold_list.end());
  }
};
thread_local tholdlisting hold_listing;

// Pages a thread's hold may keep, and all holds together: a quarter of the memory limit, so the
// pages nobody holds keep the rest.
int32_t hold_own_most() { return std::clamp(vbuffer_hold_most, 0, hold_slots_max); }
int32_t hold_all_most() {
  return int32_t(std::min<int64_t>(INT32_MAX, vbuffer_memory_limit.load(std::memory_order_relaxed) / vbuffer_page_size / 4));
}

}  // namespace

namespace {

// The clock's next count stamps (the first returned); after a wrap, 0 keeps meaning "oldest" only.
uint32_t hold_clock_take(int32_t count) {
  const uint32_t first = static_cast<uint32_t>(vbuffer_clock.fetch_add(count, std::memory_order_relaxed));
  if (first + uint32_t(count) == 0) {
    int32_t wrapped = 0;
    vbuffer_clock.compare_exchange_strong(wrapped, 1, std::memory_order_relaxed);
  }
  return first;
}

}  // namespace

int32_t vbuffer_take_stamp() {
  tholdstate& h = hold_state;
  if (h.depth == 0) return static_cast<int32_t>(hold_clock_take(1));
  // A batch that reaches past the clock's wrap skips 0, as single stamps do.
  for (;;) {
    if (h.stamps_left == 0) {
      h.stamp_next = hold_clock_take(hold_stamp_batch);
      h.stamps_left = hold_stamp_batch;
    }
    --h.stamps_left;
    const int32_t stamp = static_cast<int32_t>(h.stamp_next++);
    if (stamp != 0) return stamp;
  }
}

tvbufferheld* vbuffer_held(const tvbufferpagerecord* page) {
  tholdstate& h = hold_state;
  if (h.count == 0) return nullptr;
  for (int32_t k = 0, i = h.last; k < h.count; ++k, i = i + 1 == h.count ? 0 : i + 1) {
    if (h.pages[i].page != page) continue;
    h.pages[i].used = ++h.tick;
    // The next call on a row usually asks for the page held after this one.
    h.last = i + 1 == h.count ? 0 : i + 1;
    return &h.pages[i];
  }
  return nullptr;
}

bool vbuffer_hold_keep(tvbufferpagerecord* page, uint8_t* memory) {
  tholdstate& h = hold_state;
  if (h.depth == 0 || !memory) return false;
  if (h.count >= hold_own_most() || hold_pages_total.load(std::memory_order_relaxed) >= hold_all_most()) {
    if (h.count == 0) return false;
    // The page used longest ago makes room.
    int32_t oldest = 0;
    for (int32_t i = 1; i < h.count; ++i)
      if (h.pages[i].used - h.pages[oldest].used > 0x80000000u) oldest = i;
    hold_give_back(h, oldest);
  }
  if (h.count >= hold_own_most()) return false;
  hold_pages_total.fetch_add(1, std::memory_order_relaxed);
  h.pages[h.count++] = {page, memory, ++h.tick, false, false};
  return true;
}

void vbuffer_holds_release_all() {
  if (hold_pages_total.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard<std::mutex> l(hold_list_lock);
  for (tholdstate* h : hold_list) hold_give_back_all(*h);
}

void vbuffer_hold_begin() {
  tholdstate& h = hold_state;
  if (h.depth++ > 0) return;
  vbuffer_hold_share(true);
  if (!h.listed) {
    std::lock_guard<std::mutex> l(hold_list_lock);
    hold_list.push_back(&h);
    h.listed = true;
    hold_listing.made = true;  // made for this thread now, so the hold leaves the list at its end
  }
}

void vbuffer_hold_end() {
  tholdstate& h = hold_state;
  if (h.depth == 0 || --h.depth > 0) return;
  h.stamps_left = 0;
  {
    // Since the thread's last call an exclusive holder may have given the pages back: what is left
    // is known only under the lock. A band that did not pause still keeps the lock, and then this
    // costs nothing.
    tvbuffersharedlock g;
    hold_give_back_all(h);
  }
  vbuffer_hold_share(false);
}

int32_t vbuffer_hold_pages() {
  tvbuffersharedlock g;
  return hold_state.count;
}
