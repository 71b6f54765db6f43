// Native open and save dialogs: the filter list and zenity's argument vector.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "os/native_dialogs.h"
#include "support/tempdir.h"
#include "support/kept_globals.h"

TEST(FilterList, PiecesEndedBySemicolons) {
  EXPECT_EQ(filter_list_parts("Images;*.bmp;All;*.*;"),
            (std::vector<std::string>{"Images", "*.bmp", "All", "*.*"}));
  // The length is given because a string built from the bare literal would stop at the first NUL.
  // Each part takes its characters plus one NUL, 7 + 6 + 4 + 4 = 21, and a final NUL closes the
  // list at 22.
  EXPECT_EQ(filter_list_block("Images;*.bmp;All;*.*;"), std::string("Images\0*.bmp\0All\0*.*\0\0", 22));
  EXPECT_EQ(filter_list_parts("Images;*.bmp;All;*.*"), (std::vector<std::string>{"Images", "*.bmp", "All"}))
      << "the part without ';' is dropped";
  EXPECT_EQ(filter_list_block(""), std::string("\0", 1));
}

TEST(FilterList, ZenityFilters) {
  // Blank and comma both separate patterns. The bar in "All|files" becomes a slash, since zenity
  // takes a bar as the end of the filter's name.
  EXPECT_EQ(zenity_filter_arguments("Images;*.bmp *.dib,*.rle;All|files;*.*;"),
            (std::vector<std::string>{"--file-filter=Images | *.bmp *.dib *.rle", "--file-filter=All/files | *.*"}));
  // A description with no pattern after it yields no argument.
  EXPECT_EQ(zenity_filter_arguments("Lonely description;"), std::vector<std::string>{});
}

TEST(NativeDialogs, ArgumentVectors) {
  // With no file name, the folder must end in a slash so that zenity opens it instead of
  // preselecting "Pictures" in its parent.
  auto open = native_dialog_argv("/usr/bin/zenity", false, "Open image", "", "Images;*.png;", "/home/u/Pictures");
  EXPECT_EQ(open, (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=Open image",
                                            "--filename=/home/u/Pictures/", "--file-filter=Images | *.png"}));
  // The slash already ending "/data/" is not doubled, and an empty filter list adds no argument.
  auto save = native_dialog_argv("/usr/bin/zenity", true, "Save", "pic 1.png", "", "/data/");
  EXPECT_EQ(save, (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--save", "--title=Save",
                                            "--filename=/data/pic 1.png"}));
}

TEST(NativeDialogs, AnswerAndCancelThroughZenity) {
  const tkeptenvironment kept({"PATH", "DISPLAY", "WAYLAND_DISPLAY"});
  ttempdir bin;
  std::string z = bin.file("zenity");
  // Prints the chosen file unless asked to save, where it cancels (exit 1).
  write_file_bytes(z, "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = --save ] && exit 1; done\n"
                      "echo '/home/u/Pictures/cat;$(id).png'\n");
  chmod(z.c_str(), 0755);
  // The script still runs with only this folder on the path, as it names /bin/sh in full and needs
  // just shell built-ins.
  setenv("PATH", bin.path.c_str(), 1);
  setenv("DISPLAY", ":99", 1);
  EXPECT_TRUE(native_dialogs_available());
  // The "$(id)" must come back as plain text, without echo's newline.
  EXPECT_EQ(native_open_dialog("Open", "Images;*.png;", "/home/u").view(), "/home/u/Pictures/cat;$(id).png");
  EXPECT_TRUE(native_save_dialog("Save", "a.png", "", "/home/u").empty()) << "cancelled";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(native_dialogs_available());
  EXPECT_TRUE(native_open_dialog("Open", "", "/").empty());
}

TEST(NativeDialogs, NotAvailableWithoutZenity) {
  const tkeptenvironment kept({"PATH", "DISPLAY"});
  ttempdir empty;
  setenv("PATH", empty.path.c_str(), 1);
  // With a display named, the missing program alone accounts for the refusal.
  setenv("DISPLAY", ":99", 1);
  EXPECT_FALSE(native_dialogs_available());
  EXPECT_TRUE(native_open_dialog("Open", "", "/").empty());
}
