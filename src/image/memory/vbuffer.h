// Tiled pixel memory: every pixel plane of the program is a buffer of this
// store, cut into pages of 2048 bytes by 128 rows that get memory on their first write, read as the
// buffer's fill pattern until then, and go to a private swap file, least recently used first, when
// the memory limit would be passed. A page that holds nothing but a small block repeated (one
// value: a new image's background, the composite of an empty picture; the checkerboard shown for a
// transparent one) costs neither memory nor swap: it goes out of memory without a write, reads as
// its block, and a write that leaves it as it was brings nothing in.
//
// Threads: effect workers, the thumbnail loader and the GUI thread may call every operation below at
// the same time. The store's lock is a reader/writer lock: the byte, row, column and page calls hold
// it shared, so several threads copy rows at once, while the calls that make, free or copy buffers
// hold it exclusive. A row call on a page already in memory takes no lock shared by all threads
// beyond that shared hold: it pins the page (page-out passes pinned pages by), copies and unpins;
// only a page-in, a page-out or an allocation takes the page lock. A row read or written by one
// call is whole against the other calls on that row (each row has a reader/writer lock of its
// own), and page memory stays within the limit plus the pages that running calls hold pinned. A
// page pointer handed out by vbuffer_pointer stays valid only until the next page-in by any thread;
// code that holds one across other calls either keeps the lock exclusive (tvbufferlock) or pins the
// page (vbuffer_pin_pointer). Bytes written through such a pointer are not guarded against row
// calls of other threads.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Constants ----

constexpr int32_t vbuffer_page_width = 2048;    // bytes of one buffer row held by one page
constexpr int32_t vbuffer_page_height = 128;    // buffer rows held by one page
constexpr int32_t vbuffer_page_size = 262144;   // memory of one page and size of one swap slot
constexpr int32_t vbuffer_handle_count = 4096;  // handles 1..4096

// A block of 16 lines of 64 bytes that a page may repeat across and down its lines
// (tvbufferpagerecord::repeat_block), and the swap slot of such a page, which is no slot.
constexpr int32_t vbuffer_repeat_width = 64;
constexpr int32_t vbuffer_repeat_height = 16;
constexpr int32_t vbuffer_slot_repeating = -2;

// A buffer handle 1..4096; 0 means no buffer.
using tvbufferhandle = int32_t;

// ---- Records ----

// One page. After the four fields every reader knows comes the store's own bookkeeping
// (the least-recently-used list, the pin count and the page's own address in the store). The
// fields that row calls read or change without the page lock are atomic.
struct tvbufferpagerecord {
  std::atomic<uint8_t*> memory;  // the page's 262144 bytes while it is in memory, else nil
  // 1-based slot of the swap file holding (or last holding) the page; -1 never written out (out of
  // memory it reads as the buffer's fill pattern); -2 (vbuffer_slot_repeating) no slot either, and
  // out of memory it reads as its repeat_block
  std::atomic<int32_t> swap_slot;
  std::atomic<int32_t> use_stamp;  // the use clock at the page's last use; 0 also marks the page as oldest
  std::atomic<int32_t> dirty;      // -1 the memory differs from the swap slot (or there is no slot yet), 0 clean
  // -- implementation fields --
  // While the page is in memory: its lines from the first on that their last writer found to
  // repeat their first 64 bytes (a page that may leave memory as a block then needs only those
  // bytes of them compared); -1 once a pointer into the page went out, as nobody checks the bytes
  // written through it. 0 when the page comes in. It fills the record's padding.
  std::atomic<int32_t> lines_checked;
  tvbufferpagerecord* lru_prev;  // neighbours in the use list while the page is in memory
  tvbufferpagerecord* lru_next;
  uint8_t lru_where;     // 0 not listed, 1 in the use list, 2 among the oldest (stamp 0) pages
  // Held while a pending line of the page is given its bytes (or handed to a writer that covers it
  // whole), so that a row writer holding only a pin and the page lock's holders never fill one line
  // twice or over new bytes: the page's own, as threads writing rows of different pages would
  // otherwise meet on a shared lock's word at every row.
  std::atomic<uint8_t> fill_lock;
  int32_t listed_stamp;  // the stamp the page's place in the use list follows (use_stamp may be newer)
  // Bits 0..29: pins (> 0: never chosen for page-out, vbuffer_pin_pointer and running calls); bit
  // 30: the page came in past the memory limit, so its last unpin sends a page out; negative
  // while the page is being paged out.
  std::atomic<int32_t> pins;
  int32_t handle;  // owning buffer
  int32_t page;    // 1-based page index in the owning buffer
  // The store's page-ins counted (modulo 2^32), plus one, when vbuffer_pointer last gave out a
  // pointer into the page: while no page-in has followed, that pointer is valid and the page does
  // not leave memory but to make room for a page-in. Read and written under the page lock; it
  // fills the record's padding, so the page table does not grow.
  uint32_t pointer_mark;
  // Lines (bit l % 64 of word l / 64) that read as they did out of memory though the page is in
  // memory: a never-written page, or one that repeats a block, that a row call brings in gets the
  // fill pattern or its block line by line as lines are asked for, so lines that a writer covers
  // whole are never filled first. 0 for every other page.
  std::atomic<uint64_t> pending_lines[2];
  // The page's bytes while its slot is vbuffer_slot_repeating and it is out of memory: line l is
  // line l % 16 of this block (vbuffer_repeat_height lines of vbuffer_repeat_width bytes) repeated
  // from its start. A page that holds nothing else goes out without a write and comes back filled
  // from it. Blocks are the store's, each kept once and never changed until vbuffer_done.
  std::atomic<const uint8_t*> repeat_block;
};
// One buffer. `total_size` is 64-bit (sizes of memory are 64-bit; a 16000 x 16000 HDR layer
// has 4 GB). The page table is stored 0-based: page p (pages are numbered from 1) is
// page_table[p - 1].
struct tvbufferrecord {
  int64_t total_size;        // bytes as requested: rows x row width
  int32_t reference_count;   // 1 after allocation; vbuffer_free releases at 0 or below
  int32_t page_count;        // page rows x pages across
  int32_t page_rows;         // ceil(rows / 128), rows = total size div row width
  int32_t pages_across;      // ceil(row width / 2048)
  int32_t row_width;         // bytes per buffer row
  uint8_t fill_pattern[16];  // what a never-written page reads as, repeated from each row's first byte
  int32_t pattern_size;      // 1, 2, 4, 8 or 16; any other value writes nothing where the pattern is asked
  tvbufferpagerecord* page_table;
};

// One swap slot: the handle and 1-based page owning it; both 0 = the slot is free.
struct tvbufferswaprecord {
  int32_t handle;
  int32_t page;
};
static_assert(sizeof(tvbufferswaprecord) == 8, "tvbufferswaprecord has no pointers");

// ---- Globals of the store ----

// The memory limit in megabytes. Configuration key "MaxMemoryUse" (default 64, the Preferences keep
// it within 2..2048). It belongs to the configuration of subsystem 3 when that exists; until then it
// lives here with its default, and the configuration writes it before vbuffer_init.
extern int32_t max_memory_use;
// The limit in bytes: max_memory_use x 1048576, set by vbuffer_init and by the Preferences' Apply.
extern std::atomic<int64_t> vbuffer_memory_limit;
// Bytes of page memory in use: 262144 for every page in memory.
extern std::atomic<int64_t> vbuffer_memory_used;
// The use clock, taken by every request; 0 at start.
extern std::atomic<int32_t> vbuffer_clock;
// The handle given out last; the search for a free handle starts after it.
extern int32_t vbuffer_last_handle;
// The swap file: descriptor (-1 when closed) and full path.
extern int vbuffer_swap_file;
extern std::string vbuffer_swap_name;
// Handles 1..4096 (entry 0 unused): nil = free handle. Read directly by the Memory Details window
// and by creators that set a new buffer's fill pattern; other threads should hold tvbufferlock.
extern tvbufferrecord* vbuffer_table[vbuffer_handle_count + 1];
// The swap slots; slot s (1-based) is entry s - 1; the count is the vector's size.
extern std::vector<tvbufferswaprecord> vbuffer_swap_slots;

// ---- The store's lock ----

// Takes and releases the store's lock exclusive: no other thread is inside the store meanwhile.
// Hold it while using a page pointer across other calls, while reading vbuffer_table from another
// thread than the one that allocates, or while changing records that row readers look up. Holds
// nest, shared ones inside exclusive ones too; a thread that holds the lock shared and takes it
// exclusive lets go of its shared hold until the exclusive one ends.
void vbuffer_lock();
void vbuffer_unlock();
struct tvbufferlock {
  tvbufferlock() { vbuffer_lock(); }
  ~tvbufferlock() { vbuffer_unlock(); }
  tvbufferlock(const tvbufferlock&) = delete;
  tvbufferlock& operator=(const tvbufferlock&) = delete;
};
// Lets go of the calling thread's exclusive hold while the threads it starts read and write rows
// (they take the lock shared), and takes it back. Only a single exclusive hold is let go: suspend
// returns false, letting go of nothing, when the thread holds the lock deeper (a caller further out
// counts on it), holds it shared too, or does not hold it.
bool vbuffer_suspend_exclusive();
void vbuffer_resume_exclusive();
// Takes and releases it shared: other threads may read and write rows meanwhile, but nobody makes,
// frees or copies a buffer, nor holds the lock exclusive. What the row routines of the records
// hold while they look up an image's layers and copy their rows.
void vbuffer_lock_shared();
void vbuffer_unlock_shared();
struct tvbuffersharedlock {
  tvbuffersharedlock() { vbuffer_lock_shared(); }
  ~tvbuffersharedlock() { vbuffer_unlock_shared(); }
  tvbuffersharedlock(const tvbuffersharedlock&) = delete;
  tvbuffersharedlock& operator=(const tvbuffersharedlock&) = delete;
};

// ---- Start and end ----

// Sets max_memory_use to 64 (before the configuration is read).
void vbuffer_defaults();
// Starts the store: empties the handle table, removes the private temporary folders of dead runs
// (our leftover swap files), creates "g32_XXXX.swp" exclusively in the process's private folder
// (mode 0600), sets the limit from max_memory_use. False when the swap file cannot be created;
// vbuffer_swap_name then names the path that was tried.
bool vbuffer_init();
// Frees every page, page table and record, closes the swap file and deletes it (errors ignored).
// The file is also deleted at process exit when this was not called.
void vbuffer_done();
// For a fatal signal's handler: deletes the swap file. Async-signal-safe; the store must not be
// used afterwards. Does nothing in a process that did not make the file.
void vbuffer_remove_swap_now();
// The swap file's size in bytes.
int64_t vbuffer_swap_size();
// 262144 x the number of swap slots that hold a page written to the file.
int64_t vbuffer_swap_used();

// ---- Buffers ----

// Sets handle to 0; false when total_size or row_width is below 1, the page count would not fit,
// or no handle is free. Otherwise a buffer with no page memory whose pages read as sixteen bytes of
// 255 (pattern size 4).
bool vbuffer_alloc(tvbufferhandle& handle, int64_t total_size, int32_t row_width);
// Decrements the reference count; at 0 frees the pages, their swap slots, the record, and sets
// handle to 0. A bad handle is ignored.
void vbuffer_free(tvbufferhandle& handle);
// A full copy that shares nothing with the source (0 for a bad handle). The copy takes the
// source's fill pattern, so pages the source never wrote stay never-written (and free) in the copy.
tvbufferhandle vbuffer_clone(tvbufferhandle handle);
// vbuffer_clone, except that the pages whose entry in `given` (one byte a page, page p at p - 1)
// is nonzero are handed to the copy rather than copied: the copy takes their memory or swap slot,
// and the source's pages then read as its fill pattern, as never-written pages do, until they are
// written. For a caller about to overwrite every byte of those pages: it saves their copy. A page
// that is pinned is copied all the same. Entries past `given` count as zero.
tvbufferhandle vbuffer_clone_handing_over(tvbufferhandle handle, const std::vector<uint8_t>& given);
// Stamps every page of the buffer 0, so the idle page-out takes them first.
void vbuffer_mark_oldest(tvbufferhandle handle);
// Pages out the least recently used page: with force any page in memory, without force only a page
// marked oldest (stamp 0). True when a page went out.
bool vbuffer_swapout_oldest(bool force);

// ---- Internal operations of the store (the caller holds the lock exclusive) ----

tvbufferhandle vbuffer_next_handle();
int32_t vbuffer_swap_slot();
// Pages out page (1-based) of the buffer; false when the swap write failed (the page then stays in
// memory, dirty, and the failure is reported once) or the page was not in memory. A page whose bytes
// within the buffer's rows and row width repeat a block goes out without a write (its slot becomes
// vbuffer_slot_repeating). It sends the page out even when vbuffer_pointer gave a pointer into it
// that is still valid: that pointer then points into memory the page left, and bytes written
// through it are lost; the caller, who holds the lock exclusive, takes that on.
bool vbuffer_page_out(tvbufferhandle handle, int32_t page);
// True once the page is in memory.
bool vbuffer_page_in(tvbufferhandle handle, int32_t page);
// Writes the buffer's fill pattern over count bytes from destination: count div size copies from
// the pattern's first byte; a remainder (and everything for a pattern size other than 1, 2, 4, 8,
// 16) is left as it was.
void vbuffer_fill_pattern(tvbufferhandle handle, uint8_t* destination, int64_t count);
// Fills a page in memory with the pattern, marks it dirty and stamps it.
void vbuffer_fill_page(tvbufferhandle handle, int32_t page);

// ---- Bytes, rows, spans, columns ----

// Copies count bytes from source to the buffer at the linear offset (y x row width + x), along the row.
bool vbuffer_write(const void* source, int64_t count, tvbufferhandle handle, int64_t offset);
// Copies count bytes from the buffer at the linear offset, along the row, to destination. A byte no
// call wrote reads as byte x mod size of the fill pattern, x its place in its row (the pattern
// starts at each row's first byte), whether its page was never written, is in memory or went to
// the swap file; so do the row, span and column readers.
bool vbuffer_read(tvbufferhandle handle, int64_t offset, void* destination, int64_t count);
// Bytes x1..x2 (inclusive) of row y.
bool vbuffer_write_row(int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle, const void* source);
bool vbuffer_read_row(int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle, void* destination);

// Span procedure: called once per piece with (argument, var done, length, extra, source piece,
// destination piece). It must advance *done by the bytes of the caller's memory the piece used.
using tvbufferspanproc = void (*)(intptr_t argument, int32_t* done, int32_t length, intptr_t extra,
                                  const uint8_t* source, uint8_t* destination);
// Pieces of row y: source = caller's buffer at done, destination = the page (marked dirty).
bool vbuffer_modify_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                        const void* buffer, tvbufferspanproc procedure, intptr_t extra);
// Pieces of row y: source = the page (or the piece as a page out of memory reads: its pattern or
// block), destination = caller's at done.
bool vbuffer_convert_row(intptr_t argument, int32_t x1, int32_t y, int32_t x2, tvbufferhandle handle,
                         void* destination, tvbufferspanproc procedure, intptr_t extra);

// Pointer to the byte at the linear offset inside its page (paged in, stamped, marked dirty) and
// the bytes from there to the end of that page's line; nil and 0 on failure. Valid until the next
// page-in by any thread (see the lock above): until then its page leaves memory only to make room
// for a page that comes in (a page-in whose swap read fails sends no page out) or by an explicit
// vbuffer_page_out.
uint8_t* vbuffer_pointer(tvbufferhandle handle, int64_t offset, int32_t* bytes_left);
// The same, and the page is pinned: it is never chosen for page-out until vbuffer_unpin_pointer
// with the same handle and offset. The buffer must not be freed while a page is pinned.
uint8_t* vbuffer_pin_pointer(tvbufferhandle handle, int64_t offset, int32_t* bytes_left);
void vbuffer_unpin_pointer(tvbufferhandle handle, int64_t offset);

// Columns: count elements down one column from the linear offset, one per row; no use stamps.
bool vbuffer_write_column8(const void* source, int32_t count, tvbufferhandle handle, int64_t offset);
bool vbuffer_write_column16(const void* source, int32_t count, tvbufferhandle handle, int64_t offset);
bool vbuffer_write_column32(const void* source, int32_t count, tvbufferhandle handle, int64_t offset);
bool vbuffer_write_column64(const void* source, int32_t count, tvbufferhandle handle, int64_t offset);
bool vbuffer_write_column128(const void* source, int32_t count, tvbufferhandle handle, int64_t offset);
bool vbuffer_read_column8(tvbufferhandle handle, int64_t offset, void* destination, int32_t count);
bool vbuffer_read_column16(tvbufferhandle handle, int64_t offset, void* destination, int32_t count);
bool vbuffer_read_column32(tvbufferhandle handle, int64_t offset, void* destination, int32_t count);
bool vbuffer_read_column64(tvbufferhandle handle, int64_t offset, void* destination, int32_t count);
bool vbuffer_read_column128(tvbufferhandle handle, int64_t offset, void* destination, int32_t count);

// ---- Band holds ----

// A thread that walks a band of rows holds the pages its calls meet: between vbuffer_hold_begin and
// vbuffer_hold_end, vbuffer_read, vbuffer_write and their row forms on the calling thread keep each
// page they pin pinned, so a later call on the page neither pins nor unpins it, and the thread's
// use stamps come from a batch it takes from the clock at once. Holds nest; the outermost end gives
// every page back. A thread keeps at most vbuffer_hold_most pages (the one used longest ago makes
// room for a new one), all threads together at most a quarter of the memory limit; a page no hold
// can keep is pinned per call. Held pages are never paged out. A thread that takes the lock
// exclusive first gives back the pages every hold keeps, so buffers may be freed or copied then.
// Between its calls a holding thread keeps the store's lock shared; a thread that wants it
// exclusive gets it at the holder's next call (or pause, or end), so a hold must not wait for
// another thread without vbuffer_hold_pause first (nor report progress, which may wait for the
// interface); the next call takes the lock again.
void vbuffer_hold_begin();
void vbuffer_hold_end();
void vbuffer_hold_pause();
struct tvbufferhold {
  tvbufferhold() { vbuffer_hold_begin(); }
  ~tvbufferhold() { vbuffer_hold_end(); }
  tvbufferhold(const tvbufferhold&) = delete;
  tvbufferhold& operator=(const tvbufferhold&) = delete;
};
extern int32_t vbuffer_hold_most;
// Pages the calling thread's hold keeps.
int32_t vbuffer_hold_pages();

// ---- Swap file input and output, replaceable for tests ----

// The store writes and reads slots through these (defaults: pwrite and pread, retried on EINTR and
// partial transfers). A test can make them fail to check that no pixel is lost. Filled by the
// tiled memory itself (image/memory/vbuffer.cpp) and replaced by tests only.
extern ssize_t (*vbuffer_swap_pwrite)(int fd, const void* data, size_t count, off_t offset);
extern ssize_t (*vbuffer_swap_pread)(int fd, void* data, size_t count, off_t offset);

// ---- For the benchmark ----

// false (default): the victim is taken from the use list in constant time. true: a linear
// scan over every page of every buffer (kept only to measure what the list saves).
extern bool vbuffer_victim_by_scan;
// Bytes of page memory in use and bytes of the pages in memory that running calls hold pinned, taken
// together at one moment (the first stays within the limit plus the second).
void vbuffer_memory_held(int64_t& used, int64_t& pinned);
// Swap slots written (page-outs that wrote) and read (page-ins from the swap file) since vbuffer_init.
extern std::atomic<int64_t> vbuffer_swap_writes;
extern std::atomic<int64_t> vbuffer_swap_reads;
