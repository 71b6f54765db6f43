// The font library's start-up scan: FreeType, the font folders, the faces found or taken from the
// cache, and their previews (see fonts.h).
#include <atomic>
#include <climits>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/config/settings_tools.h"
#include "app/resources/font_cache.h"
#include "app/resources/font_scan.h"
#include "app/resources/freetype_binding.h"
#include "app/resources/library_files.h"
#include "app/ui/fatal_error.h"
#include "app/ui/splash.h"
#include "app/ui/startup_warnings.h"
#include "gui/surface/screen.h"
#include "os/background_job.h"
#include "os/clock.h"
#include "os/folders.h"
#include "os/os_startup.h"
#include "os/settings_file_io.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Finds the font files at start-up and turns them into the sorted font library with its menus,
// cache and previews. start_font_scan can run the scan on a worker thread; init_fonts_dir then
// waits for it, or scans by itself when none was started. The scan walks each folder and takes a
// file's faces from the cache list when its path is known there; otherwise it opens the file with
// FreeType and renders a preview if the family is new. Both ways end in add_face, which decides
// whether a face is kept. Until init_fonts_dir takes the result, everything found stays in the
// tfontscan, not in the globals.
std::vector<tfontfamily> font_families;
int32_t font_family_count = 0;
bool scan_system_font_folders = true;

namespace {

constexpr const char* warning_heading = "\x07" "TrueType font support" "\x06";
constexpr int32_t preview_pixel_size = 24;
constexpr int32_t preview_baseline = 19, preview_pen_start = 2;
constexpr const char* preview_text = "Aa";
constexpr uint32_t slow_scan_ms = 1000;
constexpr int32_t progress_every = 16;

// Each ";" of a text starts a new line of the start-up warnings.
void add_warning_lines(std::string_view text) {
  // A ";" at the very end adds no empty line: "a;b;" gives the lines "a" and "b". An empty text
  // still gives one empty line.
  for (std::string_view rest = text;;) {
    const size_t cut = rest.find(';');
    add_startup_warning(rest.substr(0, cut));
    if (cut == std::string_view::npos) return;
    rest = rest.substr(cut + 1);
    if (rest.empty()) return;
  }
}

void found_progress(int32_t count) {
  splash_progress(std::string(tr("Reading TrueType fonts...")) + " " + std::to_string(count) + " " +
                  std::string(tr("found")));
}

std::string extension_of(std::string_view name) {
  // A name without a dot gives an empty extension, which font_file_wanted turns down.
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : upper_text(name.substr(dot + 1));
}

bool font_file_wanted(std::string_view name) {
  const std::string ext = extension_of(name);
  if (ext == "TTF" || ext == "TTC") return disable_truetype == 0;
  if (ext == "PFA") return disable_type1_ascii == 0;
  if (ext == "PFB") return disable_type1_binary == 0;
  return ext == "OTF" || ext == "CEF" || ext == "DFONT";
}

// The names FreeType gives, tidied: one trailing double quote off the family, one leading blank
// off the style, "Unknown" for an empty one, the first letter upper-case.
std::string tidy_name(const char* raw, bool family) {
  std::string name = raw ? raw : "";
  if (family && !name.empty() && name.back() == '"') name.pop_back();
  if (!family && !name.empty() && name.front() == ' ') name.erase(0, 1);
  // Tested after the trimming, so that a style of one blank also becomes "Unknown"; the name is
  // then never empty when its first letter is read.
  if (name.empty()) name = "Unknown";
  name[0] = upper_char(name[0]);
  return name;
}

// One walk over the font folders: the index of the cached faces and the folders visited so far,
// shared by the recursive calls of scan_folder.
struct tscanner {
  tfontscan& scan;
  // Where each cached file's faces are: (family, face) positions in the cache list.
  std::unordered_map<std::string, std::vector<std::pair<size_t, size_t>>> cached;
  std::set<std::string> folders_seen;

  // Has to run before the first scan_folder, or every file would count as new. The map holds
  // positions in scan.cache, so that list must not gain or lose entries during the walk. One file
  // can have several entries, one for each style it supplied.
  void index_cache() {
    for (size_t f = 0; f < scan.cache.size(); ++f)
      for (size_t i = 0; i < scan.cache[f].faces.size(); ++i) cached[scan.cache[f].faces[i].file].push_back({f, i});
  }

  void add_cached(const std::vector<std::pair<size_t, size_t>>& faces, const std::string& path) {
    for (const auto& [f, i] : faces) {
      const tfontfamily& family = scan.cache[f];
      const tfontstyle& cached_face = family.faces[i];
      int32_t new_family = 0;
      // The cached preview offset comes along and is used only if this face opens the family, so
      // no preview is rendered here. The offset is read from scan.cache at this moment: if
      // append_font_preview has had to create the file anew, it is already 0.
      tfontstyle* added = add_face(scan, family.name.view(), cached_face.style.view(), family.preview_offset, new_family, path);
      // The codes the cache kept travel with the face.
      if (added) {
        added->codes = cached_face.codes;
        added->code_count = cached_face.code_count;
      }
    }
  }

  void add_new(const std::string& path) {
    FT_Face face = nullptr;
    // A file FreeType cannot open adds no face, so it does not get into the cache text and is
    // tried again by the next scan.
    if (freetype_table.FT_New_Face(freetype_library, path.c_str(), 0, &face) != 0 || !face) return;
    const std::string family = tidy_name(face->family_name, true);
    int32_t new_family = 0, count = 0;
    if (face->num_fixed_sizes > 0) {
      // A face with fixed sizes gets "Regular" and one more style for each size, such as "16x8"
      // for height 16 and width 8. Only this call reports to new_family: addfont sets its argument
      // to 0 when the family exists, so the calls in the loop would wipe the index the preview
      // needs.
      addfont(scan, family, "Regular", 0, new_family, count, path);
      for (int32_t i = 0; i < face->num_fixed_sizes; ++i) {
        int32_t ignored = 0;
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        addfont(scan, family, std::to_string(strike.height) + "x" + std::to_string(strike.width), 0, ignored, count,
                path);
      }
    } else {
      addfont(scan, family, tidy_name(face->style_name, false), 0, new_family, count, path);
    }
    // Only a file that opens a new family pays for a preview. The width 0 tells FreeType to use
    // the height for both.
    if (new_family != 0 && freetype_table.FT_Set_Pixel_Sizes(face, 0, preview_pixel_size) == 0) {
      const std::vector<uint8_t> block = render_font_preview(face, preview_text);
      const int32_t offset = append_font_preview(scan, block.data());
      tfontfamily& made = scan.families[static_cast<size_t>(new_family - 1)];
      // Stored after the append, because append_font_preview sets all recorded offsets to 0 when
      // it creates the file, this family's included. The preview itself stays empty, which is what
      // makes load_font_previews read it from the file later.
      made.preview_offset = offset;
      made.preview.clear();
    }
    freetype_table.FT_Done_Face(face);
  }

  void scan_folder(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return;
    // The real path is remembered, so links that lead back to a visited folder cannot make the
    // recursion endless. A folder that does not resolve is passed over above.
    const bool first_visit = folders_seen.insert(real).second;
    std::free(real);
    if (!first_visit) return;
    // Subfolders come before the folder's own files. The order matters, since add_face keeps the
    // first of two equal styles from the same type of file.
    for (const std::string& sub : list_library_folders(folder)) scan_folder(library_path(folder, sub));
    for (const std::string& name : list_library_files(folder, "*")) {
      if (!font_file_wanted(name)) continue;
      const std::string path = library_path(folder, name);
      // The path alone decides, spelled as this walk reached it. Cached files the walk does not
      // meet are not carried over, so removed fonts drop out of the library.
      const auto hit = cached.find(path);
      if (hit != cached.end()) add_cached(hit->second, path);
      else add_new(path);
    }
  }
};

}  // namespace

std::vector<std::string> font_folders() {
  std::vector<std::string> folders;
  std::string_view list = resource_folders[folder_fonts].view();
  while (!list.empty()) {
    // Without a further ";" cut is npos: the part is then the whole rest and the list ends. A
    // setting of "/a;;/b" gives "/a" and "/b".
    const size_t cut = list.find(';');
    const std::string_view part = list.substr(0, cut);
    if (!part.empty()) folders.emplace_back(part);
    list = cut == std::string_view::npos ? std::string_view() : list.substr(cut + 1);
  }
  if (!program_folder.empty()) folders.push_back(library_path(program_folder.view(), fonts_folder_name));
  if (scan_system_font_folders) {
    const std::string data = xdg_data_home(), home = home_folder();
    if (!data.empty()) folders.push_back(data + "/fonts");
    if (!home.empty()) folders.push_back(home + "/.fonts");
    folders.emplace_back("/usr/local/share/fonts");
    folders.emplace_back("/usr/share/fonts");
  }
  return folders;
}

std::vector<uint8_t> render_font_preview(FT_Face face, std::string_view text) {
  std::vector<uint8_t> block(font_preview_bytes, 255);
  int32_t pen = preview_pen_start;
  for (const char c : text) {
    const FT_ULong code = static_cast<uint8_t>(c);
    FT_UInt glyph = freetype_table.FT_Get_Char_Index(face, code);
    // Glyph 0 means the face has no mapping for the character; its code then serves as the glyph
    // index, 65 for "A".
    if (glyph == 0) glyph = static_cast<FT_UInt>(code);
    if (freetype_table.FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (!bitmap.buffer) continue;
    // The metrics are in 1/64 pixel. The bearings place the bitmap against pen and baseline: with
    // top = 17 its first row lands on y = 19 + 0 - 17 = 2.
    const int32_t left = ft26_to_int(slot->metrics.horiBearingX), top = ft26_to_int(slot->metrics.horiBearingY);
    const int32_t rows = static_cast<int32_t>(bitmap.rows), width = static_cast<int32_t>(bitmap.width);
    const int32_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int32_t i = 0; i < rows; ++i) {
      // With a negative pitch the lowest row comes first in the buffer, so image row i is stored
      // as row rows - 1 - i.
      const uint8_t* row = bitmap.buffer + static_cast<size_t>(bitmap.pitch < 0 ? rows - 1 - i : i) * static_cast<size_t>(pitch);
      const int32_t y = preview_baseline + i - top;
      // Glyphs may reach beyond the 32 x 22 block; such rows and columns are dropped, which keeps
      // the index into the block in range.
      if (y < 0 || y >= font_preview_height) continue;
      for (int32_t j = 0; j < width; ++j) {
        const int32_t x = pen + j + left;
        if (x < 0 || x >= font_preview_width) continue;
        // Monochrome rows pack eight pixels to a byte, the leftmost in the highest bit: j = 10
        // reads bit 5 of byte 1. The bit is widened to 0 or 255, so both kinds share the inversion
        // below.
        const uint8_t coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                     ? ((row[j >> 3] >> (7 - (j & 7))) & 1 ? 255 : 0)
                                     : row[j];
        block[static_cast<size_t>(y * font_preview_width + x)] = static_cast<uint8_t>(255 - coverage);
      }
    }
    pen += static_cast<int32_t>(slot->advance.x / 64);
  }
  return block;
}

tfontstyle* add_face(tfontscan& scan, std::string_view family, std::string_view style, int32_t preview_offset,
                     int32_t& new_family, std::string_view file) {
  new_family = 0;
  tfontfamily* target = nullptr;
  // Families are told apart by exact spelling here, unlike the lookups in the finished library,
  // which ignore case.
  for (tfontfamily& f : scan.families)
    if (f.name.view() == family) {
      target = &f;
      break;
    }
  if (!target) {
    tfontfamily made;
    made.name = family;
    made.preview_offset = preview_offset;
    scan.families.push_back(std::move(made));
    new_family = static_cast<int32_t>(scan.families.size());
    // Taken after the push, which may move the whole vector. new_family is this element's position
    // counted from 1, leaving 0 to mean that the family existed.
    target = &scan.families.back();
    // Reports start once the scan has run for more than a second, and then only at family 16, 32,
    // 48 and so on.
    if (scan.progress && get_ticks() - scan.started > slow_scan_ms && new_family % progress_every == 0)
      scan.progress(new_family);
  }
  // The type is the end of the path in upper case: a bold from "x.ttf" blocks the same bold from
  // "y.TTF", but not the one from "y.pfb".
  const std::string type = upper_text(file.substr(file.size() >= 3 ? file.size() - 3 : 0));
  for (const tfontstyle& face : target->faces) {
    if (face.style.view() != style) continue;
    const std::string_view theirs = face.file;
    // The same style again counts only from another type of font file.
    if (theirs == file || upper_text(theirs.substr(theirs.size() >= 3 ? theirs.size() - 3 : 0)) == type)
      return nullptr;
  }
  tfontstyle face;
  face.style = style;
  face.file = file;
  face.file_key = upper_text(file);
  target->faces.push_back(std::move(face));
  target->face_count = static_cast<int32_t>(target->faces.size());
  // The pointer holds only until the family gets another face or the scan another family.
  return &target->faces.back();
}

void addfont(tfontscan& scan, std::string_view family, std::string_view style, int32_t preview_offset,
             int32_t& new_family, int32_t& face_count, std::string_view file) {
  add_face(scan, family, style, preview_offset, new_family, file);
  face_count = 0;
  for (const tfontfamily& f : scan.families)
    if (f.name.view() == family) face_count = f.face_count;
}

namespace {

// The scan made ahead (start_font_scan), on the heap: a program that ends (a fatal start-up error)
// while the worker runs must not destroy what the worker writes. The worker owns the scan until
// init_fonts_dir has waited for it; only the family count of its progress crosses over meanwhile.
struct tfontscanahead {
  tbackgroundjob job;
  tfontscan scan;
  std::vector<std::string> folders;
};
// Set only between a successful start and take_scan_ahead.
tfontscanahead* font_scan_ahead = nullptr;
std::atomic<int32_t> font_scan_reached{0};

// The cache list, then every folder (named on the GUI thread: the environment is no place for a
// worker to look while the GUI thread may change it).
void scan_font_folders(tfontscan& scan, const std::vector<std::string>& folders) {
  scan.cache = read_font_cache(library_path(user_folder.view(), font_cache_file_name));
  tscanner scanner{scan, {}, {}};
  // Must come before the folders are walked, as scan_folder looks each path up in this index.
  scanner.index_cache();
  for (const std::string& folder : folders) scanner.scan_folder(folder);
}

void begin_scan(tfontscan& scan) {
  scan.started = get_ticks();
  scan.preview_path = library_path(user_folder.view(), font_preview_file_name);
}

// The scan made ahead, waited for; its progress reaches the splash as a scan of the GUI thread's
// own would show it.
void take_scan_ahead(tfontscan& scan) {
  // The global is cleared at once, so a later init_fonts_dir makes a scan of its own.
  tfontscanahead* ahead = std::exchange(font_scan_ahead, nullptr);
  int32_t shown = 0;
  // Waits in steps of 100 ms and redraws the splash only when the count has changed. The scan is
  // moved out after the loop, when the worker no longer writes to it.
  while (!background_wait_ms(ahead->job, 100)) {
    const int32_t reached = font_scan_reached.load();
    if (reached != shown) found_progress(shown = reached);
  }
  scan = std::move(ahead->scan);
  delete ahead;
}

}  // namespace

void start_font_scan() {
  if (font_scan_ahead || load_freetype() == 0) return;
  if (!freetype_library && freetype_table.FT_Init_FreeType(&freetype_library) != 0) return;
  auto* ahead = new tfontscanahead;
  begin_scan(ahead->scan);
  ahead->folders = font_folders();
  // Reset before the worker starts, so that no count from an earlier scan shows. The worker's
  // progress call only stores a number; drawing is left to the waiting GUI thread.
  font_scan_reached = 0;
  ahead->scan.progress = [](int32_t count) { font_scan_reached = count; };
  // If no worker can be started, the prepared scan is dropped and init_fonts_dir scans by itself.
  if (background_start(ahead->job, [ahead] { scan_font_folders(ahead->scan, ahead->folders); })) {
    font_scan_ahead = ahead;
  } else {
    delete ahead;
  }
}

void init_fonts_dir() {
  splash_progress(tr("Reading TrueType fonts..."));
  font_families.clear();
  font_family_count = 0;
  tfontscan scan;
  if (font_scan_ahead) {
    take_scan_ahead(scan);
  } else {
    begin_scan(scan);
    if (load_freetype() == 0) {
      add_warning_lines(warning_heading);
      add_warning_lines(format_text1(tr("Cannot find library %s"), freetype_library_file).view());
      add_warning_lines(tr("Text functions will be disabled as font rendering library is missing."));
      add_warning_lines(tr("You can still open images containing text but you cannot modify texts."));
      // Leaves before the cache is written, so "cache.fnt" keeps its contents for a start that has
      // FreeType again.
      return;
    }
    if (!freetype_library && freetype_table.FT_Init_FreeType(&freetype_library) != 0)
      fatal_error(tr("Failed to properly initialize type manager."));
    scan.progress = found_progress;
    scan_font_folders(scan, font_folders());
  }
  font_families = std::move(scan.families);
  font_family_count = static_cast<int32_t>(font_families.size());
  if (scan.preview_unwritable)
    add_warning_lines(format_text1(tr("Unable to write font preview cache to file:;%s"), scan.preview_path).view());

  bool known = false;
  for (const tfontfamily& f : font_families)
    if (upper_text(f.name.view()) == upper_text(text_font.view())) known = true;
  // Runs before the sorting, so the substitute is the first family in scan order, not in the
  // alphabet. With no families the name becomes empty.
  if (!known) text_font = font_families.empty() ? std::string_view() : font_families.front().name.view();

  found_progress(font_family_count);
  // The menus and the cache text both take the order of font_families, so the sort comes first. It
  // moves the families, which ends the use of any position from the scan.
  sort_font_library();
  build_font_menus();
  const std::string cache_path = library_path(user_folder.view(), font_cache_file_name);
  if (!cache_path.empty()) replace_file_contents(cache_path, font_cache_text(font_families));
  // Fills the previews of cached and new families alike, since the scan recorded only their
  // offsets.
  load_font_previews(scan.preview_path);

  if (font_families.empty()) {
    add_warning_lines(warning_heading);
    add_warning_lines(tr("There are no fonts installed and text functions will be disabled."));
    add_warning_lines(format_text1(tr("Perhaps your \"Fonts\" variable in %s configuration file is pointing;to "
                                      "incorrect or empty directory...;"),
                                   product_title)
                          .view());
  }
}
