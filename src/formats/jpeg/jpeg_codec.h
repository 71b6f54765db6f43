// What the JPEG reader and writer share: the run's error manager (the codec's message is stored
// through the SDK and the call unwinds to the set-up's setjmp, so no codec call follows an error),
// the data source and destination over a file or the host's memory stream, and the progress
// monitor that bounds the scans of a file.
#pragma once
#include <csetjmp>
#include <cstdio>
#include <string>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "plugins/sdk/plugin_sdk.h"

struct tjpegerror {
  jpeg_error_mgr codec;
  std::jmp_buf jump;
  tpluginapi* api;
  int32_t errors;  // codec errors of this run
  // The codec met a marker where entropy data was due: the data ended before the picture's last
  // block, whose place the codec fills on its own.
  bool data_ended;
};

// The standard routines with the error exit replaced, warnings kept quiet (the end of the data
// noted), trace level 0.
void jpeg_error_setup(tjpegerror& error, tpluginapi* api);

struct tjpegsource {
  jpeg_source_mgr codec;
  tpluginapi* api;
  std::FILE* file;  // nil: the host's memory stream
  JOCTET buffer[65536];
};
void jpeg_source_setup(j_decompress_ptr decoder, tjpegsource& source);

struct tjpegdestination {
  jpeg_destination_mgr codec;
  tpluginapi* api;
  std::FILE* file;  // nil: the host's memory stream
  bool failed;      // a file write failed
  JOCTET buffer[65536];
};
void jpeg_destination_setup(j_compress_ptr encoder, tjpegdestination& destination);

// Stops a decoder that meets more than jpeg_scan_limit scans.
void jpeg_scan_monitor_setup(j_decompress_ptr decoder, jpeg_progress_mgr& monitor);

inline std::string jpeg_path(const tpluginapi* api) { return api->folder.str() + "/" + api->file_name.str(); }
