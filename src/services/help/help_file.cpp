// The help file reader (see help_file.h).
#include "services/help/help_file.h"

#include <cstdio>
#include <cstring>

#include "os/bytes.h"
#include "os/text_strings.h"

namespace {

// Finds a topic by name in the help file and copies out its text. help_read_topic loads the whole
// file into memory and hands the bytes to help_find_topic, which checks the header, walks the
// index and adds up the sizes of the entries it passes to locate the text. Only success changes
// the caller's text; failure sets error instead.
uint32_t help_file_u32(const char* p) { return get_le32(reinterpret_cast<const uint8_t*>(p)); }

}  // namespace

bool help_find_topic(std::string_view file, std::string_view topic, std::string& text,
                     std::string_view& error) {
  const uint64_t length = file.size();
  if (length < uint64_t(help_header_size) + 4) {
    error = help_error_open;
    return false;
  }
  if (help_file_u32(file.data()) != help_file_magic) {
    error = help_error_magic;
    return false;
  }
  if (static_cast<uint8_t>(file[8]) > 1) {
    error = help_error_version;
    return false;
  }
  const uint64_t count = help_file_u32(file.data() + help_header_size);
  // The texts follow the index without gaps, in index order: with 3 entries they begin at 24 + 3 *
  // 16 = 72. If the first two are 100 and 50 bytes long, the third starts at 72 + 150 = 222.
  const uint64_t texts = 24 + count * help_index_entry_size;
  if (texts > length) {
    error = help_error_index;
    return false;
  }
  uint64_t start = 0;
  for (uint64_t k = 0; k < count; ++k) {
    const char* entry = file.data() + 24 + k * help_index_entry_size;
    const uint8_t name_length = static_cast<uint8_t>(entry[0]);
    const uint64_t size = help_file_u32(entry + 12);
    // The length limit keeps the name within bytes 1 to 11 of the entry, clear of the size at byte
    // 12.
    if (name_length <= help_name_max && topic.size() <= size_t(help_name_max) &&
        same_text_nocase(std::string_view(entry + 1, name_length), topic)) {
      if (texts + start + size > length) {
        error = help_error_topic_read;
        return false;
      }
      text.assign(file.data() + texts + start, size);
      return true;
    }
    start += size;
  }
  error = help_error_no_topic;
  return false;
}

bool help_read_topic(const std::string& path, std::string_view topic, std::string& text,
                     std::string_view& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = help_error_open;
    return false;
  }
  std::string bytes;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  // fread returns 0 both at the end and on an error, so ferror must tell them apart before the
  // file is closed.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = help_error_open;
    return false;
  }
  return help_find_topic(bytes, topic, text, error);
}
