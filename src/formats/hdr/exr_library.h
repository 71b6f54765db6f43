// The OpenEXR library's C interface for RGBA files as the plug-in calls it: the record of its
// eighteen procedures (and the optional error text), filled by load_openexr. Only the reader and
// the writer of this folder use it.
#pragma once
#include <cstddef>
#include <cstdint>

struct timfinputfile;
struct timfoutputfile;
struct timfheader;

// One library pixel: four half floats.
struct timfrgba {
  uint16_t r, g, b, a;
};
static_assert(sizeof(timfrgba) == 8);

struct topenexrprocs {
  timfinputfile* (*open_input_file)(const char* name);
  int (*close_input_file)(timfinputfile* file);
  const timfheader* (*input_header)(const timfinputfile* file);
  void (*header_data_window)(const timfheader* header, int* x_min, int* y_min, int* x_max, int* y_max);
  int (*input_set_frame_buffer)(timfinputfile* file, timfrgba* base, size_t x_stride, size_t y_stride);
  int (*input_read_pixels)(timfinputfile* file, int first_line, int last_line);
  float (*half_to_float)(uint16_t half);
  void (*float_to_half)(float value, uint16_t* half);
  timfheader* (*new_header)();
  void (*header_set_data_window)(timfheader* header, int x_min, int y_min, int x_max, int y_max);
  void (*header_set_display_window)(timfheader* header, int x_min, int y_min, int x_max, int y_max);
  void (*header_set_compression)(timfheader* header, int compression);
  void (*header_set_line_order)(timfheader* header, int line_order);
  timfoutputfile* (*open_output_file)(const char* name, const timfheader* header, int channels);
  int (*close_output_file)(timfoutputfile* file);
  void (*delete_header)(timfheader* header);
  int (*output_set_frame_buffer)(timfoutputfile* file, const timfrgba* base, size_t x_stride, size_t y_stride);
  int (*output_write_pixels)(timfoutputfile* file, int lines);
  // Resolved when the library has it; its absence is no failure.
  const char* (*error_message)();
};

// Filled by load_openexr; complete only while openexr_loaded() is true.
extern topenexrprocs openexr;
