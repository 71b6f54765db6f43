// Every free handle of the tiled pixel memory taken while the record lives, so that the next
// allocation fails as it does when memory runs out.
#pragma once
#include <cstdint>
#include <vector>

#include "image/memory/vbuffer.h"

class tbufferstaken {
 public:
  tbufferstaken() {
    tvbufferhandle h = 0;
    while (vbuffer_alloc(h, 1, 1)) taken_.push_back(h);
  }
  ~tbufferstaken() {
    for (tvbufferhandle& h : taken_) vbuffer_free(h);
  }
  tbufferstaken(const tbufferstaken&) = delete;
  tbufferstaken& operator=(const tbufferstaken&) = delete;
  int32_t count() const { return static_cast<int32_t>(taken_.size()); }

 private:
  std::vector<tvbufferhandle> taken_;
};
