// The two file jobs of the settings unit, open to every writer of text files (window
// layouts, gallery settings): reading a text file line by line, and replacing a file through a
// temporary file beside it and a rename, so that a failed write never loses the old file.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Reads a regular file line by line. A line ends at CR LF, LF or CR; the last line needs no end.
class ttextlinereader {
 public:
  ttextlinereader() = default;
  ~ttextlinereader();
  ttextlinereader(const ttextlinereader&) = delete;
  ttextlinereader& operator=(const ttextlinereader&) = delete;

  // Opens path for reading. False when it cannot be opened, also when it is not a regular file (a
  // folder, a device or a pipe is refused without blocking) or the name holds a zero byte.
  bool open(std::string_view path);
  // The next line, without its end, in line; characters beyond max_chars are skipped with the rest
  // of the line. Returns 1 for a line, 0 at the end of the file, -1 after a read error.
  int read_line(std::string& line, size_t max_chars = 255);
  void close();

 private:
  int next_byte();  // 0..255, -1 at the end, -2 after an error
  int fd_ = -1;
  char buf_[65536];
  size_t pos_ = 0, end_ = 0;
  bool at_end_ = false, error_ = false;
};

// Writes a new version of a file. begin() creates a temporary file (hidden, ".tmp" at the end)
// in the target's folder; commit() flushes it to the disk and renames it over the target, keeping
// the old file's permissions. Until commit() succeeds the target is untouched; after any failure,
// and when the object goes away uncommitted, the temporary file is removed. A target that is a
// symbolic link is followed (the link stays a link); one that exists but is not a regular file
// (folder, device, pipe) is refused.
class tfilereplacer {
 public:
  tfilereplacer() = default;
  ~tfilereplacer();
  tfilereplacer(const tfilereplacer&) = delete;
  tfilereplacer& operator=(const tfilereplacer&) = delete;

  bool begin(std::string_view path);
  // Buffered; false once anything failed (later writes are ignored and commit() fails).
  bool write(std::string_view bytes);
  bool commit();
  void abort();

 private:
  bool flush();
  int fd_ = -1;
  bool failed_ = false;
  std::string target_, temp_, pending_;
};

// The whole file in one call: true when path now holds exactly bytes.
bool replace_file_contents(std::string_view path, std::string_view bytes);
