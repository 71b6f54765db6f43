// Plane files: mask and selection files (see plane_files.h).
#include "layers/selection/plane_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/ui/message.h"
#include "app/ui/progress.h"
#include "gui/dialogs/file_choice.h"
#include "gui/dialogs/file_selector.h"
#include "gui/interaction/popup_menu.h"
#include "gui/surface/gui_settings.h"
#include "os/bytes.h"
#include "os/checked.h"
#include "os/translation.h"
#include "plugins/files/file_paths.h"

namespace {

// Reads and writes files that hold a magic text, two sizes and the rows of one byte plane. Reading
// is done in steps on one tplanefile: open, check for completeness, read the rows, close. The
// order matters, because each step carries on from the file position the last one left. Writing is
// a single call that fills a temporary file and renames it over the target at the end.
constexpr int32_t size_fields = 8;

}  // namespace

std::string choose_plane_file(std::string_view title, bool open, std::string_view type_caption,
                              std::string_view extension, bool keep_name) {
  return choose_one_file({.title = title, .open = open, .type_caption = type_caption, .extension = extension,
                          .extension_when_opening = true, .keep_name = keep_name});
}

bool open_plane_file(const std::string& path, std::string_view magic, tplanefile& plane) {
  plane = tplanefile{};
  plane.file = std::fopen(path.c_str(), "rb");
  if (!plane.file) return false;
  struct stat about {};
  // If the length cannot be had it stays 0, and plane_file_complete then refuses the file.
  if (fstat(fileno(plane.file), &about) == 0) plane.length = about.st_size;
  std::vector<uint8_t> header(magic.size() + size_fields);
  if (std::fread(header.data(), 1, header.size(), plane.file) != header.size() ||
      std::memcmp(header.data(), magic.data(), magic.size()) != 0) {
    close_plane_file(plane);
    return false;
  }
  // The sizes are taken as they stand and may be zero or negative; plane_file_complete tests their
  // range.
  plane.width = static_cast<int32_t>(get_le32(header.data() + magic.size()));
  plane.height = static_cast<int32_t>(get_le32(header.data() + magic.size() + 4));
  return true;
}

bool plane_file_complete(const tplanefile& plane) {
  if (plane.width < 1 || plane.height < 1) return false;
  uint64_t rows = 0;
  if (!checked_mul(uint64_t(plane.width), uint64_t(plane.height), &rows)) return false;
  // The header's own size is read back from where the file now stands.
  const int64_t at = plane.file ? std::ftell(plane.file) : 0;
  // Has to run right after the opening, while the position is still the end of the header. A 100 x
  // 50 mask file has a header of 13 + 8 = 21 bytes and so needs at least 5021. Comparing the
  // length with the position first keeps the unsigned subtraction from wrapping.
  return at > 0 && uint64_t(plane.length) >= uint64_t(at) && uint64_t(plane.length) - uint64_t(at) >= rows;
}

// The destination must already hold width x height bytes, so the caller compares the sizes first.
bool read_plane_rows(tplanefile& plane, tvbufferhandle destination) {
  std::vector<uint8_t> row(static_cast<size_t>(plane.width));
  for (int32_t y = 0; y < plane.height; ++y) {
    if (std::fread(row.data(), 1, row.size(), plane.file) != row.size()) return false;
    vbuffer_write(row.data(), plane.width, destination, int64_t{y} * plane.width);
    progress_step(y, plane.height - 1);
  }
  return true;
}

void close_plane_file(tplanefile& plane) {
  if (plane.file) std::fclose(plane.file);
  // Cleared so that a second close does nothing.
  plane.file = nullptr;
}

bool write_plane_file(const std::string& path, std::string_view magic, tvbufferhandle plane, int32_t width,
                      int32_t height, std::string_view progress_text) {
  // Lies in the target's directory, so the rename stays within one file system and replaces the
  // target in one go.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  std::vector<uint8_t> header(magic.begin(), magic.end());
  header.resize(magic.size() + size_fields);
  put_le32(header.data() + magic.size(), uint32_t(width));
  put_le32(header.data() + magic.size() + 4, uint32_t(height));
  if (!file || std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
    if (file) std::fclose(file);
    else if (fd >= 0) close(fd);
    if (fd >= 0) unlink(temporary.c_str());
    message(tr("Error creating file."));
    return false;
  }
  progress_begin(progress_text);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  bool written = true;
  for (int32_t y = 0; written && y < height; ++y) {
    written = vbuffer_read(plane, int64_t{y} * width, row.data(), width) &&
              std::fwrite(row.data(), 1, row.size(), file) == row.size();
    progress_step(y, height - 1);
  }
  progress_end();
  // The earlier result stands last in both lines, so the flush and the close run even after a
  // failed row. Data is synced before the rename, so the new name does not point at unwritten
  // bytes.
  written = std::fflush(file) == 0 && fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  // The file takes the mode a newly made file would have (mkstemp makes it private).
  const mode_t mask = umask(0);
  umask(mask);
  if (written) chmod(temporary.c_str(), 0666 & ~mask);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    // If written is still true here, it was the rename that failed.
    message(tr(written ? "Error creating file." : "Error writing to file."));
    return false;
  }
  return true;
}
