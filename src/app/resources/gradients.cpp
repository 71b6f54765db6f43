// The gradients (see gradients.h).
#include "app/resources/gradients.h"

#include <string>

#include "app/config/active_colors.h"
#include "app/config/config.h"
#include "app/config/settings_app.h"
#include "app/resources/library_files.h"
#include "app/ui/splash.h"
#include "image/records/images.h"
#include "os/settings_file_io.h"
#include "os/text_numbers.h"
#include "os/translation.h"

// Builds the gradient table and keeps its colours in step with the active ones. init_gradients
// puts the two built-ins first, appends what read_gradient_file parses from the files, sorts the
// file part, and only then sets the count, clamps the active entry and fills in the colours.
// refresh_gradient_colors can run again alone when an active colour changes, because a stop keeps
// its source and only its RGB is overwritten.
std::vector<tgradientrecord> gradient_table;
int32_t gradient_count = 0;

namespace {

constexpr const char* gradient_files = "*.grd";
constexpr size_t stop_line_with_source = 21;
constexpr int32_t max_position = 100;

// The RGB of both stops is left at 0 because their sources follow the active colours;
// refresh_gradient_colors fills it in. The first stop sits at position 0 with transparency 0, the
// second at 100.
tgradientrecord builtin(std::string_view name, uint8_t second_transparency, uint8_t second_source) {
  tgradientrecord g{};
  g.name = name;
  g.stop_count = 2;
  g.stops[0] = {0, 0, 0, 0, 0, stop_foreground};
  g.stops[1] = {max_position, 0, 0, 0, second_transparency, second_source};
  return g;
}

// The number in columns first..first + 2 (1-based) of the line, kept within 0..limit.
uint8_t column_number(std::string_view line, size_t first, int32_t limit) {
  if (line.size() < first) return 0;
  const int32_t v = text_to_int(line.substr(first - 1, 3));
  // Clamped before the cast: 300 with a limit of 255 gives 255, where the bare cast would wrap to
  // 44.
  return static_cast<uint8_t>(v < 0 ? 0 : (v > limit ? limit : v));
}

}  // namespace

tgradientstop parse_gradient_stop(std::string_view line) {
  tgradientstop stop{};
  stop.position = column_number(line, 1, max_position);
  stop.red = column_number(line, 5, 255);
  stop.green = column_number(line, 9, 255);
  stop.blue = column_number(line, 13, 255);
  stop.transparency = column_number(line, 17, 255);
  // Characters 17 to 19 hold the transparency, 20 separates and 21 is the source; a line of
  // another length keeps the source that stop{} gave it.
  if (line.size() == stop_line_with_source) {
    const char source = line[stop_line_with_source - 1];
    if (source == 'F' || source == 'f') stop.source = stop_foreground;
    else if (source == 'B' || source == 'b') stop.source = stop_background;
  }
  return stop;
}

bool read_gradient_file(std::string_view path, tgradientrecord& gradient) {
  gradient = tgradientrecord{};
  ttextlinereader reader;
  if (!reader.open(path)) return false;
  std::string line;
  if (reader.read_line(line) > 0) gradient.name = line;
  int32_t stops = 0;
  if (reader.read_line(line) > 0) stops = text_to_int(line);
  // The record holds 16 stops; more are not read.
  if (stops > gradient_max_stops) stops = gradient_max_stops;
  // A count larger than the lines present stops when read_line yields no more, so stop_count tells
  // the stops really read; a zero or negative count reads none.
  while (gradient.stop_count < stops && reader.read_line(line) > 0)
    gradient.stops[gradient.stop_count++] = parse_gradient_stop(line);
  return true;
}

void init_gradients() {
  splash_progress(tr("Gradients..."));
  gradient_table.clear();
  gradient_table.push_back(builtin("Foreground, Background", 0, stop_background));
  gradient_table.push_back(builtin("Foreground, Transparent", 255, stop_foreground));
  append_library_files(
      gradient_table, resource_folders[folder_gradients].view(), gradient_files,
      [](const std::string& name, const std::string& path, tgradientrecord& g) {
        if (!read_gradient_file(path, g)) return false;
        // Set after the read, because read_gradient_file resets the whole record.
        g.file_name = name;
        return true;
      },
      gradient_table_limit);
  sort_library_by_name(gradient_table, [](const tgradientrecord& g) { return g.name.view(); }, builtin_gradient_count);
  gradient_count = static_cast<int32_t>(gradient_table.size());
  active_gradient = clamp_active_entry(active_gradient, gradient_count);
  refresh_gradient_colors();
}

void refresh_gradient_colors() {
  tcolorvalue fore, back;
  get_active_color(1, color_model_rgb, 1, fore);
  get_active_color(2, color_model_rgb, 1, back);
  for (tgradientrecord& g : gradient_table)
    for (int32_t i = 0; i < g.stop_count; ++i) {
      tgradientstop& s = g.stops[i];
      const tcolorvalue* c = s.source == stop_foreground ? &fore : (s.source == stop_background ? &back : nullptr);
      // Stops with a colour of their own keep it.
      if (!c) continue;
      s.red = c->bytes[0];
      s.green = c->bytes[1];
      s.blue = c->bytes[2];
    }
}
