// Settings files: the table, loading, saving, merging, copying, and the untyped get
// and set. The typed getters are in settings_file_values.cpp.
#include "os/settings_file.h"

#include <memory>
#include <new>
#include <string>

#include "os/settings_file_io.h"
#include "os/text_strings.h"

tsettingsentry* settings_table = nullptr;
int32_t settings_count = 0;
string255 settings_path;

namespace {

// True while the table is the complete content of settings_path as loaded by the last successful
// settings_load and not yet saved or freed: the only state in which settings_save writes.
bool table_saveable = false;

constexpr size_t max_line = 255;

// The block's entries are made as they are filled (append_entry): making all 512 (192 KB) at once
// wrote fresh memory the size of the block at every load, though a file fills half of it.
void ensure_block() {
  if (!settings_table)
    settings_table = static_cast<tsettingsentry*>(::operator new[](sizeof(tsettingsentry) * settings_max_entries));
}

void append_entry(std::string_view key, std::string_view value) {
  tsettingsentry& e = *new (&settings_table[settings_count++]) tsettingsentry{};
  e.read_flag = 0;
  e.key = key;
  e.value = value;
}

// A key or value as written: a line break inside would start a line of its own.
std::string one_line(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c == '\r' || c == '\n') c = ' ';
  return r;
}

}  // namespace

int32_t settings_load(std::string_view file_name) {
  ensure_block();
  settings_count = 0;
  table_saveable = false;
  // settings_path holds 255 characters: a longer name could not be saved back to the same file.
  if (file_name.size() > 255) return 0;
  ttextlinereader in;
  if (!in.open(file_name)) return 0;
  std::string line;
  for (;;) {
    int r = in.read_line(line, max_line);
    if (r < 0) return 0;  // read error: what was read stays, the table cannot be saved
    if (r == 0) break;
    if (line.empty() || settings_count >= settings_max_entries) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) append_entry(line, std::string_view());
    else append_entry(std::string_view(line).substr(0, eq), std::string_view(line).substr(eq + 1));
  }
  settings_path = file_name;
  table_saveable = true;
  return -1;
}

void settings_free() {
  settings_count = 0;
  table_saveable = false;
  ::operator delete[](settings_table);
  settings_table = nullptr;
}

int32_t settings_save() {
  bool may_save = table_saveable && settings_table && !settings_path.empty();
  table_saveable = false;  // one save per load
  if (!may_save) {
    settings_count = 0;
    return 0;
  }
  tfilereplacer out;
  bool ok = out.begin(settings_path.view());
  for (int32_t i = 0; ok && i < settings_count; ++i) {
    const tsettingsentry& e = settings_table[i];
    if (e.key.empty()) continue;
    std::string line;
    if (!e.value.empty()) {
      line = one_line(e.key.view()) + "=" + one_line(e.value.view());
    } else if (e.key[0] == '[') {
      line = "\r\n" + one_line(e.key.view());
    } else {
      line = one_line(e.key.view()) + "=";
    }
    line += "\r\n";
    ok = out.write(line);
  }
  ok = ok && out.commit();
  settings_count = 0;
  return ok ? -1 : 0;
}

void settings_merge(std::string_view file_name) {
  // Park the current table; the file is loaded into a table of its own.
  tsettingsentry* parked = settings_table;
  int32_t parked_count = settings_count;
  string255 parked_path = settings_path;
  bool parked_saveable = table_saveable;
  settings_table = nullptr;
  settings_count = 0;

  bool loaded = settings_load(file_name) != 0;
  tsettingsentry* merged = settings_table;
  int32_t merged_count = settings_count;

  settings_table = parked;
  settings_count = parked_count;
  settings_path = parked_path;
  table_saveable = parked_saveable;

  if (loaded) {
    ensure_block();
    for (int32_t i = 0; i < merged_count && settings_count < settings_max_entries; ++i) {
      std::string_view key = merged[i].key.view();
      bool present = false;
      for (int32_t j = 0; j < settings_count && !present; ++j) present = settings_table[j].key.view() == key;
      if (!present) append_entry(key, merged[i].value.view());
    }
  }
  ::operator delete[](merged);
}

int32_t copy_text_file(std::string_view source, std::string_view destination) {
  ttextlinereader in;
  if (!in.open(source)) return 0;
  tfilereplacer out;
  if (!out.begin(destination)) return 0;
  std::string line;
  bool ok = true;
  for (;;) {
    int r = in.read_line(line, max_line);
    if (r < 0) ok = false;
    if (r <= 0) break;
    line += "\r\n";
    if (!out.write(line)) {
      ok = false;
      break;
    }
  }
  // A copy cut short by a read or write error is discarded; the destination stays as it was.
  if (!ok) return 0;
  return out.commit() ? -1 : 0;
}

string255 settings_get(std::string_view key) {
  for (int32_t i = 0; i < settings_count; ++i) {
    tsettingsentry& e = settings_table[i];
    if (same_text_nocase(e.key.view(), key)) {
      e.read_flag = -1;
      return e.value;
    }
  }
  return string255();
}

void settings_remove(int32_t index) {
  if (!settings_table || index < 0 || index >= settings_count) return;
  for (int32_t i = index + 1; i < settings_count; ++i) settings_table[i - 1] = settings_table[i];
  --settings_count;
}

void settings_set(std::string_view key, std::string_view value) {
  bool matched = false;
  for (int32_t i = 0; i < settings_count; ++i) {
    tsettingsentry& e = settings_table[i];
    if (same_text_nocase(e.key.view(), key)) {
      e.value = value;
      matched = true;
    }
  }
  if (matched || settings_count >= settings_max_entries) return;
  ensure_block();
  append_entry(key, value);
}
