// MD5 digests of byte blocks, for tests that compare large results by the digest the tools of the
// system print (md5sum). A test helper only: nothing in the program relies on it.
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
