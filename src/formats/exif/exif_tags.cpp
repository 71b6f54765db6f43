// The tag names of the EXIF reader: the main table (main and Exif directories), the GPS table and
// the interoperability table.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "formats/exif/exif_reader.h"

namespace {

// Turns a directory kind and a tag number into the name shown in the EXIF list, and cleans text
// values of control characters. The kind selects one of three constant tables, which is searched
// from front to back for the number. A number without a row still gets a name, made from its hex
// digits, so the caller never has to handle a failed lookup. Nothing here changes after
// compilation, so the functions can be called in any order.
struct ttagname {
  int32_t tag;
  const char* name;
};

// Rows are in ascending tag order for the reader's sake; the search does not depend on it. The
// names of 34665, 34853 and 40965 reach the list only when the directory they point to fails, as
// the reader otherwise lists that directory's entries instead.
constexpr ttagname main_tags[] = {
    {256, "ImageWidth"}, {257, "ImageLength"}, {258, "BitsPerSample"}, {259, "Compression"},
    {262, "PhotometricInterpretation"}, {270, "ImageDescription"}, {271, "Make"}, {272, "Model"},
    {273, "StripOffsets"}, {274, "Orientation"}, {277, "SamplesPerPixel"}, {278, "RowsPerStrip"},
    {279, "StripByteCounts"}, {282, "XResolution"}, {283, "YResolution"}, {284, "PlanarConfiguration"},
    {296, "ResolutionUnit"}, {301, "TransferFunction"}, {305, "Software"}, {306, "DateTime"}, {315, "Artist"},
    {318, "WhitePoint"}, {319, "PrimaryChromaticities"}, {513, "JPEGInterchangeFormat"},
    {514, "JPEGInterchangeFormatLength"}, {529, "YCbCrCoefficients"}, {530, "YCbCrSubSampling"},
    {531, "YCbCrPositioning"}, {532, "ReferenceBlackWhite"}, {33432, "Copyright"}, {33434, "ExposureTime"},
    {33437, "FNumber"}, {34665, "Exif IFD"}, {34850, "ExposureProgram"}, {34852, "SpectralSensitivity"},
    {34853, "GPS Info Pointer"}, {34855, "ISOSpeedRatings"}, {34856, "OECF"}, {36864, "ExifVersion"},
    {36867, "DateTimeOriginal"}, {36868, "DateTimeDigitized"}, {37121, "ComponentsConfiguration"},
    {37122, "CompressedBitsPerPixel"}, {37377, "ShutterSpeedValue"}, {37378, "ApertureValue"},
    {37379, "BrightnessValue"}, {37380, "ExposureBiasValue"}, {37381, "MaxApertureValue"},
    {37382, "SubjectDistance"}, {37383, "MeteringMode"}, {37384, "LightSource"}, {37385, "Flash"},
    {37386, "FocalLength"}, {37500, "MakerNote"}, {37510, "UserComment"}, {37520, "SubSecTime"},
    {37521, "SubSecTimeOriginal"}, {37522, "SubSecTimeDigitized"}, {40960, "FlashPixVersion"},
    {40961, "ColorSpace"}, {40962, "PixelXDimension"}, {40963, "PixelYDimension"},
    {40965, "Interoperability IFD Pointer"}, {41483, "FlashEnergy"}, {41484, "SpatialFrequencyResponse"},
    {41486, "FocalPlaneXResolution"}, {41487, "FocalPlaneYResolution"}, {41488, "FocalPlaneResolutionUnit"},
    {41492, "SubjectLocation"}, {41493, "ExposureIndex"}, {41495, "SensingMethod"}, {41728, "FileSource"},
    {41729, "SceneType"}, {41730, "CFAPattern"}, {41985, "CustomRendered"}, {41986, "ExposureMode"},
    {41987, "WhiteBalance"}, {41988, "DigitalZoomRatio"}, {41989, "FocalLengthIn35mmFilm"},
    {41990, "ScreenCaptureType"}, {41991, "GainControl"}, {41992, "Contrast"}, {41993, "Saturation"},
    {41994, "Sharpness"}, {41995, "DeviceSettingDescription"}, {41996, "SubjectDistanceRange"},
};
// Stops the build when a row is lost or added by accident, so the number has to change together
// with the table. It does not check the tags or names themselves.
static_assert(std::size(main_tags) == 86);

// These numbers overlap those of the interoperability table: tag 1 is GPSLatitudeRef here and
// InteroperabilityIndex there. That is why a tag can be named only together with its directory
// kind.
constexpr ttagname gps_tags[] = {
    {0, "GPSVersionID"}, {1, "GPSLatitudeRef"}, {2, "GPSLatitude"}, {3, "GPSLongitudeRef"}, {4, "GPSLongitude"},
    {5, "GPSAltitudeRef"}, {6, "GPSAltitude"}, {7, "GPSTimeStamp"}, {8, "GPSSatellites"}, {9, "GPSStatus"},
    {10, "GPSMeasureMode"}, {11, "GPSDOP"}, {12, "GPSSpeedRef"}, {13, "GPSSpeed"}, {14, "GPSTrackRef"},
    {15, "GPSTrack"}, {16, "GPSImgDirectionRef"}, {17, "GPSImgDirection"}, {18, "GPSMapDatum"},
    {19, "GPSDestLatitudeRef"}, {20, "GPSDestLatitude"}, {21, "GPSDestLongitudeRef"}, {22, "GPSDestLongitude"},
    {23, "GPSDestBearingRef"}, {24, "GPSDestBearing"}, {25, "GPSDestDistanceRef"}, {26, "GPSDestDistance"},
};

constexpr ttagname interoperability_tags[] = {
    {1, "InteroperabilityIndex"}, {2, "InteroperabilityVersion"}, {4096, "RelatedImageFileFormat"},
    {4097, "RelatedImageWidth"}, {4098, "RelatedImageLength"},
};

// The array is taken by reference so that its length N is deduced and tables of different sizes
// share one search. The result points to a string literal and stays valid for the whole run; null
// means no row has the tag.
template <size_t N>
const char* find_name(const ttagname (&table)[N], int32_t tag) {
  const auto at = std::find_if(std::begin(table), std::end(table), [&](const ttagname& t) { return t.tag == tag; });
  return at == std::end(table) ? nullptr : at->name;
}

}  // namespace

// Kinds 0 and 1 share the main table, so a tag is named alike in both. A kind outside 0 to 3
// searches no table and ends in the hex form, as does tag 256 in a GPS directory: "Unknown 0100".
std::string exif_tag_name(int32_t kind, int32_t tag) {
  const char* name = nullptr;
  if (kind == 0 || kind == 1) name = find_name(main_tags, tag);
  if (kind == 2) name = find_name(gps_tags, tag);
  if (kind == 3) name = find_name(interoperability_tags, tag);
  if (name) return name;
  char hex[8];
  // The mask holds the number to four digits, which fit the buffer with their terminator.
  std::snprintf(hex, sizeof hex, "%04X", unsigned(tag) & 0xFFFF);
  return std::string("Unknown ") + hex;
}

// Also removes the zero bytes that end or pad a text value: the four characters A, b, line feed,
// zero become "Ab".
std::string strip_control_chars(const std::string& text) {
  std::string out;
  // The test needs the unsigned value: where char is signed, bytes from 128 up would compare as
  // negative and accented or UTF-8 text would be lost.
  for (char c : text)
    if (uint8_t(c) >= 32) out.push_back(c);
  return out;
}
