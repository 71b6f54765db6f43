// The help file "gavro.hlp": finding one topic by name and reading its bytes. The reader trusts no
// count or size in the file: everything is checked against the file's length in 64 bits before a
// byte is read, so a cut or forged file gives its message and never a huge allocation.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t help_file_magic = 0x77122074;
constexpr int32_t help_header_size = 20;
constexpr int32_t help_index_entry_size = 16;
constexpr int32_t help_name_max = 11;

// The English texts of the reader's failures (shown through tr).
constexpr std::string_view help_error_open = "Cannot find help file or the file is corrupt.";
constexpr std::string_view help_error_magic = "Help file has incorrect format.";
constexpr std::string_view help_error_version =
    "Cannot display help file due to unsupported format version.";
constexpr std::string_view help_error_index = "File list index is corrupt or missing in file.";
constexpr std::string_view help_error_no_topic = "Requested topic was not found in help file.";
constexpr std::string_view help_error_topic_read =
    "Requested topic was not found or incorrect help file.";

// Reads topic (matched without regard to ASCII case; a name over 11 characters matches nothing)
// from the help file bytes in memory: true with its text, or false with error set to one of the
// texts above.
bool help_find_topic(std::string_view file, std::string_view topic, std::string& text,
                     std::string_view& error);
// The same from the file at path; the file is closed before returning.
bool help_read_topic(const std::string& path, std::string_view topic, std::string& text,
                     std::string_view& error);
