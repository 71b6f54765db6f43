// The font binding's conversions and tags, and the faces of a text's font table: sizes held to
// 1..500, one entry per family, style and size, a missing family reported without leaving a face or
// an entry behind, a size that cannot be set, the Type 1 metrics files, reopening and closing.
#include <string>
#include <vector>

#include "app/resources/fonts.h"
#include "text_fixture.h"

namespace {

using Faces = TextTest;

// These numbers are 26.6 fixed point, 64 units to a pixel. Whole pixels come from rounding down,
// not toward zero, so -1 (a sixty-fourth below zero) gives -1 and 63 gives 0. The float form keeps
// the fraction: 96 / 64 = 1.5.
TEST(FreeTypeNumbers, WholePixelsRoundDownAndFloatsAreExact) {
  EXPECT_EQ(ft26_to_int(-64), -1);
  EXPECT_EQ(ft26_to_int(-1), -1);
  EXPECT_EQ(ft26_to_int(63), 0);
  EXPECT_EQ(ft26_to_int(128), 2);
  EXPECT_EQ(ft26_to_float(96), 1.5f);
  EXPECT_EQ(ft26_to_float(-32), -0.5f);
}

TEST(FreeTypeTags, FourCharactersHighestFirst) {
  EXPECT_EQ(ft_enc_tag('u', 'n', 'i', 'c'), 0x756E6963u);
  EXPECT_EQ(ft_tag_encoding_symbol, static_cast<uint32_t>(FT_ENCODING_MS_SYMBOL));
  EXPECT_EQ(ft_tag_encoding_big5, static_cast<uint32_t>(FT_ENCODING_BIG5));
  EXPECT_EQ(ft_tag_glyph_format_composite, static_cast<uint32_t>(FT_GLYPH_FORMAT_COMPOSITE));
}

TEST(FreeTypeBinding, ResolveFindsExportsOnly) {
  ASSERT_EQ(load_freetype(), -1);
  void* procedure = nullptr;
  // The result is -1 when found and 0 when not. The same variable is used for both calls, so the
  // null after the second shows that a failed lookup clears the address left by the first.
  EXPECT_EQ(freetype_resolve("FT_Get_Kerning", procedure), -1);
  EXPECT_EQ(procedure, reinterpret_cast<void*>(freetype_table.FT_Get_Kerning));
  EXPECT_EQ(freetype_resolve("FT_No_Such_Function", procedure), 0);
  EXPECT_EQ(procedure, nullptr);
}

TEST_F(Faces, SizesAreHeldTo1And500AndATripleHasOneEntry) {
  const int32_t image = text_image(test_layouts[0], 40, 20);
  // Entry numbers count from 1 and 0 means failure, so entry n lies at text_fonts[n - 1]. The size
  // is clamped before the table is searched: 0 and 1 both find entry 1, 501 and 500 both find
  // entry 2.
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 0), 1);
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 501), 2);
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 0), 1);
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 1), 1);
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 500), 2);
  ASSERT_EQ(text_fontcount, 2);
  // The table keeps sizes in 64ths of a point, while callers pass whole points.
  EXPECT_EQ(text_fonts[0].size, 64);
  EXPECT_EQ(text_fonts[1].size, 500 * 64);
  for (int32_t n = 1; n <= 2; ++n) {
    const ttextfont& f = text_fonts[n - 1];
    EXPECT_EQ(f.family.view(), "DejaVu Sans");
    EXPECT_EQ(f.style.view(), "Book");
    EXPECT_EQ(f.style_index, 1);
    ASSERT_NE(f.face, nullptr);
    EXPECT_EQ(static_cast<FT_Face>(f.face)->charmap->encoding, FT_ENCODING_UNICODE);
    // Compared as pointers: the entry borrows the family's preview bytes and holds no copy of
    // them.
    EXPECT_EQ(f.thumbnail, font_families[0].preview.data());
  }
  EXPECT_EQ(static_cast<FT_Face>(text_fonts[1].face)->size->metrics.x_ppem, 500);
  EXPECT_EQ(recent_font_caption(1).view(), "DejaVu Sans");
  EXPECT_TRUE(messages().empty());
}

TEST_F(Faces, AnUnknownFamilyIsReportedAndLeavesNothingOpen) {
  count_face_calls();
  const int32_t image = text_image(test_layouts[0], 40, 20);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 12), 1);
  // The family is rejected before a face is opened, which is why the open count below stays at 1.
  EXPECT_EQ(image_text_addfont(image, "No Such Family", 1, 12), 0);
  EXPECT_EQ(text_fontcount, 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Font No Such Family/Book is missing thumbnail?"});
  textfonts_close();
  EXPECT_EQ(faces_opened, 1);
  EXPECT_EQ(faces_closed, 1);
  EXPECT_EQ(text_fonts[0].face, nullptr);
}

TEST_F(Faces, AFamilyWithoutPreviewIsReportedButOpens) {
  // Gives the same message as an unknown family, but here the face can still be opened, so the
  // entry stays with a null thumbnail.
  font_families[1].preview.clear();
  const int32_t image = text_image(test_layouts[0], 40, 20);
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans Mono", 1, 12), 1);
  EXPECT_EQ(text_fonts[0].thumbnail, nullptr);
  EXPECT_NE(text_fonts[0].face, nullptr);
  EXPECT_EQ(messages(), std::vector<std::string>{"Font DejaVu Sans Mono/Book is missing thumbnail?"});
}

// FreeType refusing every size.
FT_Error refuse_size(FT_Face, FT_F26Dot6, FT_F26Dot6, FT_UInt, FT_UInt) { return 23; }

TEST_F(Faces, AFaceWhoseSizeCannotBeSetIsClosedAndItsEntryRemoved) {
  count_face_calls();
  freetype_table.FT_Set_Char_Size = refuse_size;
  const int32_t image = text_image(test_layouts[0], 40, 20);
  EXPECT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 12), 0);
  EXPECT_EQ(text_fontcount, 0);
  // The counts balance without a call to textfonts_close: the failing add closes its own face.
  EXPECT_EQ(faces_opened, 1);
  EXPECT_EQ(faces_closed, 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Error setting font size to 12"});
}

// A FreeType whose faces are blank records: which metrics files were offered, and the first one is
// taken only when `take_first` is set.
std::vector<std::string> attached;
bool take_first = true;
// Each open takes the next record and the index is never reset or checked. The six cases below use
// six of the eight, so more cases need a larger vector.
std::vector<FT_FaceRec> fake_faces(8);
size_t fake_face_count = 0;
FT_Error fake_new_face(FT_Library, const char*, FT_Long, FT_Face* face) {
  *face = &fake_faces[fake_face_count++];
  return 0;
}
FT_Error fake_attach(FT_Face, const char* path) {
  attached.emplace_back(path);
  // The path is appended first, so a size of 1 means the first attempt. This relies on the list
  // being cleared before each case.
  return attached.size() == 1 && take_first ? 0 : 1;
}
FT_Error fake_ok_size(FT_Face, FT_F26Dot6, FT_F26Dot6, FT_UInt, FT_UInt) { return 0; }
FT_Error fake_select(FT_Face, FT_Encoding) { return 0; }
FT_Error fake_done(FT_Face) { return 0; }

TEST_F(Faces, Type1FontsAttachTheirMetricsFile) {
  // Blank records have no FreeType internals behind them, so the calls that would receive one are
  // replaced together.
  freetype_table.FT_New_Face = fake_new_face;
  freetype_table.FT_Attach_File = fake_attach;
  freetype_table.FT_Set_Char_Size = fake_ok_size;
  freetype_table.FT_Select_Charmap = fake_select;
  freetype_table.FT_Done_Face = fake_done;
  const struct {
    std::string file;
    bool take_first;
    std::vector<std::string> attached;
  } cases[] = {
      {"/fonts/X.PFB", true, {"/fonts/X.pfm"}},
      {"/fonts/X.PFB", false, {"/fonts/X.pfm", "/fonts/X.PFM"}},
      {"/fonts/x.pfa", true, {"/fonts/x.afm"}},
      {"/fonts/x.pfa", false, {"/fonts/x.afm", "/fonts/x.AFM"}},
      {"/fonts/x.ttf", true, {}},
      {"/fonts/x.pfb.ttf", true, {}},
  };
  const int32_t image = text_image(test_layouts[0], 40, 20);
  int32_t size = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    font_families[0].faces[0].file = c.file;
    attached.clear();
    take_first = c.take_first;
    // A new size each time (11, 12 and so on) forces a new entry. A repeated size would return the
    // existing one and never open the changed file. The result is positive even when both
    // attachments fail, as metrics are optional.
    EXPECT_GT(image_text_addfont(image, "DejaVu Sans", 1, ++size), 0);
    EXPECT_EQ(attached, c.attached);
  }
  EXPECT_EQ(type1_metrics_files("a.Pfb"), (std::vector<std::string>{"a.pfm", "a.PFM"}));
  // A name shorter than an extension gives an empty list.
  EXPECT_TRUE(type1_metrics_files("fb").empty());
}

TEST_F(Faces, ReopenOpensEveryEntryAtItsSizeAndTheImagesResolution) {
  count_face_calls();
  const int32_t image = text_image(test_layouts[0], 40, 20, 300.0f);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 24), 1);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans Mono", 1, 10), 2);
  const int32_t count = text_fontcount;
  textfonts_close();
  EXPECT_EQ(text_fontcount, 0);
  EXPECT_EQ(faces_closed, 2);
  // Closing zeroes the count but leaves family, style and size in the entries. Putting the count
  // back is what tells the reopen how many to open.
  text_fontcount = count;
  text_fonts[0].thumbnail = nullptr;
  textfonts_reopen(image);
  ASSERT_NE(text_fonts[0].face, nullptr);
  ASSERT_NE(text_fonts[1].face, nullptr);
  EXPECT_EQ(text_fonts[0].thumbnail, font_families[0].preview.data());
  // Pixels are points * dpi / 72: 24 * 300 / 72 = 100, and 10 * 300 / 72 = 41.7, rounded to 42.
  EXPECT_EQ(static_cast<FT_Face>(text_fonts[0].face)->size->metrics.x_ppem, 100);  // 24 pt at 300 dpi
  EXPECT_EQ(static_cast<FT_Face>(text_fonts[1].face)->size->metrics.x_ppem, 42);
  EXPECT_STREQ(static_cast<FT_Face>(text_fonts[1].face)->family_name, "DejaVu Sans Mono");
  EXPECT_EQ(faces_opened, 4);
  EXPECT_TRUE(messages().empty());
}

TEST_F(Faces, ReopenReportsASizeThatCannotBeSetAndLeavesTheEntryClosed) {
  const int32_t image = text_image(test_layouts[0], 40, 20);
  ASSERT_EQ(image_text_addfont(image, "DejaVu Sans", 1, 24), 1);
  textfonts_close();
  text_fontcount = 1;
  // Counting starts after the first open and close, so only the reopen is counted.
  count_face_calls();
  freetype_table.FT_Set_Char_Size = refuse_size;
  textfonts_reopen(image);
  EXPECT_EQ(text_fonts[0].face, nullptr);
  EXPECT_EQ(faces_opened, 1);
  EXPECT_EQ(faces_closed, 1);
  // Reopening reports the stored size, 24 * 64 = 1536, where adding a font reports points.
  EXPECT_EQ(messages(), std::vector<std::string>{"Error setting font size to 1536"});
}

}  // namespace
