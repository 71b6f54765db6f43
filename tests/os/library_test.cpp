// Dynamic libraries: loading by soname, the refusals of the loading policy, and a
// missing library reported by the result rather than by a crash.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>

#include "os/library.h"
#include "os/os_error.h"
#include "support/tempdir.h"

namespace {

// The real file of a library the process already has loaded.
std::string loaded_library_path(const char* soname, const char* symbol) {
  void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (!h) h = dlopen(soname, RTLD_NOW);
  if (!h) return {};
  void* sym = dlsym(h, symbol);
  Dl_info info{};
  std::string path;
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
  EXPECT_EQ(get_proc_address(h, "anything"), nullptr);
  EXPECT_FALSE(free_library(h));
  EXPECT_EQ(h, 0u);
}

TEST(Library, WindowsNamesAndRelativePathsAreRefused) {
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
  auto cosine = reinterpret_cast<double (*)(double)>(get_proc_address(h, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(get_proc_address(h, "gavro_no_such_export"), nullptr);
  EXPECT_TRUE(free_library(h));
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

TEST(Library, FreeingAFailingHandleStillClearsIt) {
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
  std::string copy = plugins.file("effect.so");
  std::filesystem::copy_file(libm, copy);
  EXPECT_EQ(load_library(copy), 0u) << "not a library folder yet";
  EXPECT_FALSE(add_library_folder("relative/plugins"));
  ASSERT_TRUE(add_library_folder(plugins.path + "/"));
  tlibhandle h = load_library(copy);
  ASSERT_NE(h, 0u) << last_library_error();
  EXPECT_NE(get_proc_address(h, "cos"), nullptr);
  free_library(h);
  // ".." out of the folder, and a link pointing out of it, are refused.
  EXPECT_EQ(load_library(plugins.path + "/../" + std::filesystem::path(plugins.path).filename().string() +
                         "/effect.so"),
            0u);
  std::filesystem::create_symlink(libm, plugins.file("link.so"));
  EXPECT_EQ(load_library(plugins.file("link.so")), 0u);
  clear_library_folders();
  EXPECT_EQ(load_library(copy), 0u);
}

TEST(Library, NonLibraryFileFailsCleanly) {
  ttempdir plugins;
  write_file_bytes(plugins.file("broken.so"), "this is not an ELF file");
  ASSERT_TRUE(add_library_folder(plugins.path));
  tlibhandle h = load_library(plugins.file("broken.so"));
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(last_os_error_text().empty());
}
