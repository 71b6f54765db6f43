// Writes the help file "gavro.hlp" from the topic texts of data/help: each "<name>.txt" becomes the
// topic <name>, "help" and "index" first, the rest by name. The build fails when a name does not fit
// the index (11 characters) or a link names neither a topic nor an https address, so a shipped link
// never leads to "topic not found".
//
//   gen_help_file OUTPUT TOPIC_FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ttopic {
  std::string name;
  std::string text;
};

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The targets of every "<link:...>" tag, in lower case as the assistant reads them.
std::vector<std::string> link_targets(const std::string& text) {
  std::vector<std::string> out;
  const std::string low = lower(text);
  for (size_t p = low.find("<link:"); p != std::string::npos; p = low.find("<link:", p + 1)) {
    const size_t end = low.find('>', p);
    if (end == std::string::npos) break;
    out.push_back(low.substr(p + 6, end - p - 6));
  }
  return out;
}

int rank(const std::string& name) { return name == "help" ? 0 : name == "index" ? 1 : 2; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_help_file OUTPUT TOPIC_FOLDER\n");
    return 2;
  }
  std::vector<ttopic> topics;
  for (const fs::directory_entry& e : fs::directory_iterator(argv[2])) {
    if (e.path().extension() != ".txt") continue;
    std::ifstream in(e.path(), std::ios::binary);
    topics.push_back({e.path().stem().string(),
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  std::sort(topics.begin(), topics.end(), [](const ttopic& a, const ttopic& b) {
    return rank(a.name) != rank(b.name) ? rank(a.name) < rank(b.name) : a.name < b.name;
  });
  std::set<std::string> names;
  for (const ttopic& t : topics) {
    if (t.name.empty() || t.name.size() > 11) {
      std::fprintf(stderr, "gen_help_file: topic name \"%s\" does not fit the index\n", t.name.c_str());
      return 1;
    }
    names.insert(lower(t.name));
  }
  for (const ttopic& t : topics)
    for (const std::string& target : link_targets(t.text))
      if (target.compare(0, 8, "https://") != 0 && names.count(target) == 0) {
        std::fprintf(stderr, "gen_help_file: topic %s links to \"%s\", no topic or https address\n",
                     t.name.c_str(), target.c_str());
        return 1;
      }

  std::string out;
  put_u32(out, 0x77122074);
  out.append(4, '\0');
  out += '\x01';  // format version
  out.append(11, '\0');
  put_u32(out, static_cast<uint32_t>(topics.size()));
  for (const ttopic& t : topics) {
    out += static_cast<char>(t.name.size());
    out += t.name;
    out.append(11 - t.name.size(), '\0');
    put_u32(out, static_cast<uint32_t>(t.text.size()));
  }
  for (const ttopic& t : topics) out += t.text;
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return file ? 0 : 1;
}
