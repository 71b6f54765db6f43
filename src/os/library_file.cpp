// The check of a library file before dlopen (see library_file.h).
#include "os/library_file.h"

#include <elf.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "os/checked.h"

namespace {

// Reads a library's ELF header and program header table with plain stdio and compares the offsets
// and lengths found there with the file's size. library_file_sound works inwards from the header
// to the segments, and the first failed check gives its reason through refuse. The deleter closes
// the file on every return.
struct tfileclose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A short read counts as failure, so callers never go on with a partly filled buffer.
bool read_at(std::FILE* f, uint64_t offset, void* to, size_t bytes) {
  return std::fseek(f, long(offset), SEEK_SET) == 0 && std::fread(to, 1, bytes, f) == bytes;
}

bool refuse(std::string& reason, const char* why) {
  reason = why;
  return false;
}

}  // namespace

bool library_file_sound(std::string_view path, std::string& reason) {
  std::unique_ptr<std::FILE, tfileclose> file(std::fopen(std::string(path).c_str(), "rb"));
  if (!file) return refuse(reason, "cannot be read");
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return refuse(reason, "cannot be read");
  const long end = std::ftell(file.get());
  if (end < 0) return refuse(reason, "cannot be read");
  const uint64_t size = uint64_t(end);

  Elf64_Ehdr header;
  if (size < sizeof header || !read_at(file.get(), 0, &header, sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return refuse(reason, "not a shared library (no ELF header)");
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_machine != EM_X86_64)
    return refuse(reason, "not a library for this machine (64-bit x86-64 expected)");
  if (header.e_type != ET_DYN) return refuse(reason, "not a shared library");
  if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0)
    return refuse(reason, "the library's program headers are damaged");
  // Checked before the table is read: three 56-byte entries at offset 64 end at 232, so a 200-byte
  // file is refused.
  if (!span_fits(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), size))
    return refuse(reason, "the file is cut short (its program headers lie past its end)");

  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!read_at(file.get(), header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr)))
    return refuse(reason, "cannot be read");
  // Only the bytes stored in the file count, hence p_filesz: p_memsz may be larger, for
  // zero-filled data that has no place in the file.
  for (const Elf64_Phdr& s : segments)
    if (s.p_type == PT_LOAD && !span_fits(s.p_offset, s.p_filesz, 1, size))
      return refuse(reason, "the file is cut short (a loadable segment lies past its end)");
  return true;
}
