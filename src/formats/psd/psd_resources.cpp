// The image resources of a Photoshop file: the ICC profile kept with the image, the web slices of
// version 6, and, when the host asks for a thumbnail, the JPEG thumbnail handed over to the JPEG
// plug-in through a private temporary file. Other resources are passed over.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/psd/psd_format.h"
#include "os/bytes.h"
#include "os/tempfolder.h"
#include "plugins/sdk/plugin_sdk.h"

namespace {

constexpr uint16_t psd_thumbnail_id = 1036, psd_profile_id = 1039, psd_slices_id = 1050;
constexpr int64_t psd_thumbnail_head = 28;

// Writes the bytes to a new file of a unique name in the private temporary folder: its path, or
// empty when no file could be made whole (none is left behind then).
std::string psd_write_private_jpeg(const std::vector<uint8_t>& bytes) {
  static uint32_t serial = 0;
  for (int32_t tries = 0; tries < 64; ++tries) {
    std::string path;
    const int fd = create_private_file("psdthumb" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".jpg",
                                       &path);
    if (fd < 0) continue;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    const bool closed = close(fd) == 0;
    if (done == bytes.size() && closed) return path;
    unlink(path.c_str());
    return {};
  }
  return {};
}

// The thumbnail resource under a thumbnail request: a JPEG one goes to the JPEG plug-in through the
// host's re-open request. True when the read ends here (handed over or failed), with no layer
// made; false for a thumbnail of another format, which is passed over.
bool psd_thumbnail(tpsdreader& rd, int64_t end) {
  uint8_t head[psd_thumbnail_head];
  if (!psd_take(rd.s, end, head, psd_thumbnail_head) || get_be32(head) != 1) return false;
  const uint32_t compressed = get_be32(head + 20);
  std::vector<uint8_t> jpeg;
  if (int64_t(compressed) > end - rd.s.pos) return !psd_fail(rd, psd_resources_text);
  jpeg.resize(compressed);
  if (!psd_take(rd.s, end, jpeg.data(), compressed)) return !psd_fail(rd, psd_resources_text);
  const std::string path = psd_write_private_jpeg(jpeg);
  if (path.empty()) return !psd_fail(rd, psd_resources_text);
  const size_t slash = path.rfind('/');
  rd.api->redirect_folder = path.substr(0, slash);
  rd.api->redirect_name = path.substr(slash + 1);
  rd.api->redirect = -1;
  rd.api->delete_after_redirect = -1;
  return true;
}

void psd_profile(tpsdreader& rd, timagerecord& r, int64_t length, int64_t end) {
  if (length < 1 || length > INT32_MAX) return;
  sdk_free(rd.api, r.embedded_profile);
  r.embedded_profile = nullptr;
  r.embedded_profile_size = 0;
  void* block = sdk_alloc(rd.api, length);
  if (!block) return;
  if (!psd_take(rd.s, end, block, length)) {
    sdk_free(rd.api, block);
    return;
  }
  r.embedded_profile = block;
  r.embedded_profile_size = int32_t(length);
}

bool psd_skip_unicode(tbytereader& f) {
  const uint64_t count = f.be32();
  const uint8_t* p;
  return !f.short_read && count * 2 <= f.remaining() && f.take(size_t(count * 2), &p);
}

struct tpsdslice {
  int32_t number, left, top, right, bottom;
};

// One slice entry of version 6; false when the data ends inside it.
bool psd_slice_entry(tbytereader& f, int32_t number, std::vector<tpsdslice>& slices) {
  f.be32(), f.be32();
  if (f.be32() == 1) f.be32();  // the associated layer of a slice made from a layer
  if (!psd_skip_unicode(f)) return false;
  f.be32();
  const int32_t left = f.sbe32(), top = f.sbe32(), right = f.sbe32(), bottom = f.sbe32();
  for (int i = 0; i < 4; ++i)
    if (!psd_skip_unicode(f)) return false;
  f.u8();
  if (!psd_skip_unicode(f)) return false;
  f.be32(), f.be32();
  f.u8(), f.u8(), f.u8(), f.u8();
  if (f.short_read) return false;
  if (left || top || right || bottom) slices.push_back({number, left, top, right, bottom});
  return true;
}

void psd_free_slices(tpluginapi* api, timagerecord& r) {
  for (int32_t i = 0; i < r.slice_count && r.slices; ++i) sdk_free(api, r.slices[i].texts);
  sdk_free(api, r.slices);
  r.slices = nullptr;
  r.slice_count = 0;
  r.current_slice = 0;
}

bool psd_slices(tpsdreader& rd, timagerecord& r, int64_t length, int64_t end) {
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (!psd_take(rd.s, end, data.data(), length)) return psd_fail(rd, psd_resources_text);
  tbytereader f(data.data(), data.size());
  if (f.be32() != 6) {
    sdk_set_warning(rd.api, psd_slices_text);
    return true;
  }
  psd_free_slices(rd.api, r);
  f.be32(), f.be32(), f.be32(), f.be32();
  if (!psd_skip_unicode(f)) return psd_fail(rd, psd_resources_text);
  const uint32_t count = f.be32();
  std::vector<tpsdslice> slices;
  for (uint32_t i = 0; i < count; ++i)
    if (!psd_slice_entry(f, int32_t(i < INT32_MAX ? i + 1 : INT32_MAX), slices)) return psd_fail(rd, psd_resources_text);
  if (slices.empty()) return true;
  auto* records = static_cast<tslicerecord*>(sdk_alloc(rd.api, int64_t(slices.size() * sizeof(tslicerecord))));
  if (!records) return psd_fail(rd, psd_memory_text);
  for (size_t i = 0; i < slices.size(); ++i) {
    tslicerecord& s = *new (&records[i]) tslicerecord{};
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.x1 = slices[i].left, s.y1 = slices[i].top;
    s.x2 = int32_t(int64_t(slices[i].right) - 1), s.y2 = int32_t(int64_t(slices[i].bottom) - 1);
    s.texts = static_cast<string255*>(sdk_alloc(rd.api, sizeof(string255)));
    if (s.texts) {
      new (s.texts) string255{};
      *s.texts = "slice" + std::to_string(slices[i].number);
      s.text_count = 1;
    }
  }
  r.slices = records;
  r.slice_count = int32_t(slices.size());
  return true;
}

}  // namespace

bool psd_read_resources(tpsdreader& rd, int64_t end) {
  timagerecord& r = *sdk_image(rd.api, rd.image);
  while (rd.s.pos + 4 <= end) {
    uint8_t head[6];
    if (!psd_take(rd.s, end, head, 6) || std::memcmp(head, "8BIM", 4) != 0) break;
    const uint16_t id = get_be16(head + 4);
    uint8_t name_length = 0;
    if (!psd_take(rd.s, end, &name_length, 1)) break;
    // The name with its length byte takes an even number of bytes.
    const int64_t name_bytes = name_length + ((name_length + 1) & 1);
    uint32_t size = 0;
    if (!psd_move(rd.s, rd.s.pos + name_bytes, end) || !psd_be32(rd.s, end, size)) break;
    const int64_t data_end = psd_part_end(rd.s, size, end);
    if (data_end < 0) break;
    if (id == psd_thumbnail_id && rd.api->thumbnail_mode) {
      if (psd_thumbnail(rd, data_end)) return false;
    } else if (id == psd_profile_id) {
      psd_profile(rd, r, size, data_end);
    } else if (id == psd_slices_id) {
      if (!psd_slices(rd, r, size, data_end)) return false;
    }
    const int64_t next = data_end + (size & 1);
    if (next > end || !psd_move(rd.s, next, end)) break;
  }
  return true;
}
