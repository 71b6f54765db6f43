// Photoshop brush sets (".abr", versions 1 and 2) imported into the brush library: their sampled
// brushes become greyscale, fixed-shape brushes named "Brush <n>" that live for this run only
// (never written to "brush.def", never selected by the import). Reached from the brush pop-up's
// "Import" menu. The file is big-endian and read as hostile input: every record ends where its head
// says, whatever its type; fields and sizes are checked against the record and the file before
// anything is allocated. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/resources/library_files.h"

// What reading a brush set came to.
enum tabroutcome : int32_t {
  abr_read,         // every record read; sampled counts the brushes appended
  abr_bad_version,  // a version other than 1 or 2 (in version); nothing appended
  abr_damaged,      // cut short or a record that cannot hold what it claims; the brushes appended
                    // before it stay
};

struct tabrresult {
  tabroutcome outcome = abr_damaged;
  int32_t version = 0;
  int32_t sampled = 0;
};

// The largest side of an imported brush.
constexpr int32_t abr_max_side = 16000;

// Appends the sampled brushes of the file to brush_table. Computed brushes, records of other types
// and sampled brushes of a depth other than 8 are passed over. A brush's pixels run-length coded
// (PackBits) stop at width x height; data that ends early leaves the rest of the brush empty.
tabrresult read_abr_brushes(const tlibraryfile& file);

// The messages the result gives, kind mark first: the version message and the error for a version
// other than 1 and 2, the error for a damaged file, the count of imported brushes otherwise.
std::vector<std::string> abr_result_messages(const tabrresult& result);

// Imports the file at path and shows the messages; a file that cannot be opened is damaged.
void import_abr_file(std::string_view path);

// Closes the brush pop-up (which may ask to save the library), asks for a ".abr" file with the
// file selector ("Open file...") and imports it; a cancelled selector imports nothing.
void import_abr();

// The "Import" button's menu at the mouse: "From selection" and "From clipboard" (greyed), a
// separator and "Photoshop brushes", which runs import_abr.
void brush_import_menu();
