// The gallery options' defaults and the batch list's block.
#include "services/gallery/gallery_settings.h"

#include <string>

#include "app/config/settings_services.h"
#include "os/translation.h"

// Holds the gallery options and the batch list, and gives both their starting state.
// photo_gallery_defaults empties the batch list and then fills the whole options record. The
// list's block is created on demand by gallery_batch_allocate and owned here until
// gallery_batch_drop frees it.
tgallerysettings gallery_settings;
tgallerybatch gallery_batch;
int32_t batch_mode = 0;

namespace {

constexpr const char* gallery_program_title = "Gavro Atelier";
// Placeholder address: the user types their own.
constexpr const char* gallery_default_mail = "gallery@example.com";
constexpr const char* gallery_copyright = "&copy; Gavro Atelier developers";

// The maker's link only when the site is known; an empty "WebSite" leaves the name unlinked.
std::string gallery_default_footer() {
  std::string footer = "Generated with ";
  if (web_site.empty())
    footer += gallery_program_title;
  else
    footer += "<a href=\"" + web_site.str() + "\">" + gallery_program_title + "</a>";
  return footer + " " + gallery_copyright;
}

}  // namespace

void photo_gallery_defaults() {
  gallery_batch_drop();
  tgallerysettings& s = gallery_settings;
  // Clears the whole record first, so a field not named below doesn't keep a value from earlier
  // use.
  s = tgallerysettings{};
  s.Destination = "$HOME/Gallery";
  // Switches in this record hold -1 for on and 0 for off.
  s.SubDirectories = -1;
  s.Navigate = -1;
  s.Comments = 0;
  s.Tags = -1;
  s.Title = gallery_program_title;
  s.Title.append(" Photo Gallery");
  s.Mail = gallery_default_mail;
  s.ThumbSize = 100;
  s.Cols = 4;
  s.Rows = 3;
  s.ThumbQuality = 75;
  s.ThumbHorizSpace = 5;
  s.ThumbVertSpace = 5;
  s.Border = 1;
  s.Back = {255, 255, 255};
  s.Link = {0, 0, 64};
  s.Text = {0, 0, 0};
  s.TitleAlign = 2;
  s.Caption = 2;
  s.LinkTarget = 1;
  s.ExtType = 1;
  s.Sorting = 2;
  s.Encoding = 1;
  s.Font = "Arial,Helvetica,Tahoma";
  s.Header = "<b>";
  s.Header.append(gallery_program_title);
  s.Header.append(" Photo Gallery</b>");
  // The footer text is built from web_site at this moment; a later change of it doesn't reach the
  // stored footer.
  s.Footer = gallery_default_footer();
  s.FontSize = 2;
  s.ScreenWidth = 170;
  s.ScreenHeight = 170;
  s.PrevText = tr("Prev");
  s.UpText = "Up";
  s.NextText = tr("Next");
  s.ButtonBubble = -1;
  s.Recompress = 0;
  s.Launch = -1;
  s.ButtonType = 1;
  s.MarginLeft = s.MarginTop = s.MarginRight = s.MarginBottom = 10;
  s.UseNameFile = 0;
  s.NameFile = "$gallery.conf";
}

void gallery_batch_allocate() {
  // An existing block is kept with its entries; the trailing () makes a new one start with
  // value-initialised strings.
  if (!gallery_batch.items) gallery_batch.items = new string255[gallery_batch_max]();
}

void gallery_batch_drop() {
  // Deleting a null pointer does nothing, so repeated drops are harmless; the reset to null lets
  // the next allocate make a new block.
  delete[] gallery_batch.items;
  gallery_batch.items = nullptr;
  gallery_batch.BatchCount = 0;
  gallery_batch.selected = 0;
  batch_mode = 0;
}
