// The native format's gzip file compressed on several threads (gv_gzip.h). The writing thread fills
// blocks and hands them to the workers; finished blocks go to the file in order as soon as the
// block at the head is done, and the writing thread waits only when too many are in flight.
#include "formats/native/gv_gzip.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

int32_t gv_save_threads = 0;

int32_t gv_save_thread_count() {
  const int32_t all = std::max(1, int32_t(std::thread::hardware_concurrency()));
  return std::clamp(gv_save_threads > 0 ? gv_save_threads : all, 1, 64);
}

namespace {

constexpr int64_t gz_block_bytes = 1 << 20;
constexpr int64_t gz_window_bytes = 32768;
constexpr size_t gz_worker_stack = 4 * 1024 * 1024;
// What zlib's own gzip files write before the deflate stream: no name and no time, maximum
// compression, Unix.
constexpr uint8_t gz_member_head[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 2, 3};

struct tgzblock {
  std::vector<uint8_t> input;  // the dictionary (the stream's bytes before the block), then the block
  int64_t dictionary = 0;
  bool last = false;
  std::vector<uint8_t> output;
  uint32_t crc = 0;
  bool ok = true;
  bool done = false;

  int64_t length() const { return int64_t(input.size()) - dictionary; }
};

// Deflates one block at level 9 as a piece of one raw deflate stream: it may refer back into its
// dictionary, and it ends on a byte boundary with a sync flush (the last block with the stream's end).
void deflate_block(tgzblock& b) {
  z_stream s{};
  if (deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    b.ok = false;
    return;
  }
  if (b.dictionary > 0 && deflateSetDictionary(&s, b.input.data(), uInt(b.dictionary)) != Z_OK) b.ok = false;
  const uInt n = uInt(b.length());
  s.next_in = b.input.data() + b.dictionary;
  s.avail_in = n;
  b.output.resize(deflateBound(&s, n) + 64);
  const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
  size_t produced = 0;
  while (b.ok) {
    s.next_out = b.output.data() + produced;
    s.avail_out = uInt(b.output.size() - produced);
    const int r = deflate(&s, flush);
    produced = b.output.size() - s.avail_out;
    if (r == Z_STREAM_END || (!b.last && r == Z_OK && s.avail_in == 0 && s.avail_out > 0)) break;
    if (r != Z_OK && r != Z_BUF_ERROR) b.ok = false;
    if (s.avail_out == 0) b.output.resize(b.output.size() * 2);
  }
  deflateEnd(&s);
  b.output.resize(produced);
  b.crc = uint32_t(crc32(0, b.input.data() + b.dictionary, n));
}

bool write_all(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

}  // namespace

struct tgvgzip {
  int fd = -1;
  bool failed = false;
  uint32_t crc = 0;
  uint64_t total = 0;
  size_t in_flight = 0;  // blocks handed out and not yet written, at most this many
  std::unique_ptr<tgzblock> current;

  std::mutex lock;
  std::condition_variable work, finished;
  std::deque<tgzblock*> waiting;                   // for the workers
  std::deque<std::unique_ptr<tgzblock>> in_order;  // handed out, not yet written, in stream order
  bool closing = false;
  std::vector<pthread_t> workers;
};

namespace {

// Written blocks kept for their memory, for this save and the next: a block's 2 MB of fresh memory
// would cost the system's page faults at every save (the heap gives blocks this size mappings of
// their own).
std::mutex spare_lock;
std::vector<std::unique_ptr<tgzblock>> spare_blocks;

void* gz_worker(void* argument) {
  tgvgzip& g = *static_cast<tgvgzip*>(argument);
  for (;;) {
    tgzblock* b;
    {
      std::unique_lock<std::mutex> hold(g.lock);
      g.work.wait(hold, [&] { return !g.waiting.empty() || g.closing; });
      if (g.waiting.empty()) return nullptr;
      b = g.waiting.front();
      g.waiting.pop_front();
    }
    deflate_block(*b);
    std::lock_guard<std::mutex> hold(g.lock);
    b->done = true;
    g.finished.notify_all();
  }
}

// A block to fill, its dictionary the last 32 KB of the block before (none for the first).
std::unique_ptr<tgzblock> next_block(tgvgzip& g, const tgzblock* before) {
  std::unique_ptr<tgzblock> b;
  {
    std::lock_guard<std::mutex> hold(spare_lock);
    if (!spare_blocks.empty()) {
      b = std::move(spare_blocks.back());
      spare_blocks.pop_back();
    }
  }
  if (!b) {
    b = std::make_unique<tgzblock>();
    b->input.reserve(size_t(gz_window_bytes + gz_block_bytes));
  }
  b->input.clear();
  b->dictionary = 0;
  b->last = b->done = false;
  b->ok = true;
  if (before) {
    const int64_t keep = std::min(gz_window_bytes, int64_t(before->input.size()));
    b->input.insert(b->input.end(), before->input.end() - keep, before->input.end());
    b->dictionary = keep;
  }
  return b;
}

// Writes the head block of the stream once it is done; with wait, waits for it.
bool write_head(tgvgzip& g, bool wait) {
  std::unique_ptr<tgzblock> b;
  {
    std::unique_lock<std::mutex> hold(g.lock);
    if (g.in_order.empty()) return false;
    if (wait) g.finished.wait(hold, [&] { return g.in_order.front()->done; });
    if (!g.in_order.front()->done) return false;
    b = std::move(g.in_order.front());
    g.in_order.pop_front();
  }
  if (!b->ok || (!g.failed && !write_all(g.fd, b->output.data(), b->output.size()))) g.failed = true;
  g.crc = uint32_t(crc32_combine(g.crc, b->crc, z_off_t(b->length())));
  g.total += uint64_t(b->length());
  std::lock_guard<std::mutex> hold(spare_lock);
  spare_blocks.push_back(std::move(b));
  return true;
}

// Hands the block being filled to the workers (or deflates it here when there are none), then writes
// what is done; waits while too many blocks are in flight.
void hand_out(tgvgzip& g, bool last) {
  tgzblock* b = g.current.get();
  b->last = last;
  std::unique_ptr<tgzblock> following = last ? nullptr : next_block(g, b);
  if (g.workers.empty()) {
    deflate_block(*b);
    b->done = true;
  }
  {
    std::lock_guard<std::mutex> hold(g.lock);
    if (!b->done) g.waiting.push_back(b);
    g.in_order.push_back(std::move(g.current));
  }
  g.work.notify_one();
  g.current = std::move(following);
  while (write_head(g, false)) {
  }
  while (g.in_order.size() >= g.in_flight) write_head(g, true);
}

}  // namespace

tgvgzip* gv_gzip_open(const std::string& path, int32_t threads) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (!write_all(fd, gz_member_head, sizeof gz_member_head)) {
    ::close(fd);
    return nullptr;
  }
  auto* g = new tgvgzip;
  g->fd = fd;
  g->in_flight = size_t(threads + 2);
  g->current = next_block(*g, nullptr);
  pthread_attr_t attributes;
  if (threads > 1 && pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, gz_worker_stack) == 0)
      for (int32_t i = 0; i < threads; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, gz_worker, g) != 0) break;
        g->workers.push_back(thread);
      }
    pthread_attr_destroy(&attributes);
  }
  return g;
}

bool gv_gzip_write(void* context, const void* source, int64_t count) {
  tgvgzip& g = *static_cast<tgvgzip*>(context);
  const auto* bytes = static_cast<const uint8_t*>(source);
  while (count > 0 && !g.failed) {
    std::vector<uint8_t>& in = g.current->input;
    const int64_t room = g.current->dictionary + gz_block_bytes - int64_t(in.size());
    const int64_t step = std::min(room, count);
    in.insert(in.end(), bytes, bytes + step);
    bytes += step;
    count -= step;
    if (step == room) hand_out(g, false);
  }
  return !g.failed;
}

bool gv_gzip_close(tgvgzip* file) {
  tgvgzip& g = *file;
  hand_out(g, true);
  while (write_head(g, true)) {
  }
  {
    std::lock_guard<std::mutex> hold(g.lock);
    g.closing = true;
  }
  g.work.notify_all();
  for (pthread_t thread : g.workers) pthread_join(thread, nullptr);
  uint8_t tail[8];
  for (int i = 0; i < 4; ++i) {
    tail[i] = uint8_t(g.crc >> (8 * i));
    tail[4 + i] = uint8_t(g.total >> (8 * i));
  }
  bool ok = !g.failed && write_all(g.fd, tail, sizeof tail);
  if (::close(g.fd) != 0) ok = false;
  delete file;
  return ok;
}
