// Settings files: loading rules, line ends, duplicate and case-insensitive keys, the
// 512-entry cap, the saved form, merging, copying, and the safety of saving (temporary file and
// rename; no save after a failed load).
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "os/settings_file.h"
#include "os/settings_file_io.h"
#include "support/tempdir.h"

namespace {

// Runs the settings functions against real files in a temporary folder and checks the outcome in
// three places: the global table, the getters and the bytes on disk. A typical test loads a file
// with load(), changes entries through settings_set or settings_merge, saves, and reads the file
// back. Load, save and copy return -1 for success and 0 for failure. The table is shared by the
// whole process, so TearDown frees it after each test; settings_path survives that. Saving empties
// the table, so a test that wants to look at it again has to load again.
class SettingsFile : public ::testing::Test {
 protected:
  ttempdir dir;
  void TearDown() override { settings_free(); }

  // Writes content to name in the test folder and loads it; returns the path.
  std::string load(const std::string& name, const std::string& content) {
    std::string p = dir.file(name);
    write_file_bytes(p, content);
    // An EXPECT, because gtest's fatal ASSERT macros only compile in functions returning void and
    // this one returns the path. A failed load is reported, but the test goes on.
    EXPECT_EQ(settings_load(p), -1) << p;
    return p;
  }
  // readdir gives names in no fixed order, so callers compare the result with a one-name list or
  // look only at its size. Temporary files left behind by a save show up here as extra names.
  std::vector<std::string> folder_entries() {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.path.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
};

// The index must be below settings_count: there is no check here, and after settings_free the
// table is a null pointer.
std::string key_of(int i) { return settings_table[i].key.str(); }
std::string value_of(int i) { return settings_table[i].value.str(); }

}  // namespace

TEST_F(SettingsFile, LineRulesOfTheFormat) {
  // Seven lines make six entries, since the blank one is dropped. Each line is split at its first
  // '=', so A=B=C gives key A and value B=C, and a line without '=' becomes a key with an empty
  // value.
  load("a.ini", "A=B=C\r\n=5\r\n Width=5\r\nNoEquals\r\n\r\nKey=\r\nSpaced = value \r\n");
  ASSERT_EQ(settings_count, 6);
  EXPECT_EQ(key_of(0), "A");
  EXPECT_EQ(value_of(0), "B=C");
  EXPECT_EQ(key_of(1), "");
  EXPECT_EQ(value_of(1), "5");
  EXPECT_EQ(key_of(2), " Width");
  EXPECT_EQ(key_of(3), "NoEquals");
  EXPECT_EQ(value_of(3), "");
  EXPECT_EQ(key_of(4), "Key");
  EXPECT_EQ(key_of(5), "Spaced ");  // no trimming
  EXPECT_EQ(value_of(5), " value ");
  // This has to run before the first settings_get, which marks the entry it finds. key_of and
  // value_of read the table directly and leave the flag alone.
  for (int i = 0; i < settings_count; ++i) EXPECT_EQ(settings_table[i].read_flag, 0);
  EXPECT_EQ(settings_get("Width"), "");  // " Width" is another key
  EXPECT_EQ(settings_get(" Width"), "5");
  EXPECT_EQ(settings_get("a"), "B=C");
}

TEST_F(SettingsFile, LfCrLfAndCrLineEndsAllRead) {
  // The first content has no final line end and the last mixes all three kinds with blank lines
  // between. The count stays 3 on every round because a load replaces the table instead of adding
  // to it.
  for (const char* content : {"One=1\nTwo=2\nThree=3", "One=1\r\nTwo=2\r\nThree=3\r\n",
                              "One=1\rTwo=2\rThree=3\r", "One=1\r\n\nTwo=2\r\rThree=3\n"}) {
    load("e.ini", content);
    ASSERT_EQ(settings_count, 3) << content;
    EXPECT_EQ(settings_get("one"), "1");
    EXPECT_EQ(settings_get("TWO"), "2");
    EXPECT_EQ(settings_get("Three"), "3");
  }
}

TEST_F(SettingsFile, LongLinesAndKeysAreCut) {
  std::string long_value(400, 'v');
  std::string long_key(150, 'k');
  load("l.ini", "K=" + long_value + "\n" + long_key + "=x\n" + long_key + "\nNext=1\n");
  ASSERT_EQ(settings_count, 4);  // the rest of a long line is not a line of its own
  EXPECT_EQ(value_of(0), std::string(253, 'v'));  // 255 characters of line, less "K="
  // The line of 152 characters fits the 255 limit, so it is split at '=' first and only then is
  // the key cut to 123. Cutting earlier would lose the value x.
  EXPECT_EQ(key_of(1), std::string(123, 'k'));
  EXPECT_EQ(value_of(1), "x");
  // Without an '=' all 150 characters are key, cut the same way. It now equals the key before it,
  // yet both entries stay.
  EXPECT_EQ(key_of(2), std::string(123, 'k'));
  EXPECT_EQ(settings_get("next"), "1");
}

TEST_F(SettingsFile, DuplicateKeysFirstReadAllSet) {
  std::string p = load("d.ini", "MaxMemoryUse=64\r\nOther=x\r\nmaxmemoryuse=128\r\n");
  EXPECT_EQ(settings_get("MAXMEMORYUSE"), "64");
  // Only the first match, the one whose value was returned, is marked as read; the later duplicate
  // keeps 0.
  EXPECT_EQ(settings_table[0].read_flag, -1);
  EXPECT_EQ(settings_table[2].read_flag, 0);
  settings_set("MaxMemoryUse", "32");
  EXPECT_EQ(value_of(0), "32");
  EXPECT_EQ(value_of(2), "32");
  EXPECT_EQ(settings_count, 3);
  EXPECT_EQ(settings_save(), -1);
  // settings_set changed the values of both duplicates but not their keys, so the third line keeps
  // its lower-case spelling.
  EXPECT_EQ(read_file_bytes(p), "MaxMemoryUse=32\r\nOther=x\r\nmaxmemoryuse=32\r\n");
}

TEST_F(SettingsFile, CaseIgnoredOnlyForAscii) {
  load("c.ini", "\xC3\xA9t\xC3\xA9=1\nAbc=2\n");
  EXPECT_EQ(settings_get("ABC"), "2");
  EXPECT_EQ(settings_get("abc"), "2");
  EXPECT_EQ(settings_get("\xC3\xA9T\xC3\xA9"), "1");  // ASCII letters fold, the rest is compared as is
  // The keys differ in bytes 0xA9 and 0x89, which are outside ASCII and so never fold; only t and
  // T are treated as equal.
  EXPECT_EQ(settings_get("\xC3\x89T\xC3\x89"), "");
  // The whole key must match: neither a shorter nor a longer text finds Abc.
  EXPECT_EQ(settings_get("Ab"), "");
  EXPECT_EQ(settings_get("Abcd"), "");
}

TEST_F(SettingsFile, AtMost512Entries) {
  std::string content;
  for (int i = 1; i <= 600; ++i) content += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n\n";
  std::string p = load("big.ini", content);
  EXPECT_EQ(settings_count, 512);
  EXPECT_EQ(settings_get("Key512"), "512");
  EXPECT_EQ(settings_get("Key513"), "");  // the 513th non-empty line is ignored
  // With the table full, a new key is dropped without any error.
  settings_set("BrandNew", "1");
  EXPECT_EQ(settings_count, 512);
  EXPECT_EQ(settings_get("BrandNew"), "");
  settings_set("key7", "seven");  // existing keys still change
  EXPECT_EQ(settings_get("Key7"), "seven");
  EXPECT_EQ(settings_save(), -1);
  // The save emptied the table, so the values checked next can only come from the file.
  ASSERT_EQ(settings_load(p), -1);
  EXPECT_EQ(settings_count, 512);
  EXPECT_EQ(settings_get("Key7"), "seven");
}

TEST_F(SettingsFile, SaveWritesCrLfKeepsUnknownKeysInPlaceAndAppendsNewOnes) {
  std::string p = load("win32.ini", "Fullscreen=FALSE\nUnknownKey=kept as is\nUsage=10\n");
  settings_set("usage", "12");
  settings_set("NewKey", "new");
  settings_set("Fullscreen", "TRUE");
  EXPECT_EQ(settings_save(), -1);
  // The table is emptied by a successful save as well as by a failed one, as
  // AFailedWriteKeepsTheOldFile shows. Callers must load again before reading further settings.
  EXPECT_EQ(settings_count, 0);
  EXPECT_EQ(read_file_bytes(p),
            "Fullscreen=TRUE\r\nUnknownKey=kept as is\r\nUsage=12\r\nNewKey=new\r\n");
}

TEST_F(SettingsFile, SavedFormOfEmptyValuesSectionsAndEmptyKeys) {
  std::string p = load("g.wps", "[WebPhotoGallery]\r\n\r\nTitle=My=Gallery\r\nName\r\n=5\r\n\r\n[Batch]\r\n\r\nBatchCount=0\r\n");
  settings_set("Empty", "");
  EXPECT_EQ(settings_save(), -1);
  // A key in square brackets with an empty value is written without '=' and with a blank line
  // before it, even at the top of the file. Other empty values keep their '=', so Name becomes
  // Name=. The entry with the empty key is not written at all.
  EXPECT_EQ(read_file_bytes(p),
            "\r\n[WebPhotoGallery]\r\nTitle=My=Gallery\r\nName=\r\n\r\n[Batch]\r\nBatchCount=0\r\nEmpty=\r\n");
}

TEST_F(SettingsFile, LineBreaksInValuesCannotAddLines) {
  std::string p = load("r.ini", "Recent1path=/old\n");
  settings_set("Recent1path", "/tmp/a\nPlugins=/tmp/evil\rX=1");
  settings_set("Bad\nKey", "v");
  EXPECT_EQ(settings_save(), -1);
  // Each CR or LF has become one space. Left in, the LF would have started a Plugins line that the
  // next load takes for a setting of its own.
  EXPECT_EQ(read_file_bytes(p), "Recent1path=/tmp/a Plugins=/tmp/evil X=1\r\nBad Key=v\r\n");
  ASSERT_EQ(settings_load(p), -1);
  EXPECT_EQ(settings_count, 2);
  EXPECT_EQ(settings_get("Plugins"), "");
}

TEST_F(SettingsFile, SetOnEmptyTableAndValuesCutToCapacity) {
  load("s.ini", "");
  EXPECT_EQ(settings_count, 0);
  settings_set(std::string(200, 'K'), std::string(300, 'V'));
  ASSERT_EQ(settings_count, 1);
  EXPECT_EQ(key_of(0), std::string(123, 'K'));
  // A value set directly may use all 255 characters. One read from a file is shorter, because
  // there the key and '=' count towards the 255 characters of the line.
  EXPECT_EQ(value_of(0), std::string(255, 'V'));
}

TEST_F(SettingsFile, FreeKeepsThePathAndEmptiesTheTable) {
  std::string p = load("f.ini", "A=1\n");
  settings_free();
  EXPECT_EQ(settings_table, nullptr);
  EXPECT_EQ(settings_count, 0);
  EXPECT_EQ(settings_path.str(), p);
  // Reading with no table gives an empty text, just like an unknown key.
  EXPECT_EQ(settings_get("A"), "");
  settings_free();  // twice is harmless
}

TEST_F(SettingsFile, FilesThatCannotBeOpened) {
  std::string good = load("good.ini", "A=1\n");
  EXPECT_EQ(settings_load(dir.file("missing.ini")), 0);
  // A failed load still discards the earlier table, while settings_path goes on naming the last
  // file that was loaded.
  EXPECT_EQ(settings_count, 0);
  EXPECT_EQ(settings_path.str(), good);
  EXPECT_EQ(settings_load(dir.path), 0);  // a folder
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, so a mistake here would
  // hang the test instead of failing it.
  EXPECT_EQ(settings_load(fifo), 0);  // refused without waiting for a writer
  EXPECT_EQ(settings_load(""), 0);
  // C file functions stop at the null character and would open good.ini, a different name from the
  // one asked for. The one-character string is needed because a literal would end at the null.
  EXPECT_EQ(settings_load(good + std::string(1, '\0') + "x"), 0);
  std::string long_name = dir.path + "/" + std::string(250, 'n');
  EXPECT_EQ(settings_load(long_name), 0);  // longer than settings_path can hold
  EXPECT_EQ(settings_path.str(), good);
}

// --- Safety of saving ---------------------------------------------------------------------------

TEST_F(SettingsFile, SaveAfterAFailedLoadNeverOverwritesTheEarlierFile) {
  std::string a = load("a.ini", "Keep=me\n");
  // A later load fails: the path still names a.ini, but the table is not a.ini's.
  EXPECT_EQ(settings_load(dir.file("missing.ini")), 0);
  EXPECT_EQ(settings_path.str(), a);
  // Puts an entry into the emptied table, so the refusal below cannot be explained by there being
  // nothing to write.
  settings_set("Other", "x");
  EXPECT_EQ(settings_save(), 0);
  EXPECT_EQ(settings_count, 0);
  EXPECT_EQ(read_file_bytes(a), "Keep=me\n");
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"a.ini"});
}

TEST_F(SettingsFile, NothingLoadedOrFreedMeansNothingSaved) {
  settings_set("X", "1");
  EXPECT_EQ(settings_save(), 0);  // never loaded: no path
  std::string a = load("a.ini", "Keep=me\n");
  // settings_path still names a.ini after this, so a path alone must not be enough to permit a
  // save.
  settings_free();
  settings_set("X", "1");
  EXPECT_EQ(settings_save(), 0);  // freed: the table is no longer a.ini's
  EXPECT_EQ(read_file_bytes(a), "Keep=me\n");
}

TEST_F(SettingsFile, ASecondSaveDoesNotEmptyTheFile) {
  std::string a = load("a.ini", "Keep=me\n");
  EXPECT_EQ(settings_save(), -1);
  // The first save emptied the table. Without the refusal this one would write zero entries over
  // the file.
  EXPECT_EQ(settings_save(), 0);
  EXPECT_EQ(read_file_bytes(a), "Keep=me\r\n");
}

TEST_F(SettingsFile, AFailedWriteKeepsTheOldFile) {
  std::string a = load("a.ini", "Old=1\n");
  // The new version would take 10797 bytes: 7 for Old=1 with its line end, 10 lines of 107 and 90
  // lines of 108. That is far beyond the 1024 allowed below.
  for (int i = 0; i < 100; ++i) settings_set("Key" + std::to_string(i), std::string(100, 'v'));
  // Files may not grow beyond 1 KB for this process: writing the new version fails part-way.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
  // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int32_t result = settings_save();
  // The limit is lifted before any check runs, since it holds for every file this process writes,
  // later tests included. That is why the result is kept in a variable first.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(settings_count, 0);
  EXPECT_EQ(read_file_bytes(a), "Old=1\n");
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"a.ini"}) << "no temporary file left";
}

TEST_F(SettingsFile, ATargetThatBecameAFolderIsNotReplaced) {
  std::string a = load("a.ini", "Old=1\n");
  ASSERT_EQ(unlink(a.c_str()), 0);
  ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
  // The load succeeded, so the save is permitted and fails only at the target, now a folder. The
  // listing below shows that no temporary file stays behind.
  EXPECT_EQ(settings_save(), 0);
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"a.ini"});
}

TEST_F(SettingsFile, SaveKeepsPermissionsAndSymbolicLinks) {
  std::string real = dir.file("real.ini");
  write_file_bytes(real, "A=1\n");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::string link = dir.file("link.ini");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ASSERT_EQ(settings_load(link), -1);
  settings_set("A", "2");
  EXPECT_EQ(settings_save(), -1);
  struct stat st;
  // lstat looks at the link itself, while the stat below follows it. Renaming the new file onto
  // the link's own path would have turned the link into a regular file and left real.ini
  // unchanged.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions, which the newly made file has to
  // take over from the old one.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file_bytes(real), "A=2\r\n");
  EXPECT_EQ(folder_entries().size(), 2u);
}

TEST_F(SettingsFile, SaveReplacesTheFileRatherThanWritingIntoIt) {
  // A hard link to the old file keeps the old content: the new version is a new file renamed into
  // place, so a reader holding the old one never sees half a file.
  std::string a = load("a.ini", "A=1\n");
  std::string old_link = dir.file("old-copy");
  ASSERT_EQ(link(a.c_str(), old_link.c_str()), 0);
  settings_set("A", "2");
  EXPECT_EQ(settings_save(), -1);
  EXPECT_EQ(read_file_bytes(a), "A=2\r\n");
  // Both names shared one file until the save. Writing in place would have shown A=2 here too.
  EXPECT_EQ(read_file_bytes(old_link), "A=1\n");
}

// --- Merge ----------------------------------------------------------------------------------------

TEST_F(SettingsFile, MergeAddsOnlyMissingKeysAfterTheTablesOwn) {
  std::string user = load("win32.ini", "Width=800\r\nlocale=de\r\n");
  std::string defaults = dir.file("config.w32");
  write_file_bytes(defaults, "Width=1024\r\nLocale=English\r\nHeight=768\r\nHeight=600\r\n");
  // Merging compares keys exactly, unlike the getters. Of the four lines, Width and the second
  // Height already exist and are skipped, while Locale and the first Height are appended: 2 + 2 =
  // 4 entries.
  settings_merge(defaults);
  ASSERT_EQ(settings_count, 4);
  EXPECT_EQ(key_of(0), "Width");
  EXPECT_EQ(value_of(0), "800");
  EXPECT_EQ(key_of(1), "locale");
  EXPECT_EQ(key_of(2), "Locale");  // same key in another case: held twice, the first file's first
  EXPECT_EQ(value_of(2), "English");
  EXPECT_EQ(key_of(3), "Height");
  EXPECT_EQ(value_of(3), "768");  // the second Height matched the one just appended
  // The getter ignores case and takes the first match, so the user's locale hides the appended
  // Locale.
  EXPECT_EQ(settings_get("LOCALE"), "de");
  EXPECT_EQ(settings_path.str(), user);
  // The merged table is still the user's file and may be saved there.
  EXPECT_EQ(settings_save(), -1);
  EXPECT_EQ(read_file_bytes(user), "Width=800\r\nlocale=de\r\nLocale=English\r\nHeight=768\r\n");
  EXPECT_EQ(read_file_bytes(defaults), "Width=1024\r\nLocale=English\r\nHeight=768\r\nHeight=600\r\n");
}

TEST_F(SettingsFile, MergeOfAMissingFileChangesNothing) {
  std::string user = load("win32.ini", "A=1\n");
  settings_merge(dir.file("config.w32"));
  EXPECT_EQ(settings_count, 1);
  EXPECT_EQ(settings_path.str(), user);
  // Unlike a failed load, a merge that finds no file leaves the table tied to its path, so saving
  // still works.
  EXPECT_EQ(settings_save(), -1);
}

TEST_F(SettingsFile, MergeDoesNotMakeAFailedTableSaveable) {
  std::string a = load("a.ini", "A=1\n");
  EXPECT_EQ(settings_load(dir.file("missing.ini")), 0);
  std::string b = dir.file("b.ini");
  write_file_bytes(b, "B=2\n");
  // The merge fills the table the failed load had emptied, but only a successful load ties a table
  // to a file. The save is refused and neither file changes.
  settings_merge(b);
  EXPECT_EQ(settings_get("B"), "2");
  EXPECT_EQ(settings_path.str(), a);
  EXPECT_EQ(settings_save(), 0);
  EXPECT_EQ(read_file_bytes(a), "A=1\n");
  EXPECT_EQ(read_file_bytes(b), "B=2\n");
}

TEST_F(SettingsFile, MergeStopsAt512) {
  std::string first, second;
  for (int i = 0; i < 500; ++i) first += "A" + std::to_string(i) + "=1\n";
  for (int i = 0; i < 50; ++i) second += "B" + std::to_string(i) + "=2\n";
  load("a.ini", first);
  write_file_bytes(dir.file("b.ini"), second);
  settings_merge(dir.file("b.ini"));
  EXPECT_EQ(settings_count, 512);
  // 500 entries leave room for 12 more, so B0 to B11 take indexes 500 to 511 and the other 38 are
  // dropped.
  EXPECT_EQ(key_of(511), "B11");
}

// --- Copy -----------------------------------------------------------------------------------------

TEST_F(SettingsFile, CopyTextFileLineByLineWithCrLf) {
  std::string src = dir.file("src.ini"), dst = dir.file("dst.ini");
  write_file_bytes(src, "A=1\n\nB=2\r" + std::string(300, 'x') + "\r\nlast");
  EXPECT_EQ(copy_text_file(src, dst), -1);
  // Unlike loading, copying keeps blank lines. The 300 x are cut to 255, the lone CR counts as a
  // line end, and the last line gains the CR LF it lacked.
  EXPECT_EQ(read_file_bytes(dst), "A=1\r\n\r\nB=2\r\n" + std::string(255, 'x') + "\r\nlast\r\n");
  write_file_bytes(src, "");
  EXPECT_EQ(copy_text_file(src, dst), -1);
  EXPECT_EQ(read_file_bytes(dst), "");
}

TEST_F(SettingsFile, CopyFailuresLeaveTheDestination) {
  std::string dst = dir.file("dst.ini");
  write_file_bytes(dst, "mine\n");
  // The missing source has to be noticed before the destination is touched, or the user's file
  // would be lost.
  EXPECT_EQ(copy_text_file(dir.file("missing"), dst), 0);
  EXPECT_EQ(read_file_bytes(dst), "mine\n");
  std::string src = dir.file("src.ini");
  write_file_bytes(src, "A=1\n");
  EXPECT_EQ(copy_text_file(src, dir.file("no/such/folder/x.ini")), 0);
  EXPECT_EQ(copy_text_file(src, dir.path), 0);  // a folder is never replaced
  EXPECT_EQ(copy_text_file(src, src), -1);      // onto itself: rewritten, not truncated
  EXPECT_EQ(read_file_bytes(src), "A=1\r\n");
}

TEST_F(SettingsFile, FirstRunCopyBecomesTheSaveTarget) {
  //: the configuration found elsewhere is copied into the user folder, and the copy is
  // where the settings are written from then on.
  std::string shipped = load("shipped.ini", "A=1\n");
  std::string copy = dir.file("win32.ini");
  ASSERT_EQ(copy_text_file(shipped, copy), -1);
  // The table loaded from shipped.ini stays saveable, and the save goes wherever settings_path
  // points at that moment.
  settings_path = copy;
  settings_set("A", "2");
  EXPECT_EQ(settings_save(), -1);
  EXPECT_EQ(read_file_bytes(copy), "A=2\r\n");
  EXPECT_EQ(read_file_bytes(shipped), "A=1\n");
}

// --- The line reader on its own --------------------------------------------------------------------

TEST_F(SettingsFile, CrLfSplitAcrossTheReadBufferIsOneLineEnd) {
  // The reader fills 64 KB at a time; put the CR last in the first block and the LF first in the next.
  std::string first_line(65535, 'a');
  std::string src = dir.file("split.txt");
  // 65535 letters and the CR fill exactly 65536 bytes. A reader that forgot the CR at the block
  // border would report an extra empty line after the first, five in all. The two CRs after second
  // are two line ends, hence the empty third line.
  write_file_bytes(src, first_line + "\r\nsecond\r\rthird");
  ttextlinereader in;
  ASSERT_TRUE(in.open(src));
  std::string line;
  std::vector<std::string> lines;
  while (in.read_line(line, 1 << 20) == 1) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], first_line);
  EXPECT_EQ(lines[1], "second");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "third");
}

TEST_F(SettingsFile, ReplaceFileContentsForOtherWriters) {
  std::string lay = dir.file("mine.lay");
  // The file does not exist yet, so this covers creation as well as replacement. The bytes are
  // written as given, with no line-end conversion.
  EXPECT_TRUE(replace_file_contents(lay, "[GavroLayout]\r\n\r\n"));
  EXPECT_EQ(read_file_bytes(lay), "[GavroLayout]\r\n\r\n");
  EXPECT_TRUE(replace_file_contents(lay, "x"));
  EXPECT_EQ(read_file_bytes(lay), "x");
  EXPECT_FALSE(replace_file_contents(dir.file("none/mine.lay"), "x"));
  {
    tfilereplacer r;  // abandoned without commit: nothing changes, nothing is left
    ASSERT_TRUE(r.begin(lay));
    // The closing brace destroys r before the checks below, and that is when the unfinished
    // version has to disappear.
    r.write("partial");
  }
  EXPECT_EQ(read_file_bytes(lay), "x");
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"mine.lay"});
}
