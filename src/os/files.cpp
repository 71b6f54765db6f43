// Directory searches and simple file probes on Linux; see files.h.
#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "os/clock.h"
#include "os/utf8.h"

// Searches here work on a snapshot. find_first reads the whole folder, keeps the names that pass
// wildcard_match and selected, sorts them and hangs the list on the record as a heap tsearch;
// find_next only walks that list, so later changes in the folder do not show. find_first begins
// with find_close, so a record must hold either a null search_data or a search of its own before
// the call. All searches share find_error, and find_close leaves it alone, so read it before
// another search overwrites it.
int32_t find_error = find_no_more;

namespace {

struct tfindentry {
  std::string name;
  int64_t size;
  uint32_t time;
  int32_t kind;
  bool hidden, system;
};

// next is the index of the entry to hand out next; once it equals entries.size() the search is
// used up.
struct tsearch {
  std::vector<tfindentry> entries;
  size_t next = 0;
};

// Changes ASCII letters only. The unsigned parameter keeps UTF-8 bytes from 128 up positive, and
// they come back unchanged.
int lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool match_from(std::string_view p, std::string_view n) {
  // Iterative "*"/"?" matcher with single backtracking point.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || lower(p[pi]) == lower(n[ni]))) {
      ++pi, ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      // The star first stands for nothing; mark remembers where in the name its run begins.
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes behind it. With
      // "*.txt" and "a.b.txt" the first "." fits but "b" is not "t", so the star grows to "a.",
      // then "a.b", and the rest matches.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// std::sort needs a strict order, so names equal but for case are settled by the plain byte
// comparison at the end: "README" comes before "Readme" because "E" (69) is less than "e" (101).
bool less_name(const tfindentry& a, const tfindentry& b) {
  auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
  int ra = rank(a.name), rb = rank(b.name);
  if (ra != rb) return ra < rb;
  size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = lower(a.name[i]), cb = lower(b.name[i]);
    if (ca != cb) return ca < cb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

// kinds is compared as a whole value, not tested bit by bit: find_files and find_visible added
// together (6) would select everything.
bool selected(const tfindentry& e, int32_t kinds) {
  if (kinds == find_files) return !e.hidden && !e.system && !(e.kind & find_kind_directory);
  if (kinds == find_visible) return !e.hidden && !e.system;
  return true;  // find_all and anything else
}

void fill_record(tfindrecord& r, const tfindentry& e) {
  r.name = e.name;
  r.utf8_name = ansi_to_utf8(e.name);
  r.size = e.size;
  r.time = e.time;
  r.kind = e.kind;
}

void clear_fields(tfindrecord& r) {
  r.name.clear();
  r.utf8_name.clear();
  r.size = 0;
  r.time = 0;
  r.kind = 0;
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return match_from(pattern, name);
}

// Deleting a null search is harmless, so closing twice is fine. Two records must never hold the
// same search_data, since each would delete it.
void find_close(tfindrecord& record) {
  delete static_cast<tsearch*>(record.search_data);
  record.search_data = nullptr;
  clear_fields(record);
}

void find_first(std::string_view path_pattern, int32_t kinds, tfindrecord& record) {
  find_close(record);
  std::string pattern(path_pattern);
  std::string folder, name_pattern;
  size_t slash = pattern.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name_pattern = pattern;
  } else {
    folder = slash == 0 ? "/" : pattern.substr(0, slash);
    name_pattern = pattern.substr(slash + 1);
  }
  // A pattern ending in "/" names no entry, so the search ends before the folder is opened.
  if (name_pattern.empty()) {
    find_error = find_no_file;
    return;
  }
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    find_error = (errno == EACCES || errno == EPERM) ? find_access_denied : find_no_path;
    return;
  }
  // On success the directory stream takes over dfd; only when this fails must it be closed by
  // hand.
  DIR* d = fdopendir(dfd);
  if (!d) {
    close(dfd);
    find_error = find_no_path;
    return;
  }
  struct stat root_st, dir_st;
  // Comparing device and inode recognises the root under other spellings too, such as "/.".
  bool is_root = stat("/", &root_st) == 0 && fstat(dfd, &dir_st) == 0 && root_st.st_dev == dir_st.st_dev &&
                 root_st.st_ino == dir_st.st_ino;
  auto* s = new tsearch;
  while (dirent* de = readdir(d)) {
    std::string n = de->d_name;
    bool dots = n == "." || n == "..";
    if (dots && is_root) continue;
    if (!wildcard_match(name_pattern, n)) continue;
    tfindentry e{n, 0, 0, 0, false, false};
    struct stat st;
    // The first look follows links. When it fails, the second examines the link itself, so a
    // broken link stays in the list, with ok false marking it as a system entry.
    bool ok = fstatat(dfd, n.c_str(), &st, 0) == 0;
    if (!ok && fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
    e.hidden = !dots && n[0] == '.';
    bool dir = ok && S_ISDIR(st.st_mode);
    bool plain = ok && S_ISREG(st.st_mode);
    e.system = !dir && !plain;
    if (dir) e.kind |= find_kind_directory;
    if (plain) e.kind |= find_kind_archive;
    // Every entry is a folder, a plain file or a system entry, so each carries some attribute and
    // whether it may be written never needs asking (that would cost a look-up of every name).
    e.kind |= find_kind_attribute;
    e.size = plain ? static_cast<int64_t>(st.st_size) : 0;
    e.time = packed_local_time(st.st_mtim.tv_sec);
    if (selected(e, kinds)) s->entries.push_back(std::move(e));
  }
  // This closes dfd as well, so every fstatat on it has to come before.
  closedir(d);
  std::sort(s->entries.begin(), s->entries.end(), less_name);
  // The record owns the list even when it is empty; find_next then reports find_no_more and
  // find_close frees it.
  record.search_data = s;
  if (s->entries.empty()) {
    find_error = find_no_file;
    return;
  }
  fill_record(record, s->entries[0]);
  // Entry 0 is already in the record, so find_next goes on from 1.
  s->next = 1;
  find_error = find_ok;
}

void find_next(tfindrecord& record) {
  auto* s = static_cast<tsearch*>(record.search_data);
  if (!s || s->next >= s->entries.size()) {
    clear_fields(record);
    find_error = find_no_more;
    return;
  }
  fill_record(record, s->entries[s->next++]);
  find_error = find_ok;
}

bool erase_file(std::string_view file_name) {
  if (file_name.empty()) return false;
  std::string n(file_name);
  return unlink(n.c_str()) == 0;
}

// Opening tests the read permission as well, so a file the user may not read counts as missing.
bool file_exists(std::string_view file_name) {
  if (file_name.empty()) return false;
  std::string n(file_name);
  // O_NONBLOCK: a named pipe must not hang the probe.
  int fd = open(n.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  return ok;
}
