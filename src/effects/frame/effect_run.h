// The run record the workers of every built-in effect plug-in share: the run's context read from
// the host record of their slot (image, layer, rectangle, pixel layout), progress with the cancel
// test, the host's memory held in scope-bound blocks and buffers (freed on every way out, before the
// done flag), rows of the layer read as the one-pixel reader gives them, and a cache of snapshot
// rows for workers that sample far from the row they write. Worker threads only touch the host
// through their record.
#pragma once
#include <cstdint>
#include <cstring>

#include "effects/frame/plugin_frame.h"
#include "plugins/sdk/plugin_sdk.h"

struct teffectrun {
  tpluginapi* api = nullptr;
  int32_t n = 0;
  int32_t image = 0, layer = 0;
  const timagerecord* record = nullptr;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t width = 0, height = 0;  // of the rectangle
  int32_t bpp = 0;
};

// Reads the record of slot n of the plug-in's frame; false when there is no record, image, layer or
// rectangle. Every built-in plug-in's workers start this way.
bool effect_begin(tpluginframe& frame, int32_t n, teffectrun& run);
// Progress (done of total), then the cancel test: true when the run is to stop.
bool effect_step(const teffectrun& run, int32_t done, int32_t total);
bool effect_cancelled(const teffectrun& run);
// The layouts a worker handles.
bool effect_is_rgb8(const teffectrun& run);

// A heap block of count elements from the host, freed with the scope. Empty (nil) when the host
// gives none.
template <class T>
class thostblock {
 public:
  thostblock(const tpluginapi* api, int64_t count) : api_(api) {
    if (count > 0) data_ = static_cast<T*>(sdk_alloc(api, count * int64_t(sizeof(T))));
  }
  ~thostblock() { sdk_free(api_, data_); }
  thostblock(const thostblock&) = delete;
  thostblock& operator=(const thostblock&) = delete;
  T* get() const { return data_; }
  T& operator[](int64_t i) const { return data_[i]; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  const tpluginapi* api_;
  T* data_ = nullptr;
};

// A paged pixel buffer of the host, released with the scope; handle 0 when none was given.
class thostbuffer {
 public:
  thostbuffer(const tpluginapi* api, int64_t total, int32_t row_width) : api_(api) {
    if (api && api->buffer_alloc && total > 0 && !api->buffer_alloc(&handle_, total, row_width)) handle_ = 0;
  }
  ~thostbuffer() {
    if (handle_ && api_->buffer_release) api_->buffer_release(&handle_);
  }
  thostbuffer(const thostbuffer&) = delete;
  thostbuffer& operator=(const thostbuffer&) = delete;
  tvbufferhandle handle() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }

 private:
  const tpluginapi* api_;
  tvbufferhandle handle_ = 0;
};

// Pixels (xa..xb, y) of the current layer, each as the one-pixel reader gives it: rows of the
// layer's own pixels come from the row reader, everything else pixel by pixel.
void read_pixels(const teffectrun& run, int32_t xa, int32_t xb, int32_t y, uint8_t* destination);

// Rows of a snapshot (a host buffer of rows of the rectangle), kept in a small cache: the one
// used longest ago is replaced. Each worker keeps its own.
class tsnapshotrows {
 public:
  tsnapshotrows(const teffectrun& run, tvbufferhandle handle, int64_t row_bytes, int32_t rows, int32_t entries);
  bool ready() const { return ok_; }
  // Row r (0..rows - 1) of the snapshot.
  const uint8_t* row(int32_t r);

 private:
  const teffectrun& run_;
  tvbufferhandle handle_;
  int64_t row_bytes_;
  int32_t entries_;
  thostblock<uint8_t> data_;
  thostblock<int32_t> slot_of_row_, row_of_slot_;
  thostblock<uint32_t> stamp_;
  uint32_t clock_ = 0;
  bool ok_ = false;
};

// Copies the rectangle's rows into a host buffer of rows of width x bpp bytes (snapshots), on the
// effect threads.
bool copy_rectangle(const teffectrun& run, tvbufferhandle handle);
