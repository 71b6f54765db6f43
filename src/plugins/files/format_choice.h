// Which format plug-in reads or writes a file: by the file's extension matched against the
// extension lists of the registered formats, and the file-type lists the open and save dialogs
// offer. Format numbers are 1-based indices into plugin_formats (plugins/host/plugin_tables.h); 0
// is none. GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tmenurecord;
struct timagerecord;
struct tpluginformat;

// The extensions of a format's list ("*.jpg,jpe,jpeg" gives jpg, jpe, jpeg; "*.pbm,pbm.gz" gives
// pbm, pbm.gz).
std::vector<std::string> format_extensions(const tpluginformat& format);

// The format that reads the file: among formats that read and are not import-only, every extension
// is compared, upper-cased and with its dot, with the end of the upper-cased name, so double
// extensions such as ".pbm.gz" match; the last match in table order wins. 0 when none matches.
int32_t read_format_for(std::string_view file_name);
// The format that writes the extension (without dot, compared upper-cased): the last in table order
// that writes, is not import-only and lists it. 0 when none does.
int32_t write_format_for(std::string_view extension);

// The text after the last '.' of a name (empty when it has none), and the name before it (the whole
// name when it has none).
std::string_view file_extension(std::string_view name);
std::string_view file_base_name(std::string_view name);

// The format flags an image needs of the format it is saved in: its colour model's flag, ff_16bit
// at two bytes per channel and ff_alpha when bit 0 of its flag word is set.
uint32_t image_required_flags(const timagerecord& image);

// The open dialog's file types: "*.*" for all files, then every readable format that is not
// import-only, in table order. The save dialog's: "*.*" (by the file extension), then every format
// that writes, is not import-only and has all the required flags. Each item is the first five
// characters of the format's extension list, a Tab, "(" and its display name; the caller frees the
// menu.
tmenurecord* open_file_types();
tmenurecord* save_file_types(uint32_t required);

// The message of a file no format takes: character 7, the upper-cased extension, ": ", character 6
// and "There is no filter associated with this file type.", or that text alone for an empty
// extension. Translated.
std::string no_filter_text(std::string_view extension);
