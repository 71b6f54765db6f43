// Dynamic libraries: loading by soname, the refusals of the loading policy, a missing library
// reported by the result rather than by a crash, and damaged library files refused before the
// loader maps them.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "os/library.h"
#include "os/library_file.h"
#include "os/os_error.h"
#include "support/tempdir.h"

namespace {

// The real file of a library the process already has loaded.
std::string loaded_library_path(const char* soname, const char* symbol) {
  // RTLD_NOLOAD yields a handle only when the library is already resident; otherwise the second
  // dlopen loads it. Either way the handle holds a reference, which dlclose gives back.
  void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (!h) h = dlopen(soname, RTLD_NOW);
  if (!h) return {};
  void* sym = dlsym(h, symbol);
  Dl_info info{};
  std::string path;
  // dladdr finds the file that contains the symbol's address, and canonical follows links to the
  // real file. The path is copied before dlclose, since dli_fname points into the loader's own
  // data. A symbol that is not found leaves the path empty, which callers assert against.
  if (sym && dladdr(sym, &info) && info.dli_fname) path = std::filesystem::canonical(info.dli_fname).string();
  dlclose(h);
  return path;
}

}  // namespace

TEST(Library, MissingLibraryGivesZeroAndAText) {
  tlibhandle h = load_library("libgavro-no-such-library.so.7");
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(last_library_error().empty());
  EXPECT_FALSE(last_os_error_text().empty());
  // The zero handle of a failed load can be passed on: the lookup gives null and the release gives
  // false.
  EXPECT_EQ(get_proc_address(h, "anything"), nullptr);
  EXPECT_FALSE(free_library(h));
  EXPECT_EQ(h, 0u);
}

TEST(Library, WindowsNamesAndRelativePathsAreRefused) {
  // The list covers Windows names, paths relative to the current folder, a name without ".so", an
  // empty name, a leading dot, a letter after the version number and a space. Both the name check
  // and load_library itself must refuse each one.
  for (const char* bad : {"lcms.dll", "IlmImf.dll", "aspell-15.dll", "./libm.so.6", "lib/libm.so.6", "libm",
                          "../libm.so.6", "", ".hidden.so", "libm.so.6x", "lib m.so"}) {
    std::string why;
    EXPECT_FALSE(library_name_allowed(bad, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
    EXPECT_EQ(load_library(bad), 0u) << bad;
  }
}

TEST(Library, AbsolutePathOutsideTheLibraryFoldersIsRefused) {
  std::string libm = loaded_library_path("libm.so.6", "cos");
  ASSERT_FALSE(libm.empty());
  EXPECT_EQ(load_library(libm), 0u) << "a system library is loaded by soname, not by path";
  EXPECT_NE(last_os_error_text().view().find("outside"), std::string_view::npos);
}

TEST(Library, LoadsBySonameAndResolvesExports) {
  tlibhandle h = load_library("libm.so.6");
  ASSERT_NE(h, 0u) << last_library_error();
  EXPECT_TRUE(last_library_error().empty());
  // dlsym-style lookups return void*, so the address has to be cast to the function's real
  // signature before it is called.
  auto cosine = reinterpret_cast<double (*)(double)>(get_proc_address(h, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(get_proc_address(h, "gavro_no_such_export"), nullptr);
  EXPECT_TRUE(free_library(h));
  // free_library takes the handle by reference and zeroes it, so the caller keeps no stale value.
  EXPECT_EQ(h, 0u);
  string255 name("libm.so.6");  // a counted string works as well
  tlibhandle h2 = load_library(name);
  EXPECT_NE(h2, 0u);
  free_library(h2);
  tlibhandle h3 = load_library_cstr("libm.so.6");
  EXPECT_NE(h3, 0u);
  free_library(h3);
  EXPECT_EQ(load_library_cstr(nullptr), 0u);
}

// A table of entries is filled from a library opened with dlopen, up to the first one missing.
TEST(Library, EntryTablesAreFilledUntilAnEntryIsMissing) {
  void* library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  void* cosine = nullptr;
  void* sine = nullptr;
  void* missing = nullptr;
  // Each entry pairs an export's name with the address of the pointer that receives it.
  const tlibraryentry found[] = {{"cos", &cosine}, {"sin", &sine}};
  EXPECT_TRUE(find_library_entries(library, found));
  EXPECT_EQ(cosine, dlsym(library, "cos"));
  EXPECT_EQ(sine, dlsym(library, "sin"));
  // Both pointers are cleared first, so that what the second call fills can be told from the
  // results of the first.
  cosine = sine = nullptr;
  const tlibraryentry short_of_one[] = {{"cos", &cosine}, {"no_such_entry", &missing}, {"sin", &sine}};
  EXPECT_FALSE(find_library_entries(library, short_of_one));
  EXPECT_NE(cosine, nullptr);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(sine, nullptr) << "nothing after the missing entry is looked up";
  dlclose(library);
}

TEST(Library, FreeingAFailingHandleStillClearsIt) {
  // This value never came from load_library. It must be turned away by the library's own
  // bookkeeping, yet the caller's variable is still cleared.
  tlibhandle bogus = 0xDEADBEEF;
  EXPECT_FALSE(free_library(bogus)) << "a handle that is not ours is not passed to dlclose";
  EXPECT_EQ(bogus, 0u);
  tlibhandle zero = 0;
  EXPECT_FALSE(free_library(zero));
  EXPECT_EQ(zero, 0u);
  EXPECT_EQ(get_proc_address(0xDEADBEEF, "cos"), nullptr);
}

TEST(Library, AbsolutePathInsideAPluginFolderLoads) {
  std::string libm = loaded_library_path("libm.so.6", "cos");
  ASSERT_FALSE(libm.empty());
  ttempdir plugins;
  // A copy of libm is a real, loadable library, so the refusals in this test can only come from
  // the path rules and not from the file's contents.
  std::string copy = plugins.file("effect.so");
  std::filesystem::copy_file(libm, copy);
  EXPECT_EQ(load_library(copy), 0u) << "not a library folder yet";
  EXPECT_FALSE(add_library_folder("relative/plugins"));
  // The trailing slash must not stop paths inside the folder from matching.
  ASSERT_TRUE(add_library_folder(plugins.path + "/"));
  tlibhandle h = load_library(copy);
  ASSERT_NE(h, 0u) << last_library_error();
  EXPECT_NE(get_proc_address(h, "cos"), nullptr);
  free_library(h);
  // ".." out of the folder, and a link pointing out of it, are refused.
  EXPECT_EQ(load_library(plugins.path + "/../" + std::filesystem::path(plugins.path).filename().string() +
                         "/effect.so"),
            0u);
  // The link's own path lies inside the permitted folder but its target does not, so the check has
  // to follow links before it compares folders.
  std::filesystem::create_symlink(libm, plugins.file("link.so"));
  EXPECT_EQ(load_library(plugins.file("link.so")), 0u);
  // The folder list outlives the test, so it is emptied here; the last load shows that the
  // permission ends at once.
  clear_library_folders();
  EXPECT_EQ(load_library(copy), 0u);
}

TEST(Library, NonLibraryFileFailsCleanly) {
  ttempdir plugins;
  write_file_bytes(plugins.file("broken.so"), "this is not an ELF file");
  // The folder is permitted, so the refusal must come from what the file contains.
  ASSERT_TRUE(add_library_folder(plugins.path));
  tlibhandle h = load_library(plugins.file("broken.so"));
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(last_os_error_text().empty());
}

// A library file cut short or damaged is refused with its path and the reason before the loader
// sees it: the loader maps a cut file's segments past its end and the process dies of SIGBUS.
TEST(Library, DamagedLibraryFilesAreRefusedBeforeLoading) {
  const std::string libm = loaded_library_path("libm.so.6", "cos");
  ASSERT_FALSE(libm.empty());
  const std::string whole = read_file_bytes(libm);
  // The library must be much longer than the 1500 bytes kept for cut.so, or that case would not
  // lose any segment.
  ASSERT_GT(whole.size(), 100000u);
  Elf64_Ehdr header;
  // The header is copied out because the string's buffer need not be aligned for an Elf64_Ehdr.
  std::memcpy(&header, whole.data(), sizeof header);
  // The whole file with the header changed.
  auto with_header = [&](void (*change)(Elf64_Ehdr&)) {
    Elf64_Ehdr h = header;
    change(h);
    std::string bytes = whole;
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
  };
  // The whole file with its last loadable segment reaching one byte past the end.
  std::string long_segment = whole;
  // The program headers are searched from the end for the last PT_LOAD entry, and only that one is
  // changed.
  for (int i = header.e_phnum - 1; i >= 0; --i) {
    Elf64_Phdr s;
    std::memcpy(&s, whole.data() + header.e_phoff + size_t(i) * sizeof s, sizeof s);
    if (s.p_type != PT_LOAD) continue;
    // For a file of 1000 bytes and a segment at offset 900 this gives 101, so the segment ends at
    // 1001, the smallest overrun possible.
    s.p_filesz = whole.size() - s.p_offset + 1;
    std::memcpy(long_segment.data() + header.e_phoff + size_t(i) * sizeof s, &s, sizeof s);
    break;
  }
  // Each case is meant to fail at one particular check. The 40 bytes of stub.so are shorter than
  // the 64-byte header, while 1500 bytes keep it whole, so cut.so gets as far as the segment
  // check. The offset in headers_away.so is close to 2^64, where adding the table's size can wrap
  // round to a small number.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"cut.so", whole.substr(0, 1500), "the file is cut short (a loadable segment lies past its end)"},
      {"long_segment.so", long_segment, "the file is cut short (a loadable segment lies past its end)"},
      {"stub.so", whole.substr(0, 40), "not a shared library (no ELF header)"},
      {"empty.so", "", "not a shared library (no ELF header)"},
      {"text.so", "this is not an ELF file but it is long enough to hold an ELF header's sixty-four bytes",
       "not a shared library (no ELF header)"},
      {"class32.so", with_header([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; }),
       "not a library for this machine (64-bit x86-64 expected)"},
      {"arm.so", with_header([](Elf64_Ehdr& h) { h.e_machine = EM_AARCH64; }),
       "not a library for this machine (64-bit x86-64 expected)"},
      {"object.so", with_header([](Elf64_Ehdr& h) { h.e_type = ET_REL; }), "not a shared library"},
      {"entry_size.so", with_header([](Elf64_Ehdr& h) { h.e_phentsize = 32; }),
       "the library's program headers are damaged"},
      {"headers_away.so", with_header([](Elf64_Ehdr& h) { h.e_phoff = 0xFFFFFFFFFFFFFF00u; }),
       "the file is cut short (its program headers lie past its end)"},
  };
  ttempdir plugins;
  ASSERT_TRUE(add_library_folder(plugins.path));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = plugins.file(c.name);
    write_file_bytes(path, c.bytes);
    EXPECT_EQ(load_library(path), 0u);
    // The whole text is compared, so changing the wording of a reason in the library code means
    // changing it here as well.
    EXPECT_EQ(last_library_error(), path + ": " + c.reason);
  }
  std::string why;
  // The intact library must pass, which shows that the refusals above do not come from a check
  // that refuses everything.
  EXPECT_TRUE(library_file_sound(libm, why)) << why;
  EXPECT_FALSE(library_file_sound(plugins.file("missing.so"), why));
  // The checker gives the bare reason; load_library puts the path in front of it.
  EXPECT_EQ(why, "cannot be read");
  clear_library_folders();
}
