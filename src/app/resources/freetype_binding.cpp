// The run-time binding of the font rendering library (see freetype_binding.h).
#include "app/resources/freetype_binding.h"

// Opens the font library at run time and fills a table of function pointers by name. load_freetype
// opens the file, then resolve_all goes through the names; each lookup uses freetype_resolve,
// which reads the shared handle, so the handle must be set first. The outcome is all or nothing:
// one missing name empties the whole table. No FreeType function is called here, so
// freetype_library stays null until other code sets it.
tfreetypetable freetype_table{};
tlibhandle freetype_handle = 0;
FT_Library freetype_library = nullptr;
std::string freetype_library_file = "libfreetype.so.6";

namespace {

// Resolves one name into its table entry; false when the library does not export it.
template <class F>
bool resolve(const char* name, F& entry) {
  void* procedure = nullptr;
  const bool found = freetype_resolve(name, procedure) != 0;
  // Written even when the lookup failed, so a missing name leaves a null entry.
  entry = reinterpret_cast<F>(procedure);
  return found;
}

bool resolve_all() {
  tfreetypetable& t = freetype_table;
  return resolve("FT_Init_FreeType", t.FT_Init_FreeType) && resolve("FT_Done_FreeType", t.FT_Done_FreeType) &&
         resolve("FT_New_Face", t.FT_New_Face) && resolve("FT_New_Memory_Face", t.FT_New_Memory_Face) &&
         resolve("FT_Open_Face", t.FT_Open_Face) && resolve("FT_Done_Face", t.FT_Done_Face) &&
         resolve("FT_Set_Char_Size", t.FT_Set_Char_Size) && resolve("FT_Set_Pixel_Sizes", t.FT_Set_Pixel_Sizes) &&
         resolve("FT_Load_Glyph", t.FT_Load_Glyph) && resolve("FT_Load_Char", t.FT_Load_Char) &&
         resolve("FT_Set_Transform", t.FT_Set_Transform) && resolve("FT_Render_Glyph", t.FT_Render_Glyph) &&
         resolve("FT_Get_Kerning", t.FT_Get_Kerning) && resolve("FT_Get_Glyph_Name", t.FT_Get_Glyph_Name) &&
         resolve("FT_Select_Charmap", t.FT_Select_Charmap) && resolve("FT_Set_Charmap", t.FT_Set_Charmap) &&
         resolve("FT_Get_Char_Index", t.FT_Get_Char_Index) && resolve("FT_Attach_File", t.FT_Attach_File);
}

}  // namespace

int32_t freetype_resolve(const char* name, void*& procedure) {
  procedure = get_proc_address(freetype_handle, name);
  return procedure ? -1 : 0;
}

int32_t load_freetype() {
  if (freetype_handle) return -1;
  freetype_handle = load_library(freetype_library_file);
  if (!freetype_handle) return 0;
  if (resolve_all()) return -1;
  free_library(freetype_handle);
  // Names found before the missing one already have addresses inside the library just released;
  // clearing the table keeps callers from reaching them.
  freetype_table = tfreetypetable{};
  return 0;
}
