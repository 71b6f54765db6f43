// The GIF plug-in's row of the format table frame (its item, commands and About text) and the
// texts of the codec's results.
#include "formats/frame/format_table.h"
#include "formats/gif/gif_format.h"

namespace {

// Ties each GIF command to gif_read or gif_write, whose bool argument picks the host's memory
// stream over a file, and hands that table to the host on registration.
constexpr uint32_t gif_flags = ff_read | ff_write | ff_web | ff_indexed | ff_indexed_transparency;
static_assert(gif_flags == 0x683);

constexpr tformatrow gif_format_rows[] = {{{"CompuServe GIF", "*.gif", gif_flags, "GIF"},
                                           {{pcmd_read, format_on_stream<gif_read, false>},
                                            {pcmd_read_stream, format_on_stream<gif_read, true>},
                                            {pcmd_write, format_on_stream<gif_write, false>},
                                            {pcmd_write_stream, format_on_stream<gif_write, true>}}}};
// The 1 is the number of rows in gif_format_rows and must change with it.
constexpr tformatplugin gif_format_table[] = {{gif_format_rows, 1, "GIF reader and writer with its own LZW codec"}};

}  // namespace

// The result code is the index into texts, so their order must follow the codes' values.
const char* gif_result_text(int32_t result) {
  static const char* const texts[] = {"Ok",           "Bad File",       "Bad Read",       "Unexpected End",
                                      "Bad LZW Code", "Bad First Code", "File Not Found", "Bad Symbol Size"};
  // The range test comes before the indexing: 7 gives "Bad Symbol Size", while 8 or the -1 of
  // gif_blocks gives "Unknown".
  return result >= 0 && result <= 7 ? texts[result] : "Unknown";
}

void gif_register(int32_t* count, tpluginitem** items) { format_table_register<gif_format_table>(count, items); }
