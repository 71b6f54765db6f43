// Encapsulated PostScript: our files of RGB, CMYK and grey images rendered by Ghostscript at 72 dpi
// to the image's size equal the image (CMYK through a CMYK device); the header lines and the data
// lines that run on across rows.
#include <gtest/gtest.h>

#include "formats/netpbm/netpbm_fixture.h"

namespace {

class EpsFiles : public NetpbmCase {
 protected:
  void SetUp() override {
    NetpbmCase::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("gs")) << "ghostscript is not installed";
  }
  // Ghostscript's picture of the file on a device of the image's size.
  tnetpbmpicture render(const std::string& name, const char* device, int32_t width, int32_t height) {
    return parse_netpbm(shell(std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=") + device + " -r72 -g" +
                                  std::to_string(width) + "x" + std::to_string(height) + " -sOutputFile=- {}",
                              name));
  }
};

// The data lines of a file: those after the colorimage line up to "end".
std::vector<std::string> eps_data_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = text.find("colorimage\r\n", text.find("bind\r\n"));
  if (at == std::string::npos) return lines;
  at += 12;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = text.substr(at, end - at);
    if (line == "end") break;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(EpsFiles, RgbCmykAndGreyImagesRenderBackToTheirPixels) {
  const int32_t width = 19, height = 7;
  struct tcase {
    const char* name;
    int32_t model, components;
    const char* device;
  };
  const tcase cases[] = {{"rgb", color_model_rgb, 3, "ppmraw"},
                         {"cmyk", color_model_cmyk, 4, "pamcmyk32"},
                         // pnmraw writes a grey page as a graymap without the rounding of pgmraw.
                         {"grey", color_model_gray, 1, "pnmraw"}};
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> samples(size_t(width * height * c.components));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 53 % 256);
    const int32_t image = c.model == color_model_rgb
                              ? [&] {
                                  std::vector<uint8_t> rgba;
                                  for (size_t i = 0; i < samples.size(); i += 3)
                                    rgba.insert(rgba.end(), {samples[i], samples[i + 1], samples[i + 2], 255});
                                  return image_of(width, height, rgba);
                                }()
                              : netpbm_image_of(c.model, width, height, samples);
    ASSERT_NE(image, 0);
    const std::string name = std::string(c.name) + ".ps";
    ASSERT_TRUE(write_item(xx_postscript, image, name)) << error();
    const std::string n = std::to_string(c.components);
    const std::string text = read_file_bytes(path(name));
    EXPECT_NE(text.find("%ImageData: 19 7 8 " + n + " 0 1 2 \"false " + n + " colorimage\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nfalse " + n + " colorimage\r\n"), std::string::npos);
    const tnetpbmpicture p = render(name, c.device, width, height);
    ASSERT_EQ(p.width, width) << "Ghostscript rendered nothing";
    EXPECT_EQ(p.samples, std::vector<uint32_t>(samples.begin(), samples.end()));
  }
}

TEST_F(EpsFiles, TheHeaderNamesTheImageAndDataLinesRunOnAcrossRows) {
  std::vector<uint8_t> rgba(12 * 2 * 4, 255);
  const int32_t image = image_of(12, 2, rgba, "Two\trows\x01");
  ASSERT_TRUE(write_item(xx_postscript, image, "wide.ps")) << error();
  const std::string text = read_file_bytes(path("wide.ps"));
  const std::string head =
      "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: Gavro Atelier 1.0 Beta8 for Windows/x86\r\n%%Title: Tworows\r\n"
      "%%CreationDate: Today\r\n%%DocumentData: Clean7Bit\r\n%%Origin: 0 0\r\n%%BoundingBox: 0 0 12 2\r\n"
      "%%LanguageLevel: 1\r\n%%Pages: (atend)\r\n%%EndComments\r\n%%BeginSetup\r\n%%EndSetup\r\n%%Page: 1 1\r\n"
      "gsave\r\n100 dict begin\r\n12.000000 2.000000 scale\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find("\r\n/line 3200 string def\r\n12 2 8\r\n[12 0 0 -2 0 2]\r\n"), std::string::npos);
  const std::string tail = "\r\nend\r\ngrestore\r\nshowpage\r\n%%Trailer\r\n%%Pages: 1\r\n%%EOF\r\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // 24 pixels of 6 digits: lines of 11 pixels (66 characters), the twelfth on the next line with
  // the second row's pixels, and a shorter last line.
  const std::vector<std::string> lines = eps_data_lines(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 66u);
  EXPECT_EQ(lines[1].size(), 66u);
  EXPECT_EQ(lines[2].size(), 12u);
  EXPECT_EQ(lines[0], std::string(66, 'f'));
  // A 2 x 2 picture is one line of 24 characters.
  const int32_t small = image_of(2, 2, std::vector<uint8_t>(16, 0));
  ASSERT_TRUE(write_item(xx_postscript, small, "small.ps")) << error();
  EXPECT_EQ(eps_data_lines(read_file_bytes(path("small.ps"))), std::vector<std::string>{std::string(24, '0')});
}

}  // namespace
