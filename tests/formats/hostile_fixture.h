// What the hostile-file tests of the codec plug-ins share: the fuzz harnesses' check run on bytes,
// the bytes read as a file through the plug-in, and the process's peak memory.
#pragma once
#include <sys/resource.h>

#include "codec_checks.h"
#include "formats/codec_fixture.h"

inline int64_t peak_kilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

template <tplugin_registerproc registration, bool with_magick>
class HostileCase : public CodecCase<registration, with_magick> {
 protected:
  // The harness's check: a sound image or a message, and no buffer left behind.
  bool check(const std::string& bytes) {
    return check_codec_reader(registration, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // Reads the bytes as a file: the image, or 0 with the error in the record.
  int32_t read_bytes(const std::string& bytes) {
    write_file_bytes(this->path("hostile"), bytes);
    return this->read("hostile");
  }
};
