// MD5 digests of byte blocks as md5sum prints them: the names of the image browser's thumbnail
// cache files, and the digests tests compare large results by.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Feeds blocks one after another; hex() ends the message and gives the 32 hex digits.
class tmd5 {
 public:
  tmd5();
  void add(const void* data, size_t size);
  std::string hex();

 private:
  void block(const uint8_t* p);
  uint32_t state_[4];
  uint8_t pending_[64];
  size_t pending_size_ = 0;
  uint64_t total_ = 0;
};
