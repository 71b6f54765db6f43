// The font library's order, its menus, the lookups of the text tool and the recent fonts (see
// fonts.h).
#include <utility>

#include "app/config/settings_tools.h"
#include "app/resources/font_cache.h"
#include "app/resources/fonts.h"
#include "app/resources/library_files.h"
#include "app/resources/resource_hooks.h"
#include "gui/interaction/popup_menu.h"
#include "os/text_strings.h"
#include "os/translation.h"

// Keeps the font library in order, builds the menus a font is chosen from, and answers lookups by
// family and style. sort_font_library has to run before build_font_menus, because the menus take
// the families in library order. A changed text_font reaches font_family_changed through the
// painted name field; it rebuilds the style list and remembers the family in style_list_family.
// The recent fonts live in a menu record of their own, whose captions build_font_menus copies to
// the top of the font menu.
tmenurecord* font_menu = nullptr;
tmenurecord* font_letter_menus[font_letter_menu_count + 1] = {};
tmenurecord* text_style_menu = nullptr;
tmenurecord* recent_fonts_menu = nullptr;

namespace {

constexpr int32_t unknown_style_rank = 99;
constexpr int32_t letter_menu_item_height = 26;
constexpr int32_t letter_menu_base = 1000;
constexpr int32_t recent_fonts_kept = 5;

struct tstylerank {
  const char* style;
  int32_t rank;
};
// The keys are upper-case without blanks, the form style_rank reduces a style to. The lowest rank
// a family has also decides which face find_font_file takes for an empty style, as that is the
// first one after sorting.
constexpr tstylerank style_ranks[] = {
    {"LIGHT", 1},          {"REGULAR", 2},
    {"NORMAL", 3},         {"ROMAN", 4},
    {"BOOK", 5},           {"REGULARCONDENSED", 6},
    {"CONDENSED", 7},      {"PLAIN", 8},
    {"LIGHTBOLD", 10},     {"DEMI", 11},
    {"DEMIBOLD", 12},      {"DEMIBOLDROMAN", 13},
    {"MEDIUM", 14},        {"BOLD", 15},
    {"ULTRABOLD", 16},     {"BOLDCONDENSED", 17},
    {"LIGHTITALIC", 20},   {"ITALIC", 21},
    {"OBLIQUE", 22},       {"REGULAROBLIQUE", 23},
    {"BOOKOBLIQUE", 24},   {"DEMIOBLIQUE", 25},
    {"REGULARITALIC", 26}, {"REGULARCONDENSEDITALIC", 27},
    {"INCLINED", 28},      {"DEMIBOLDITALIC", 30},
    {"MEDIUMITALIC", 31},  {"BOLDITALIC", 32},
    {"BOLDOB", 33},        {"BOLDOBLIQUE", 34},
    {"BOLDCONDENSEDITALIC", 35}, {"DEMIBOLDOBLIQUE", 36},
    {"BOLDINCLINED", 37},
};

// The family whose name equals the text ignoring case, or nil.
tfontfamily* family_named(std::string_view name) {
  const std::string wanted = upper_text(name);
  for (tfontfamily& f : font_families)
    if (upper_text(f.name.view()) == wanted) return &f;
  return nullptr;
}

// Letter menu of a family: 1..26 for A..Z, 27 for anything else (a lower-case letter too).
int32_t letter_of(std::string_view name) {
  if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') return name[0] - 'A' + 1;
  return font_letter_menu_count;
}

// The family the style list was last built for.
string255 style_list_family;

// The recent fonts menu is left out, since build_font_menus still reads its captions after this
// call.
void free_font_menus() {
  free_menu(font_menu);
  for (tmenurecord*& m : font_letter_menus) free_menu(m);
}

}  // namespace

int32_t style_rank(std::string_view style) {
  // Only blanks are dropped: "Bold Italic" becomes BOLDITALIC and ranks 32, while "Semi-Bold"
  // keeps its hyphen, matches no entry and gets 99, behind the known styles.
  std::string key;
  for (char c : upper_text(style))
    if (c != ' ') key += c;
  for (const tstylerank& r : style_ranks)
    if (key == r.style) return r.rank;
  return unknown_style_rank;
}

void sort_font_library() {
  sort_library_by_name(font_families, [](const tfontfamily& f) { return f.name.view(); });
  for (tfontfamily& f : font_families)
    bubble_sort(f.faces, [](const tfontstyle& a, const tfontstyle& b) { return style_rank(a.style.view()) < style_rank(b.style.view()); });
}

void build_font_menus() {
  free_font_menus();
  for (int32_t k = 1; k <= font_letter_menu_count; ++k) {
    new_menu_base(k * letter_menu_base);
    tmenurecord* m = get_current_menu();
    m->item_height = letter_menu_item_height;
    m->paint = font_item_painter_hook;
    for (const tfontfamily& f : font_families)
      if (letter_of(f.name.view()) == k) add_menu_item(f.name.view(), 0);
    font_letter_menus[k] = m;
  }
  new_menu();
  bool recent = false;
  if (recent_fonts_menu)
    for (int32_t i = 0; i < recent_fonts_menu->count; ++i)
      if (!recent_fonts_menu->items[i].caption.empty()) {
        add_menu_item(recent_fonts_menu->items[i].caption.view(), 0);
        recent = true;
      }
  if (recent) add_menu_item("", mi_separator);
  for (int32_t k = 1; k < font_letter_menu_count; ++k) {
    tmenurecord* m = font_letter_menus[k];
    // A letter without families gets no submenu, and the check also guards the read of items[0]
    // below. With k = 1 and Arial as the first family the caption is "A. Arial...".
    if (m->count == 0) continue;
    const std::string caption = std::string(1, static_cast<char>('A' + k - 1)) + ". " +
                                std::string(m->items[0].caption.view()) + "...";
    add_submenu(caption, m, 0);
  }
  add_submenu(tr("Other..."), font_letter_menus[font_letter_menu_count], 0);
  font_menu = get_current_menu();
}

void font_family_changed() {
  if (applied_font_ptr && applied_font_ptr->view() == text_font.view()) return;
  const tfontfamily* family = family_named(text_font.view());
  if (family) text_font = family->name.view();
  // Taken after the spelling is corrected, so that font_family_field_painted finds both names
  // equal and does not rebuild the list at the next paint.
  style_list_family = text_font;
  free_menu(text_style_menu);
  new_menu();
  if (family)
    for (const tfontstyle& face : family->faces) add_menu_item(face.style.view(), 0);
  else
    add_menu_item(tr("none"), mi_greyed);
  text_style_menu = get_current_menu();
  // The old index counted within the previous family's list, so it goes back to the first style.
  if (text_style_index_ptr) *text_style_index_ptr = 1;
}

void font_family_field_painted() {
  if (text_style_menu && style_list_family.view() == text_font.view()) return;
  // A style drop-down open over the list (its close paints the windows under it) keeps it; the
  // next paint builds the new one.
  if (menu_open(text_style_menu)) return;
  font_family_changed();
}

void find_font_file(std::string_view family, std::string_view style, const uint8_t*& preview, std::string& file) {
  preview = nullptr;
  file.clear();
  const tfontfamily* f = family_named(family);
  if (!f || f->faces.empty()) return;
  const tfontstyle* face = nullptr;
  if (style.empty()) {
    face = &f->faces.front();
  } else {
    const std::string wanted = upper_text(style);
    for (const tfontstyle& candidate : f->faces)
      if (upper_text(candidate.style.view()) == wanted) {
        face = &candidate;
        break;
      }
  }
  if (!face) return;
  file = face->file;
  // The preview is the family's, whichever style was asked for. The pointer leads into the
  // library's own storage and must not be kept across a rebuild of it.
  preview = f->preview.empty() ? nullptr : f->preview.data();
}

void make_recent_fonts_menu() {
  free_menu(recent_fonts_menu);
  new_menu();
  recent_fonts_menu = get_current_menu();
}

void add_recent_font(std::string_view family) {
  if (family.empty()) return;
  if (!recent_fonts_menu) make_recent_fonts_menu();
  tmenurecord* m = recent_fonts_menu;
  int32_t found = 0;
  // The name is cut to string63's capacity before comparing, so that a longer one can still match
  // a caption kept at that length.
  for (int32_t i = 1; i <= m->count; ++i)
    if (m->items[i - 1].caption.view() == family.substr(0, string63::capacity())) {
      found = i;
      break;
    }
  if (found == 0) {
    if (m->count < recent_fonts_kept) {
      // add_menu_item appends to current_menu, so the recent menu stands in for it here and the
      // menu that was being built is put back afterwards.
      tmenurecord* building = current_menu;
      current_menu = m;
      add_menu_item("", 0);
      current_menu = building;
    }
    found = m->count;
  }
  // Moves the entries before the found slot down by one; for a new name in a full list that slot
  // is the oldest entry, which is lost. With A, B, C listed and C chosen, found is 3: the list
  // becomes A, A, B and then C, A, B.
  for (int32_t i = found; i > 1; --i) m->items[i - 1].caption = m->items[i - 2].caption;
  m->items[0].caption = family;
}

string255 recent_font_caption(int32_t item) {
  if (!recent_fonts_menu || item < 1 || item > recent_fonts_menu->count) return {};
  return string255(recent_fonts_menu->items[item - 1].caption.view());
}
