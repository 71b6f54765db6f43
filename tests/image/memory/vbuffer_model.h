// A model of the tiled pixel memory for its model-based random test (vbuffer_model_test.cpp): a few
// buffers of the store, each beside a plain copy of its bytes, and the operations a random sequence
// applies to both through the store's public calls (vbuffer.h, vbuffer_produce.h). An operation is
// a kind and a seed of its own from which it draws its choices against the buffers as they are when
// it runs, so any part of a sequence runs as well as the whole: that is how a failing sequence is
// shrunk.
//
// What the copy holds is what a reader must get back: every byte written, and the fill pattern
// from the start of each row where nothing was written (a page in memory, one still to be filled
// and one never written alike).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/memory/vbuffer.h"
#include "image/memory/vbuffer_produce.h"

namespace store_model {

enum tkind : uint8_t {
  op_alloc, op_free, op_fill, op_checker, op_pixel, op_write, op_read, op_write_row, op_read_row,
  op_write_column, op_read_column, op_modify, op_convert, op_produce, op_clone, op_clone_given,
  op_page_out, op_swapout, op_mark_oldest, op_hold_begin, op_hold_end, op_hold_pause, op_pointer,
  op_pin, op_pin_write, op_unpin, op_blocks, op_copy, op_edges, op_kinds
};

inline const char* const kind_names[op_kinds] = {
    "alloc", "free", "fill", "checker", "pixel", "write", "read", "write_row", "read_row",
    "write_column", "read_column", "modify_row", "convert_row", "produce_row", "clone",
    "clone_handing_over", "page_out", "swapout_oldest", "mark_oldest", "hold_begin", "hold_end",
    "hold_pause", "pointer", "pin_pointer", "write_through_pin", "unpin_pointer", "blocks", "copy", "edges"};

struct top {
  tkind kind;
  uint64_t seed;
};

// The choices of one operation (splitmix64 from the operation's seed).
struct tdraw {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int64_t below(int64_t n) { return n <= 1 ? 0 : int64_t(next() % uint64_t(n)); }
  int64_t in(int64_t lo, int64_t hi) { return lo + below(hi - lo + 1); }
  bool one_in(int64_t n) { return below(n) == 0; }
};

// A page pointer pinned by vbuffer_pin_pointer, valid until it is unpinned.
struct tpin {
  int64_t offset;
  uint8_t* at;
  int32_t left;
  int32_t page;
};

struct tbuffer {
  tvbufferhandle handle = 0;
  int64_t total = 0, rows = 0;
  int32_t width = 0;
  int32_t last = 0;  // bytes of the partial last row that a page holds (0: none, or below every page)
  int32_t pixel = 1, pattern_size = 1, across = 0;
  uint8_t pattern[16] = {};
  std::vector<uint8_t> bytes;  // the plain copy, total bytes
  int32_t page_count = 0;
  std::vector<tpin> pins;
  int64_t row_count() const { return rows + (last > 0); }
  int64_t row_bytes(int64_t y) const { return y < rows ? width : y == rows ? last : 0; }
  int32_t page_of(int64_t y, int64_t x) const {
    return int32_t(y / vbuffer_page_height * across + x / vbuffer_page_width);
  }
  uint8_t* at(int64_t y, int64_t x) { return bytes.data() + y * width + x; }
  const uint8_t* at(int64_t y, int64_t x) const { return bytes.data() + y * width + x; }
  uint8_t pattern_at(int64_t x) const { return pattern[x % pattern_size]; }
};

constexpr int32_t slot_count = 4;

class tmodel {
 public:
  // Describes each operation as it runs into log (when given), for a shrunk sequence's report.
  explicit tmodel(std::vector<std::string>* log = nullptr) : log_(log) {}
  ~tmodel() { finish(); }
  tmodel(const tmodel&) = delete;
  tmodel& operator=(const tmodel&) = delete;

  std::string failure;
  int64_t new_blocks = 0;  // fills of a colour never used before that make pages repeat a block

  // Runs the operation on the store and on the copies; false at the first difference (failure).
  bool apply(const top& op) {
    tdraw d{op.seed};
    note_.clear();
    const int32_t s = int32_t(op.seed % slot_count);
    tbuffer& b = slots_[s];
    if (op.kind == op_alloc) {
      alloc(d, s);
    } else if (op.kind == op_hold_begin) {
      vbuffer_hold_begin();
      ++hold_depth_;
    } else if (op.kind == op_hold_end) {
      if (hold_depth_ > 0) vbuffer_hold_end(), --hold_depth_;
    } else if (op.kind == op_hold_pause) {
      vbuffer_hold_pause();
    } else if (op.kind == op_swapout) {
      const int64_t n = d.in(1, 8);
      const bool force = d.one_in(2);
      for (int64_t i = 0; i < n; ++i) vbuffer_swapout_oldest(force);
      say("%lld times, force %d", (long long)n, int(force));
    } else if (op.kind == op_pin_write || op.kind == op_unpin) {
      pin_op(d, op.kind == op_unpin);
    } else if (b.handle == 0) {
      return log("(no buffer in b" + std::to_string(s) + ")", op), true;
    } else {
      say("b%d: ", s);
      buffer_op(op.kind, d, s, b);
    }
    log(note_, op);
    return failure.empty();
  }

  // Every buffer against its copy, row by row.
  bool check() {
    std::vector<uint8_t> back;
    for (int32_t s = 0; s < slot_count && failure.empty(); ++s) {
      tbuffer& b = slots_[s];
      if (b.handle == 0) continue;
      for (int64_t y = 0; y < b.row_count() && failure.empty(); ++y) {
        const int64_t n = b.row_bytes(y);
        back.assign(size_t(n), 0);
        if (!vbuffer_read_row(0, int32_t(y), int32_t(n - 1), b.handle, back.data())) {
          fail("check: b%d row %lld cannot be read", s, (long long)y);
          break;
        }
        compare(back.data(), b.at(y, 0), y, 0, n, s, "check");
      }
    }
    return failure.empty();
  }

  // Ends the holds, gives the pins back and frees every buffer.
  void finish() {
    while (hold_depth_ > 0) vbuffer_hold_end(), --hold_depth_;
    for (int32_t s = 0; s < slot_count; ++s) release(s);
  }

 private:
  tbuffer slots_[slot_count];
  int32_t hold_depth_ = 0;
  uint32_t unique_ = 0;
  std::vector<std::string>* log_;
  std::string note_;
  // The run written last (slot, row, byte, length): a reader often reads what was just written.
  int64_t last_[4] = {-1, 0, 0, 0};

  template <class... A>
  void say(const char* format, A... a) {
    if (!log_) return;
    if constexpr (sizeof...(A) == 0) {
      note_ += format;
    } else {
      char text[256];
      std::snprintf(text, sizeof text, format, a...);
      note_ += text;
    }
  }
  void log(const std::string& text, const top& op) {
    if (log_) log_->push_back(std::string(kind_names[op.kind]) + " " + text);
  }
  template <class... A>
  void fail(const char* format, A... a) {
    if (!failure.empty()) return;
    if constexpr (sizeof...(A) == 0) {
      failure = format;
    } else {
      char text[512];
      std::snprintf(text, sizeof text, format, a...);
      failure = text;
    }
  }

  // Bytes read back against the bytes expected; the first difference fails.
  void compare(const uint8_t* got, const uint8_t* want, int64_t y, int64_t x, int64_t n, int32_t s, const char* what) {
    for (int64_t i = 0; i < n; ++i)
      if (got[i] != want[i]) {
        fail("%s: b%d row %lld byte %lld reads %d, the copy holds %d", what, s, (long long)y, (long long)(x + i),
             int(got[i]), int(want[i]));
        return;
      }
  }

  // What a read of n bytes from byte x of row y gave against the copy.
  void compare_read(const tbuffer& b, const uint8_t* got, int64_t y, int64_t x, int64_t n, int32_t s, const char* what) {
    compare(got, b.at(y, x), y, x, n, s, what);
  }

  // The copy takes n bytes at byte x of row y.
  void put(tbuffer& b, int64_t y, int64_t x, const uint8_t* data, int64_t n) {
    std::memcpy(b.at(y, x), data, size_t(n));
    last_[0] = &b - slots_, last_[1] = y, last_[2] = x, last_[3] = n;
  }

  // A row that holds bytes and a run [x, x + n) of it, at most 40 long, or 5000 one time in four.
  static void pick_run(tdraw& d, const tbuffer& b, int64_t& y, int64_t& x, int64_t& n) {
    const int64_t most = d.one_in(4) ? 5000 : 40;
    y = d.below(b.row_count());
    const int64_t len = b.row_bytes(y);
    x = d.below(len);
    n = 1 + d.below(std::min(len - x, most));
  }

  // A pixel's colour: the pattern (a background painted again), one of a few, one never used
  // before, or any bytes.
  void colour(tdraw& d, const tbuffer& b, uint8_t* c, bool* unique = nullptr) {
    const int64_t kind = d.below(8);
    if (unique) *unique = kind == 5;
    for (int32_t i = 0; i < b.pixel; ++i) {
      if (kind == 0) c[i] = b.pattern_at(i);
      else if (kind <= 4) c[i] = uint8_t(kind * 50 + i * 7 * (kind & 1));
      else if (kind == 5) c[i] = uint8_t((unique_ + 1) >> (8 * (i % 3))) ^ uint8_t(i * 29);
      else c[i] = uint8_t(d.next());
    }
    if (kind == 5) ++unique_;
  }

  void alloc(tdraw& d, int32_t s) {
    release(s);
    tbuffer& b = slots_[s];
    const int64_t wide = d.below(10), tall = d.below(3);
    b.width = int32_t(wide < 4 ? d.in(1, 100) : wide < 7 ? d.in(1, vbuffer_page_width) : d.in(vbuffer_page_width + 1, 3 * vbuffer_page_width + 600));
    b.rows = tall == 0 ? d.in(1, 20) : tall == 1 ? d.in(1, 140) : d.in(120, 280);
    const int64_t part = b.width > 1 && !d.one_in(3) ? d.in(1, b.width - 1) : 0;
    b.total = b.rows * b.width + part;
    // A partial row below the last page row lies in no page: the store reaches none of its bytes.
    b.last = b.rows % vbuffer_page_height != 0 ? int32_t(part) : 0;
    static const int32_t pixels[] = {1, 2, 3, 4, 8, 16}, sizes[] = {1, 2, 4, 8, 16};
    b.pixel = pixels[d.below(6)];
    b.pattern_size = sizes[d.below(5)];
    const bool one_byte = d.one_in(3);
    const uint8_t first = uint8_t(d.next());
    for (uint8_t& p : b.pattern) p = one_byte ? first : uint8_t(d.next());
    if (!vbuffer_alloc(b.handle, b.total, b.width))
      return fail("vbuffer_alloc(%lld, %d) failed", (long long)b.total, b.width);
    {
      tvbufferlock g;  // as a creator sets a new buffer's pattern
      std::memcpy(vbuffer_table[b.handle]->fill_pattern, b.pattern, 16);
      vbuffer_table[b.handle]->pattern_size = b.pattern_size;
    }
    b.across = (b.width + vbuffer_page_width - 1) / vbuffer_page_width;
    b.bytes.resize(size_t(b.total));
    for (int64_t i = 0; i < b.total; ++i) b.bytes[size_t(i)] = b.pattern_at(i % b.width);
    b.page_count = vbuffer_table[b.handle]->page_count;
    say("b%d: %d x %lld rows + %lld bytes (total %lld), pixel %d, pattern of %d%s", s, b.width, (long long)b.rows,
        (long long)part, (long long)b.total, b.pixel, b.pattern_size, one_byte ? " (one byte)" : "");
  }

  void release(int32_t s) {
    tbuffer& b = slots_[s];
    if (b.handle == 0) return;
    for (const tpin& p : b.pins) vbuffer_unpin_pointer(b.handle, p.offset);  // never freed while pinned
    vbuffer_free(b.handle);
    if (b.handle != 0) fail("vbuffer_free left the handle");
    b = tbuffer{};
  }

  // Writes n bytes at byte x of row y through one of the store's writers.
  bool write_run(tbuffer& b, int64_t how, int64_t y, int64_t x, const uint8_t* data, int64_t n) {
    const tvbufferhandle h = b.handle;
    const int32_t x1 = int32_t(x), x2 = int32_t(x + n - 1), row = int32_t(y);
    const auto copy = [](intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* from, uint8_t* to) {
      std::memcpy(to, from, size_t(length));
      *done += length;
    };
    bool ok = false;
    switch (how % 4) {
      case 0: ok = vbuffer_write_row(x1, row, x2, h, data); break;
      case 1: ok = vbuffer_write(data, n, h, y * b.width + x); break;
      case 2: ok = vbuffer_produce_row(0, x1, row, x2, h, data, copy, 0); break;
      default: ok = vbuffer_modify_row(0, x1, row, x2, h, data, copy, 0); break;
    }
    put(b, y, x, data, n);
    if (!ok) fail("writer %lld refused row %lld bytes %lld..%lld", (long long)(how % 4), (long long)y, (long long)x, (long long)(x + n - 1));
    return ok;
  }

  bool read_back(const tbuffer& b, int32_t s, int64_t how, int64_t y, int64_t x, int64_t n) {
    std::vector<uint8_t> got(size_t(n), 0xA5);
    const auto copy = [](intptr_t, int32_t* done, int32_t length, intptr_t, const uint8_t* from, uint8_t* to) {
      std::memcpy(to, from, size_t(length));
      *done += length;
    };
    bool ok = false;
    switch (how % 3) {
      case 0: ok = vbuffer_read_row(int32_t(x), int32_t(y), int32_t(x + n - 1), b.handle, got.data()); break;
      case 1: ok = vbuffer_read(b.handle, y * b.width + x, got.data(), n); break;
      default: ok = vbuffer_convert_row(0, int32_t(x), int32_t(y), int32_t(x + n - 1), b.handle, got.data(), copy, 0); break;
    }
    if (!ok) return fail("reader refused row %lld bytes %lld..%lld", (long long)y, (long long)x, (long long)(x + n - 1)), false;
    compare_read(b, got.data(), y, x, n, s, "read");
    return failure.empty();
  }

  // Rows y0..y1 (clipped to the bytes each row holds) from byte x0 on, each byte made by shade.
  template <class F>
  void paint(tbuffer& b, int64_t how, int64_t y0, int64_t y1, int64_t x0, int64_t x1, F&& shade) {
    std::vector<uint8_t> row;
    for (int64_t y = y0; y <= y1 && failure.empty(); ++y) {
      const int64_t end = std::min(x1, b.row_bytes(y));
      if (end <= x0) continue;
      row.resize(size_t(end - x0));
      for (int64_t x = x0; x < end; ++x) row[size_t(x - x0)] = shade(y, x);
      write_run(b, how, y, x0, row.data(), end - x0);
    }
  }

  // A region: the whole buffer, or a box whose left edge is a pixel's.
  void region(tdraw& d, const tbuffer& b, int64_t& y0, int64_t& y1, int64_t& x0, int64_t& x1) {
    if (d.one_in(2)) {
      y0 = 0, y1 = b.row_count() - 1, x0 = 0, x1 = b.width;
    } else {
      y0 = d.below(b.row_count()), y1 = d.in(y0, b.row_count() - 1);
      x0 = d.below(b.width) / b.pixel * b.pixel, x1 = d.in(x0 + 1, b.width);
    }
    say("rows %lld..%lld bytes %lld..%lld ", (long long)y0, (long long)y1, (long long)x0, (long long)x1 - 1);
  }

  void buffer_op(tkind kind, tdraw& d, int32_t s, tbuffer& b) {
    switch (kind) {
      case op_free: release(s); break;
      case op_fill: {
        int64_t y0, y1, x0, x1;
        region(d, b, y0, y1, x0, x1);
        uint8_t c[16];
        colour(d, b, c);
        const int64_t how = d.below(4);
        say("colour %d %d.. writer %lld", c[0], c[b.pixel - 1], (long long)how);
        paint(b, how, y0, y1, x0, x1, [&](int64_t, int64_t x) { return c[x % b.pixel]; });
        break;
      }
      case op_checker: {
        int64_t y0, y1, x0, x1;
        region(d, b, y0, y1, x0, x1);
        uint8_t c[2][16];
        colour(d, b, c[0]);
        colour(d, b, c[1]);
        static const int64_t squares[] = {1, 2, 4, 8, 16, 3};
        const int64_t side = squares[d.below(6)], how = d.below(4);
        say("squares of %lld pixels, colours %d.. and %d.., writer %lld", (long long)side, c[0][0], c[1][0], (long long)how);
        paint(b, how, y0, y1, x0, x1, [&](int64_t y, int64_t x) { return c[(x / b.pixel / side + y / side) & 1][x % b.pixel]; });
        break;
      }
      case op_pixel: {
        const int64_t y = d.below(b.row_count()), len = b.row_bytes(y);
        const int64_t x = len >= b.pixel ? d.below(len / b.pixel) * b.pixel : 0;
        uint8_t c[16];
        colour(d, b, c);
        const int64_t how = d.below(4);
        say("row %lld byte %lld colour %d.. writer %lld", (long long)y, (long long)x, c[0], (long long)how);
        write_run(b, how, y, x, c, std::min<int64_t>(b.pixel, len - x));
        break;
      }
      case op_write:
      case op_write_row:
      case op_produce:
      case op_read:
      case op_read_row:
      case op_convert: run(kind, d, s, b); break;
      case op_modify: modify(d, b); break;
      case op_write_column:
      case op_read_column: column(d, s, b, kind == op_write_column); break;
      case op_clone:
      case op_clone_given: clone(d, s, b, kind == op_clone_given); break;
      case op_page_out: {
        const int64_t which = d.below(3);
        tvbufferlock g;
        if (which == 0) {
          const int32_t p = int32_t(d.below(b.page_count));
          say("page %d", p + 1);
          vbuffer_page_out(b.handle, p + 1);
        } else {
          say(which == 1 ? "every page" : "every page of every buffer");
          for (const tbuffer& o : slots_)
            if (o.handle != 0 && (which == 2 || &o == &b))
              for (int32_t p = 1; p <= o.page_count; ++p) vbuffer_page_out(o.handle, p);
        }
        break;
      }
      case op_mark_oldest: vbuffer_mark_oldest(b.handle); break;
      case op_pointer: pointer(d, s, b); break;
      case op_pin: {
        const int64_t y = d.below(b.row_count()), x = d.below(b.row_bytes(y));
        tpin p{y * b.width + x, nullptr, 0, b.page_of(y, x)};
        p.at = vbuffer_pin_pointer(b.handle, p.offset, &p.left);
        say("row %lld byte %lld (page %d)", (long long)y, (long long)x, p.page + 1);
        if (!p.at || p.left != vbuffer_page_width - x % vbuffer_page_width) return fail("vbuffer_pin_pointer gave %p, %d left", (void*)p.at, p.left);
        b.pins.push_back(p);
        break;
      }
      case op_blocks: blocks(d, b); break;
      case op_copy: copy(d, s, b); break;
      case op_edges: edges(d, b); break;
      default: break;
    }
  }

  // A run of a row written or read back through one of the calls that take runs.
  void run(tkind kind, tdraw& d, int32_t s, tbuffer& b) {
    int64_t y, x, n;
    pick_run(d, b, y, x, n);
    if (kind == op_read || kind == op_read_row || kind == op_convert) {
      if (last_[0] == s && last_[1] < b.row_count() && last_[2] + last_[3] <= b.row_bytes(last_[1]) && d.one_in(2)) {
        // Some of the run written last, from any of its bytes.
        y = last_[1], x = last_[2] + d.below(last_[3]), n = d.in(1, last_[2] + last_[3] - x);
      }
      say("row %lld bytes %lld..%lld", (long long)y, (long long)x, (long long)(x + n - 1));
      read_back(b, s, kind == op_read ? 1 : kind == op_read_row ? 0 : 2, y, x, n);
      return;
    }
    // Any bytes, the bytes there already (a page that repeats a block stays one), or the pattern as
    // a page holds it.
    const int64_t what = d.below(3);
    std::vector<uint8_t> data(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
      data[size_t(i)] = what == 0 ? uint8_t(d.next()) : what == 1 ? *b.at(y, x + i) : b.pattern_at(x + i);
    say("row %lld bytes %lld..%lld (%s)", (long long)y, (long long)x, (long long)(x + n - 1),
        what == 0 ? "any" : what == 1 ? "as they are" : "the pattern");
    write_run(b, kind == op_write ? 1 : kind == op_write_row ? 0 : 2, y, x, data.data(), n);
  }

  // A span procedure that reads what it changes: copy, exclusive or, or addition of the source.
  static void modify_piece(intptr_t how, int32_t* done, int32_t length, intptr_t, const uint8_t* from, uint8_t* to) {
    for (int32_t i = 0; i < length; ++i)
      to[i] = how == 0 ? from[i] : how == 1 ? uint8_t(to[i] ^ from[i]) : uint8_t(to[i] + from[i]);
    *done += length;
  }
  void modify(tdraw& d, tbuffer& b) {
    int64_t y, x, n;
    pick_run(d, b, y, x, n);
    const int64_t how = d.below(3);
    const bool nothing = d.one_in(3);  // an exclusive or with zeros changes no byte
    std::vector<uint8_t> source(static_cast<size_t>(n));
    for (uint8_t& v : source) v = nothing ? 0 : uint8_t(d.next());
    say("row %lld bytes %lld..%lld, %s", (long long)y, (long long)x, (long long)(x + n - 1),
        nothing ? "exclusive or with zeros" : how == 0 ? "copy" : how == 1 ? "exclusive or" : "add");
    const intptr_t argument = nothing ? 1 : intptr_t(how);
    if (!vbuffer_modify_row(argument, int32_t(x), int32_t(y), int32_t(x + n - 1), b.handle, source.data(), modify_piece, 0))
      return fail("vbuffer_modify_row refused");
    std::vector<uint8_t> now(b.at(y, x), b.at(y, x) + n);
    int32_t done = 0;
    modify_piece(argument, &done, int32_t(n), 0, source.data(), now.data());
    put(b, y, x, now.data(), n);
  }

  static bool column_call(int32_t e, bool write, tvbufferhandle h, int64_t offset, uint8_t* data, int32_t count) {
    static bool (*const writers[])(const void*, int32_t, tvbufferhandle, int64_t) = {
        vbuffer_write_column8, vbuffer_write_column16, vbuffer_write_column32, vbuffer_write_column64, vbuffer_write_column128};
    static bool (*const readers[])(tvbufferhandle, int64_t, void*, int32_t) = {
        vbuffer_read_column8, vbuffer_read_column16, vbuffer_read_column32, vbuffer_read_column64, vbuffer_read_column128};
    const int k = __builtin_ctz(uint32_t(e));
    return write ? writers[k](data, count, h, offset) : readers[k](h, offset, data, count);
  }

  // A run of elements down a column from byte x of row y0, every element inside the buffer's bytes.
  void column(tdraw& d, int32_t s, tbuffer& b, bool write) {
    static const int32_t sizes[] = {1, 2, 4, 8, 16};
    const int32_t e = sizes[d.below(5)];
    if (b.width < e) return say("(narrower than %d)", e);
    const int64_t x = d.below(b.width - e + 1), y0 = d.below(b.rows);
    const int64_t most = b.rows - y0 + (b.last >= x + e ? 1 : 0);
    const int32_t count = int32_t(d.one_in(8) ? 0 : d.in(1, std::min<int64_t>(most, 300)));
    say("%d-byte elements at row %lld byte %lld, %d of them", e, (long long)y0, (long long)x, count);
    std::vector<uint8_t> data(size_t(count) * e);
    const bool as_they_are = d.one_in(3);
    for (int32_t i = 0; i < count; ++i)
      for (int32_t k = 0; k < e; ++k) data[size_t(i * e + k)] = as_they_are ? *b.at(y0 + i, x + k) : uint8_t(d.next());
    const int64_t offset = y0 * b.width + x;
    const bool ok = column_call(e, write, b.handle, offset, data.data(), count);
    if (!ok) return fail("the column call refused");
    for (int32_t i = 0; i < count && failure.empty(); ++i)
      if (write) put(b, y0 + i, x, data.data() + size_t(i) * e, e);
      else compare_read(b, data.data() + size_t(i) * e, y0 + i, x, e, s, "column");
  }

  void clone(tdraw& d, int32_t s, tbuffer& b, bool given) {
    int32_t t = int32_t(d.below(slot_count - 1));
    if (t >= s) ++t;
    release(t);
    std::vector<uint8_t> pages;
    if (given) {
      pages.resize(size_t(d.below(b.page_count + 1)));
      const bool all = d.one_in(2);
      for (uint8_t& p : pages) p = all || d.one_in(2);
    }
    tbuffer& c = slots_[t];
    c = b;
    c.pins.clear();
    c.handle = given ? vbuffer_clone_handing_over(b.handle, pages) : vbuffer_clone(b.handle);
    say("to b%d, %zu pages given", t, pages.size());
    if (c.handle == 0) return c = tbuffer{}, fail("the copy failed");
    // Pages handed over read as the pattern in the source until written; a pinned page is copied.
    for (size_t p = 0; p < pages.size(); ++p) {
      if (!pages[p] || std::any_of(b.pins.begin(), b.pins.end(), [&](const tpin& q) { return size_t(q.page) == p; })) continue;
      const int64_t row0 = int64_t(p) / b.across * vbuffer_page_height, x0 = int64_t(p) % b.across * vbuffer_page_width;
      for (int64_t y = row0; y < std::min(row0 + vbuffer_page_height, b.row_count()); ++y)
        for (int64_t x = x0; x < std::min(x0 + vbuffer_page_width, b.row_bytes(y)); ++x)
          *b.at(y, x) = b.pattern_at(x);
    }
  }

  // Rows of the buffer read back and written into another one (or into itself, elsewhere), as an
  // undo step or a layer copy does.
  void copy(tdraw& d, int32_t s, tbuffer& b) {
    const int32_t t = int32_t(d.below(slot_count));
    tbuffer& c = slots_[t];
    if (c.handle == 0) return say("(no buffer in b%d)", t);
    const int64_t y0 = d.below(b.row_count()), to = d.below(c.row_count());
    const int64_t n = d.in(1, std::min(b.row_count() - y0, c.row_count() - to));
    const int64_t x0 = d.below(std::min(b.width, c.width)), how = d.below(4);
    say("rows %lld..%lld from byte %lld to b%d row %lld, writer %lld", (long long)y0, (long long)(y0 + n - 1), (long long)x0, t,
        (long long)to, (long long)how);
    std::vector<uint8_t> row;
    for (int64_t i = 0; i < n && failure.empty(); ++i) {
      // Rows of the copy go down when it is the buffer itself and lies below, so none is read after
      // it was written.
      const int64_t k = t == s && to > y0 ? n - 1 - i : i;
      const int64_t len = std::min(b.row_bytes(y0 + k), c.row_bytes(to + k)) - x0;
      if (len <= 0) continue;
      row.assign(size_t(len), 0);
      if (!vbuffer_read_row(int32_t(x0), int32_t(y0 + k), int32_t(x0 + len - 1), b.handle, row.data()))
        return fail("vbuffer_read_row refused");
      compare_read(b, row.data(), y0 + k, x0, len, s, "copy");
      write_run(c, how, to + k, x0, row.data(), len);
    }
  }

  // A page pointer used as the header allows: under the store's lock held exclusive, bytes
  // written through it before and after calls that bring no page in (row calls on its own page,
  // which it brought in, pins given back, marks of the oldest pages and page-outs idle or forced,
  // which must all pass its page by). After each, its page must still be where it points.
  void pointer(tdraw& d, int32_t s, tbuffer& b) {
    const int64_t y = d.below(b.row_count()), x = d.below(b.row_bytes(y));
    const int32_t page = b.page_of(y, x);
    const int64_t room_row = b.row_bytes(y) - x;
    say("row %lld byte %lld (page %d):", (long long)y, (long long)x, page + 1);
    tvbufferlock g;
    int32_t left = 0;
    uint8_t* p = vbuffer_pointer(b.handle, y * b.width + x, &left);
    if (!p || left != vbuffer_page_width - x % vbuffer_page_width) return fail("vbuffer_pointer gave %p, %d left", (void*)p, left);
    const int64_t room = std::min<int64_t>(left, room_row);
    const auto through = [&]() {
      const int64_t n = d.in(1, std::min<int64_t>(room, 64));
      for (int64_t i = 0; i < n; ++i) p[i] = *b.at(y, x + i) = uint8_t(d.next());
      say(" %lld bytes through it;", (long long)n);
    };
    through();
    const int64_t first = y / vbuffer_page_height * vbuffer_page_height, c0 = x / vbuffer_page_width * vbuffer_page_width;
    const int64_t end = std::min(first + vbuffer_page_height, b.row_count());
    const tvbufferpagerecord& record = vbuffer_table[b.handle]->page_table[page];
    const uint8_t* const page_memory = p - (y % vbuffer_page_height * vbuffer_page_width + x % vbuffer_page_width);
    for (int64_t k = d.below(5); k > 0 && failure.empty(); --k) {
      const int64_t what = d.below(6);
      if (what == 0 || what == 1) {
        // Its page's rows as they are (all of them, or the last), the last one last: a page of one
        // value is then complete.
        const int64_t how = d.below(4);
        say(" rows %lld..%lld of its page as they are;", (long long)(what == 0 ? first : end - 1), (long long)(end - 1));
        for (int64_t r = what == 0 ? first : end - 1; r < end && failure.empty(); ++r) {
          const int64_t stop = std::min<int64_t>(c0 + vbuffer_page_width, b.row_bytes(r));
          if (stop <= c0) continue;
          const std::vector<uint8_t> same(b.at(r, c0), b.at(r, stop));
          write_run(b, how, r, c0, same.data(), stop - c0);
        }
      } else if (what == 2) {
        const int64_t r = d.in(first, end - 1), stop = std::min<int64_t>(c0 + vbuffer_page_width, b.row_bytes(r));
        if (stop > c0) say(" read row %lld;", (long long)r), read_back(b, s, d.below(3), r, c0, stop - c0);
      } else if (what == 3) {
        say(" a pin given back;");
        pin_op(d, true);
      } else if (what == 4) {
        // The pages of its buffer, or of another one, marked oldest and sent out idly until none
        // is left to go: its page is marked too, and stays.
        const tbuffer& o = d.one_in(2) ? b : slots_[d.below(slot_count)];
        if (o.handle != 0) vbuffer_mark_oldest(o.handle);
        int32_t out = 0;
        while (out < 64 && vbuffer_swapout_oldest(false)) ++out;
        say(" b%d marked oldest, %d idle page-outs;", int32_t(&o - slots_), out);
      } else {
        const int64_t n = d.in(1, 8);
        for (int64_t i = 0; i < n; ++i) vbuffer_swapout_oldest(true);
        say(" %lld page-outs;", (long long)n);
      }
      if (record.memory.load() != page_memory) return fail("the page of a pointer still valid left memory");
    }
    if (failure.empty()) through();
  }

  // Bytes written through a pinned pointer, or the pin given back.
  void pin_op(tdraw& d, bool unpin) {
    std::vector<std::pair<int32_t, size_t>> all;
    for (int32_t s = 0; s < slot_count; ++s)
      for (size_t i = 0; i < slots_[s].pins.size(); ++i) all.push_back({s, i});
    if (all.empty()) return say("(no pin)");
    const auto [s, i] = all[size_t(d.below(int64_t(all.size())))];
    tbuffer& b = slots_[s];
    tpin pin = b.pins[i];
    const int64_t y = pin.offset / b.width, x = pin.offset % b.width;
    if (unpin) {
      say("b%d row %lld byte %lld", s, (long long)y, (long long)x);
      vbuffer_unpin_pointer(b.handle, pin.offset);
      b.pins.erase(b.pins.begin() + std::ptrdiff_t(i));
      return;
    }
    const int64_t n = d.in(1, std::min<int64_t>(std::min<int64_t>(pin.left, b.row_bytes(y) - x), 64));
    say("b%d row %lld bytes %lld..%lld", s, (long long)y, (long long)x, (long long)(x + n - 1));
    for (int64_t k = 0; k < n; ++k) pin.at[k] = *b.at(y, x + k) = uint8_t(d.next());
  }

  // A page painted one colour row by row, but for one byte of another colour at the first or the
  // last byte of one of its lines (within the row width), written in that pass or after it (by a
  // row writer, a column or a page pointer) while the page, not complete yet, stays in memory with
  // the lines above counted as checked; then the page is completed by its last row, or sent out. A
  // check of the page as one block that missed that byte would keep the page as a block without it.
  void edges(tdraw& d, tbuffer& b) {
    const int32_t page = int32_t(d.below(b.page_count));
    const int64_t first = int64_t(page) / b.across * vbuffer_page_height, c0 = int64_t(page) % b.across * vbuffer_page_width;
    const int64_t end = std::min(first + vbuffer_page_height, b.row_count());
    const int64_t r = d.in(first, std::max(first, end - 2)), stop = std::min<int64_t>(c0 + vbuffer_page_width, b.row_bytes(r));
    if (stop <= c0) return say("(page %d holds nothing of row %lld)", page + 1, (long long)r);
    uint8_t c[16];
    colour(d, b, c);
    const int64_t x = d.one_in(2) ? c0 : stop - 1, how = d.below(4), after = d.below(4);
    const uint8_t other = uint8_t(c[x % b.pixel] ^ uint8_t(d.in(1, 255)));
    const bool out = d.one_in(2);
    static const char* const ways[] = {"in the pass", "by a row writer", "by a column", "through a pointer"};
    say("page %d colour %d.., byte %lld of row %lld %d %s, writer %lld, %s", page + 1, c[0], (long long)x, (long long)r,
        other, ways[after], (long long)how, out ? "sent out" : "completed");
    const auto shade = [&](int64_t y, int64_t at) { return after == 0 && y == r && at == x ? other : c[at % b.pixel]; };
    paint(b, how, first, end - 2, c0, c0 + vbuffer_page_width, shade);
    if (failure.empty() && after == 1) write_run(b, d.below(4), r, x, &other, 1);
    if (failure.empty() && after == 2) {
      if (!vbuffer_write_column8(&other, 1, b.handle, r * b.width + x)) return fail("the column call refused");
      put(b, r, x, &other, 1);
    }
    if (failure.empty() && after == 3) {
      tvbufferlock g;
      int32_t left = 0;
      uint8_t* p = vbuffer_pointer(b.handle, r * b.width + x, &left);
      if (!p) return fail("vbuffer_pointer refused");
      *p = other;
      put(b, r, x, &other, 1);
    }
    if (failure.empty()) paint(b, how, end - 1, end - 1, c0, c0 + vbuffer_page_width, shade);
    if (out && failure.empty()) {
      tvbufferlock g;
      vbuffer_page_out(b.handle, page + 1);
    }
  }

  // Colours never used before, each over the buffer's first page, which is then paged out: enough
  // of them pass the store's cap on the blocks it keeps.
  void blocks(tdraw& d, tbuffer& b) {
    const int64_t n = d.in(1, 96);
    say("%lld colours never used before over its first page", (long long)n);
    const int64_t rows = std::min<int64_t>(vbuffer_page_height, b.row_count());
    for (int64_t k = 0; k < n && failure.empty(); ++k) {
      // Four bytes whatever the pixel: a block of its own for each colour where a row holds them.
      uint8_t c[4];
      for (int32_t i = 0; i < 4; ++i) c[i] = uint8_t((unique_ + 1) >> (8 * (i % 3))) ^ uint8_t(i * 29);
      ++unique_;
      if (b.width >= 4) ++new_blocks;
      paint(b, 0, 0, rows - 1, 0, vbuffer_page_width, [&](int64_t, int64_t x) { return c[x % 4]; });
      tvbufferlock g;
      vbuffer_page_out(b.handle, 1);
    }
  }
};

// Weights of the kinds in a random sequence.
using tweights = std::vector<int32_t>;
inline tweights usual_weights() {
  tweights w(op_kinds, 0);
  const std::pair<tkind, int32_t> table[] = {
      {op_alloc, 3}, {op_free, 1}, {op_fill, 8}, {op_checker, 5}, {op_pixel, 8}, {op_write, 7}, {op_read, 5},
      {op_write_row, 4}, {op_read_row, 3}, {op_write_column, 4}, {op_read_column, 3}, {op_modify, 3},
      {op_convert, 2}, {op_produce, 2}, {op_clone, 2}, {op_clone_given, 2}, {op_page_out, 6}, {op_swapout, 2},
      {op_mark_oldest, 1}, {op_hold_begin, 2}, {op_hold_end, 2}, {op_hold_pause, 1}, {op_pointer, 4}, {op_pin, 2},
      {op_pin_write, 2}, {op_unpin, 2}, {op_blocks, 1}, {op_copy, 3}, {op_edges, 4}};
  for (const auto& [kind, weight] : table) w[kind] = weight;
  return w;
}

// A sequence of count operations from the seed: one buffer in each slot first, then kinds drawn by
// their weights.
inline std::vector<top> generate(uint64_t seed, int64_t count, const tweights& weights) {
  tdraw d{seed * 0x2545F4914F6CDD1Dull + 1};
  std::vector<top> ops;
  int64_t sum = 0;
  for (int32_t w : weights) sum += w;
  for (int64_t i = 0; i < count; ++i) {
    top op{op_alloc, d.next()};
    if (i < slot_count) {
      op.seed = op.seed / slot_count * slot_count + uint64_t(i);  // slot i
    } else {
      int64_t r = d.below(sum);
      int32_t k = 0;
      while (r >= weights[size_t(k)]) r -= weights[size_t(k++)];
      op.kind = tkind(k);
    }
    ops.push_back(op);
  }
  return ops;
}

}  // namespace store_model
