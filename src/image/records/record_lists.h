// Deep copies and frees of what the image and layer records own: the lists of the web tools, the
// paths, the guides, the HTML text, a text layer's record, live effects, notes, EXIF and the
// compositor's blocks. The undo store copies and frees these lists whole, and freeing an image
// frees them; both go through these routines so that a list is copied and freed one way only.
// Every copy is sized by element counts and native record sizes. Counts below 1 or nil pointers
// give an empty copy; every free leaves the pointer nil and its count 0. GUI thread only.
#pragma once
#include <cstdint>

#include "image/records/image_records.h"
#include "os/shortstr.h"

// Image maps with their point and text arrays.
timagemaprecord* copy_map_list(const timagemaprecord* maps, int32_t count);
void free_map_list(timagemaprecord*& maps, int32_t& count);

// Slices with their option items (each with its values), texts and extra items.
tslicerecord* copy_slice_list(const tslicerecord* slices, int32_t count);
void free_slice_list(tslicerecord*& slices, int32_t& count);

// Paths with their subpaths and each subpath's segments. The three arrays grow geometrically:
// every path, subpath and segment array of count entries has room for path_array_room(count)
// entries at least, so appending one entry moves the array only when count reaches a power of two
// (one entry at a time would make a large import quadratic). Copies keep that room.
int64_t path_array_room(int64_t count);
tpathrecord* copy_path_list(const tpathrecord* paths, int32_t count);
void free_path_list(tpathrecord*& paths, int32_t& count);

// The guides (plain records).
tguiderecord* copy_guides(const tguiderecord* guides, int32_t count);
void free_guides(tguiderecord*& guides, int32_t& count);

// The HTML text with its lines; nil for nil.
thtmltextrecord* copy_html_text(const thtmltextrecord* html);
void free_html_text(thtmltextrecord*& html);

// A text layer's record with its font table and character array; nil for nil.
ttextlayerrecord* copy_text_record(const ttextlayerrecord* text);
void free_text_record(ttextlayerrecord*& text);

// Copies of live effects as the undo store keeps them: each gets the source's kind, enabled flag,
// four procedures and its own copy of the settings; the working state (parameters) stays empty.
teffectrecord* copy_effect_list(const teffectrecord* effects, int32_t count);
// Frees copies made above (settings and parameters of each, then the array) without running any
// release procedure: copies hold no working state.
void free_effect_copies(teffectrecord*& effects, int32_t& count);

// A counted text (a profile name); nil for nil.
string255* copy_name(const string255* name);
void free_name(string255*& name);

// Notes with their texts and extra data; the EXIF list; the histogram block with its counts.
void free_note_list(tnoterecord*& notes, int32_t& count);
void free_exif(texiflist*& exif);
void free_histograms(thistogramblock*& histograms);

// Releases the image's native composite (unless it is layer 1's own pixel buffer, which the layer
// releases) and its display composite.
void free_composites(int32_t image);
