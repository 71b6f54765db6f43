// Gallery settings files: the defaults written line for line, Save and Load through the dialog's
// buttons (name completion, the question before overwriting, the messages), a saved file loading
// back to the same file byte for byte, keys in any case and values holding "=", values beyond the
// dialog's ranges brought into them, cut and garbage files, and the replay of the loader's fuzz
// corpus.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/config/settings_services.h"
#include "gallery_dialog_fixture.h"
#include "gallery_settings_checks.h"
#include "support/corpus_replay.h"
#include "support/event_script.h"

namespace {

// The defaults as a user would type the file: 50 keys in the dialog's order, CR LF line ends.
const char* const default_lines[] = {
    "[WebPhotoGallery]",
    "",
    "Source=",
    "Destination=$HOME/Gallery",
    "Texture=",
    "SubDirectories=TRUE",
    "Navigate=TRUE",
    "Comments=FALSE",
    "Tags=TRUE",
    "Title=Gavro Atelier Photo Gallery",
    "Author=",
    "Mail=gallery@example.com",
    "Date=",
    "ThumbSize=100",
    "Cols=4",
    "Rows=3",
    "ThumbQuality=75",
    "ThumbHorizSpace=5",
    "ThumbVertSpace=5",
    "Border=1",
    "Back=255,255,255",
    "Link=0,0,64",
    "Text=0,0,0",
    "TitleAlign=2",
    "Caption=2",
    "LinkTarget=1",
    "ExtType=1",
    "Sorting=2",
    "Encoding=1",
    "Font=Arial,Helvetica,Tahoma",
    "Header=<b>Gavro Atelier Photo Gallery</b>",
    "Footer=Generated with Gavro Atelier &copy; Gavro Atelier developers",
    "FontSize=2",
    "ScreenWidth=170",
    "ScreenHeight=170",
    "PrevText=Prev",
    "UpText=Up",
    "NextText=Next",
    "PrevFile=",
    "UpFile=",
    "NextFile=",
    "Charset=",
    "ButtonBubble=TRUE",
    "Recompress=FALSE",
    "Launch=TRUE",
    "ButtonType=1",
    "MarginLeft=10",
    "MarginTop=10",
    "MarginRight=10",
    "MarginBottom=10",
    "UseNameFile=FALSE",
    "NameFile=$gallery.conf",
    "",
    "[Batch]",
    "",
    "BatchCount=0",
};

std::string crlf_file(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class GallerySettingsFile : public GalleryDialogTest {
 protected:
  void SetUp() override {
    GalleryDialogTest::SetUp();
    if (HasFatalFailure()) return;
    web_site.clear();
    photo_gallery_defaults();
  }
  // Loads the file through the Load button (the scripted selector picks it).
  void load(const std::string& path) {
    const std::filesystem::path p(path);
    gallery_selector_answers.push_back({p.parent_path().string(), p.filename().string()});
    load_photo_gallery();
  }
  // Saves through the Save button to dir/name.
  void save(const std::string& name) {
    gallery_selector_answers.push_back({dir.path, name});
    save_photo_gallery();
  }
  // Settings unlike every default, with a batch list of two folders.
  void change_everything() {
    tgallerysettings& s = gallery_settings;
    s.Source = "/photos/2026";
    s.Destination = "/srv/www/gallery";
    s.Texture = "/photos/paper.jpg";
    s.SubDirectories = 0, s.Navigate = 0, s.Comments = -1, s.Tags = 0;
    s.Title = "Summer = sun";
    s.Author = "A. Person";
    s.Mail = "someone@example.com";
    s.Date = "3.aug 2026";
    s.ThumbSize = 50, s.Cols = 6, s.Rows = 7, s.ThumbQuality = 90, s.ThumbHorizSpace = 2, s.ThumbVertSpace = 3;
    s.Border = 0;
    s.Back = {1, 2, 3}, s.Link = {250, 128, 0}, s.Text = {9, 99, 199};
    s.TitleAlign = 3, s.Caption = 5, s.LinkTarget = 2, s.ExtType = 3, s.Sorting = 4, s.Encoding = 2;
    s.Font = "Verdana";
    s.Header = "<h1 class=\"top\">Summer</h1>";
    s.Footer = "<i>a=b</i>";
    s.FontSize = 4, s.ScreenWidth = 200, s.ScreenHeight = 120;
    s.PrevText = "<<", s.UpText = "^", s.NextText = ">>";
    s.PrevFile = "p.gif", s.UpFile = "u.gif", s.NextFile = "n.gif";
    s.Charset = "utf-8";
    s.ButtonBubble = 0, s.Recompress = -1, s.Launch = 0, s.ButtonType = 2;
    s.MarginLeft = 1, s.MarginTop = 2, s.MarginRight = 3, s.MarginBottom = 4;
    s.UseNameFile = -1;
    s.NameFile = "names.txt";
    s.CustomIndexName = "default.asp";
    gallery_batch_allocate();
    gallery_batch.BatchCount = 2;
    gallery_batch.items[0] = "/photos/a";
    gallery_batch.items[1] = "/photos/b c";
  }
};

TEST_F(GallerySettingsFile, TheDefaultsAreWrittenLineForLineWithCrLf) {
  const std::vector<std::string> lines(std::begin(default_lines), std::end(default_lines));
  ASSERT_EQ(lines.size(), 56u) << "two section lines, three empty lines, 50 keys and the count";
  const std::string expected = crlf_file(lines);
  EXPECT_EQ(gallery_settings_text(), expected);
  // Through the Save button: a name without a dot gets ".wps", in the folder the selector shows.
  save("mygallery");
  ASSERT_EQ(gallery_selector_titles.size(), 1u);
  EXPECT_EQ(gallery_selector_titles[0], "Save settings...");
  EXPECT_EQ(gallery_selector_types[0], "*.wps\t(Gallery settings");
  EXPECT_EQ(read_file_bytes(dir.file("mygallery.wps")), expected);
  EXPECT_TRUE(message_shown("Gallery settings was saved to disk.")) << testing::PrintToString(messages());
  EXPECT_FALSE(message_shown("password")) << "the file holds no password to warn about";
  // A name with a dot is kept as it is.
  save("a.b");
  EXPECT_EQ(read_file_bytes(dir.file("a.b")), expected);
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.b.wps")));
}

TEST_F(GallerySettingsFile, SaveLoadSaveGivesTheSameBytes) {
  change_everything();
  save("first.wps");
  const std::string first = read_file_bytes(dir.file("first.wps"));
  ASSERT_FALSE(first.empty());
  const tgallerysettings saved = gallery_settings;
  photo_gallery_defaults();
  load(dir.file("first.wps"));
  EXPECT_FALSE(message_shown("error")) << testing::PrintToString(messages());
  save("second.wps");
  EXPECT_EQ(read_file_bytes(dir.file("second.wps")), first);
  // Every stored field came back; the custom index name is not stored.
  for (const tgallerykey& k : gallery_keys) {
    SCOPED_TRACE(k.name);
    if (k.text) { EXPECT_EQ((gallery_settings.*k.text).view(), (saved.*k.text).view()); }
    if (k.number) { EXPECT_EQ(gallery_settings.*k.number, saved.*k.number); }
    if (k.color) {
      EXPECT_EQ((gallery_settings.*k.color).r, (saved.*k.color).r);
      EXPECT_EQ((gallery_settings.*k.color).b, (saved.*k.color).b);
    }
  }
  EXPECT_TRUE(gallery_settings.CustomIndexName.empty());
  ASSERT_NE(gallery_batch.items, nullptr);
  EXPECT_EQ(gallery_batch.BatchCount, 2);
  EXPECT_EQ(gallery_batch.items[1].view(), "/photos/b c");
  EXPECT_EQ(batch_mode, 1) << "a loaded list greys the Source field";
}

TEST_F(GallerySettingsFile, KeysInAnyCaseAndValuesHoldingEqualsSignsLoad) {
  const std::string path = dir.file("typed.wps");
  write_file_bytes(path, crlf_file({"[webphotogallery]", "cols=4", "ROWS=9", "Header=<a href=\"x.htm\">x=1</a>",
                                    "title=A=B", "tags=yes", "Launch=off", "back=10,20,30", "Cols=7"}));
  gallery_settings.Cols = 1;
  load(path);
  const tgallerysettings& s = gallery_settings;
  EXPECT_EQ(s.Cols, 4) << "the first line of a key wins";
  EXPECT_EQ(s.Rows, 9);
  EXPECT_EQ(s.Header.view(), "<a href=\"x.htm\">x=1</a>");
  EXPECT_EQ(s.Title.view(), "A=B");
  EXPECT_EQ(s.Tags, -1);
  EXPECT_EQ(s.Launch, 0);
  EXPECT_EQ(s.Back.r, 10);
  EXPECT_EQ(s.Back.g, 20);
  EXPECT_EQ(s.Back.b, 30);
  // Keys the file lacks load as empty, off, or the lowest value of their range.
  EXPECT_TRUE(s.Destination.empty());
  EXPECT_EQ(s.Navigate, 0);
  EXPECT_EQ(s.ScreenWidth, 32);
  EXPECT_EQ(gallery_batch.BatchCount, 0);
  EXPECT_EQ(gallery_batch.items, nullptr);
  EXPECT_EQ(batch_mode, 0);
}

TEST_F(GallerySettingsFile, ValuesBeyondTheDialogsRangesAreBroughtIntoThem) {
  struct tcase {
    const char* line;
    const char* key;
    int32_t expected;
  };
  const tcase cases[] = {
      {"Cols=0", "Cols", 1},           {"Cols=33", "Cols", 32},        {"Rows=0", "Rows", 1},
      {"Rows=100000", "Rows", 256},    {"ScreenWidth=0", "ScreenWidth", 32},
      {"ScreenWidth=5000", "ScreenWidth", 1600}, {"ScreenHeight=-7", "ScreenHeight", 32},
      {"ScreenHeight=1201", "ScreenHeight", 1200}, {"ThumbSize=0", "ThumbSize", 1},
      {"ThumbQuality=101", "ThumbQuality", 100}, {"Border=-1", "Border", 0}, {"FontSize=65", "FontSize", 64},
      {"MarginTop=51", "MarginTop", 50}, {"TitleAlign=0", "TitleAlign", 1}, {"Caption=6", "Caption", 5},
      {"LinkTarget=9", "LinkTarget", 3}, {"ExtType=0", "ExtType", 1}, {"Sorting=-2", "Sorting", 1},
      {"Encoding=3", "Encoding", 2},   {"ButtonType=0", "ButtonType", 1}, {"Cols=4x", "Cols", 1},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string path = dir.file("range.wps");
    write_file_bytes(path, crlf_file({"[WebPhotoGallery]", c.line}));
    bool cut = true;
    ASSERT_TRUE(read_gallery_settings(path, cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ(gallery_settings.*(gallery_key(c.key)->number), c.expected);
  }
  // Colour channels stay within 0..255.
  const std::string colors = dir.file("colors.wps");
  write_file_bytes(colors, crlf_file({"Back=300,-1,20", "Link=1,2"}));
  bool cut = false;
  ASSERT_TRUE(read_gallery_settings(colors, cut));
  EXPECT_EQ(gallery_settings.Back.r, 255);
  EXPECT_EQ(gallery_settings.Back.g, 0);
  EXPECT_EQ(gallery_settings.Back.b, 20);
  EXPECT_EQ(gallery_settings.Link.g, 0);
  EXPECT_EQ(gallery_settings.Link.b, 2);
}

TEST_F(GallerySettingsFile, ABatchCountBeyondTheListIsCutWithAMessage) {
  std::vector<std::string> lines = {"[Batch]", "BatchCount=300"};
  for (int32_t i = 1; i <= 300; ++i) lines.push_back("BatchItem(" + std::to_string(i) + ")=/f/" + std::to_string(i));
  const std::string path = dir.file("many.wps");
  write_file_bytes(path, crlf_file(lines));
  load(path);
  ASSERT_NE(gallery_batch.items, nullptr);
  EXPECT_EQ(gallery_batch.BatchCount, 256);
  EXPECT_EQ(gallery_batch.items[255].view(), "/f/256");
  EXPECT_EQ(batch_mode, 1);
  EXPECT_TRUE(message_shown("at most 256 folders")) << testing::PrintToString(messages());
  close_messages();
  // A negative count, or none, leaves no list.
  for (const char* count : {"BatchCount=-4", "BatchCount=0", "BatchCount=x"}) {
    SCOPED_TRACE(count);
    write_file_bytes(path, crlf_file({count, "BatchItem(1)=/f/1"}));
    load(path);
    EXPECT_EQ(gallery_batch.BatchCount, 0);
    EXPECT_EQ(gallery_batch.items, nullptr);
    EXPECT_EQ(batch_mode, 0);
    EXPECT_FALSE(message_shown("at most"));
  }
}

TEST_F(GallerySettingsFile, CutAndGarbageFilesGiveValuesInRange) {
  change_everything();
  const std::string whole = gallery_settings_text();
  const std::string path = dir.file("cut.wps");
  // Cut in the middle of the Header line: the keys before it load, the rest are empty, off or lowest.
  const size_t at = whole.find("Header=<h1") + 10;
  write_file_bytes(path, whole.substr(0, at));
  photo_gallery_defaults();
  load(path);
  const tgallerysettings& s = gallery_settings;
  EXPECT_EQ(s.Font.view(), "Verdana");
  EXPECT_EQ(s.Header.view(), "<h1");
  EXPECT_TRUE(s.Footer.empty());
  EXPECT_EQ(s.ScreenWidth, 32);
  EXPECT_EQ(s.ButtonType, 1);
  EXPECT_EQ(gallery_batch.BatchCount, 0);
  EXPECT_TRUE(check_gallery_settings_ranges());
  // Random bytes: whatever loads is within every range.
  std::mt19937 random(77);
  for (int32_t round = 0; round < 20; ++round) {
    std::string bytes(static_cast<size_t>(random() % 3000), '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 256);
    if (round % 2) bytes = whole.substr(0, random() % whole.size()) + bytes;
    write_file_bytes(path, bytes);
    load(path);
    EXPECT_TRUE(check_gallery_settings_ranges()) << "round " << round;
  }
}

TEST_F(GallerySettingsFile, AFileThatCannotBeReadChangesNothingAndSaysSo) {
  gallery_settings.Cols = 9;
  load(dir.path);  // a folder
  EXPECT_TRUE(message_shown("There was an error loading gallery settings from file.")) << testing::PrintToString(messages());
  EXPECT_EQ(gallery_settings.Cols, 9);
  close_messages();
  load(dir.file("missing.wps"));
  EXPECT_TRUE(message_shown("There was an error loading gallery settings from file."));
  EXPECT_EQ(gallery_settings.Cols, 9);
  // Cancelled: nothing shown, nothing read.
  close_messages();
  load_photo_gallery();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(gallery_selector_titles.back(), "Load settings...");
}

TEST_F(GallerySettingsFile, AFailedSaveSaysSoAndDecliningToOverwriteKeepsTheFile) {
  // A folder that does not exist: nothing is written.
  gallery_selector_answers.push_back({dir.file("none"), "g.wps"});
  save_photo_gallery();
  EXPECT_TRUE(message_shown("There was an error saving gallery settings.")) << testing::PrintToString(messages());
  EXPECT_FALSE(std::filesystem::exists(dir.file("none/g.wps")));
  close_messages();
  const std::string selector_folder = file_selector_dir.str();
  // An existing file: Escape answers No to the question, and the file keeps its bytes.
  const std::string path = dir.file("old.wps");
  write_file_bytes(path, "old bytes");
  scripted_events.clear();
  script_key(SDLK_ESCAPE);
  save("old.wps");
  EXPECT_EQ(read_file_bytes(path), "old bytes");
  EXPECT_TRUE(messages().empty());
  // Y answers Yes (Return would take No, which has the focus).
  script_key(SDLK_y, 'y');
  save("old.wps");
  EXPECT_EQ(read_file_bytes(path), gallery_settings_text());
  // The selector's folder and name are what they were before.
  EXPECT_EQ(file_selector_dir.view(), selector_folder);
}

TEST(GallerySettingsFuzzCorpus, EveryInputLoadsWithinTheRanges) {
  EXPECT_GT(replay_corpus("gallery_settings", check_gallery_settings_reader), 5);
}

}  // namespace
