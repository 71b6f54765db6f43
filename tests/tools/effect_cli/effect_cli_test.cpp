// effect_cli, the team's runner of one effect on a picture file from outside the program: it
// reaches every effect the program files and runs each, picks a radio button by its label, and
// writes out the layer an effect adds.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effects/runner/effects_setup.h"
#include "plugins/host/plugin_registry.h"
#include "plugins/host/plugin_tables.h"
#include "support/png_fixture.h"
#include "support/tempdir.h"

namespace {

struct tcliresult {
  std::string out;
  int status = -1;
};

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Runs effect_cli with the arguments; its standard output (with its standard error when asked,
// else that passes through to the test's log), its exit status.
tcliresult run_cli(const std::vector<std::string>& args, bool with_errors = false) {
  std::string command = quoted(GAVRO_EFFECT_CLI);
  for (const std::string& a : args) command += " " + quoted(a);
  if (with_errors) command += " 2>&1";
  tcliresult r;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<uint8_t> read_rgba(const std::string& path, uint32_t& width, uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  return pixels;
}

class EffectCli : public ::testing::Test {
 protected:
  ttempdir dir;
  std::string input;
  std::vector<uint8_t> rgba;
  static constexpr uint32_t width = 24, height = 16;

  void SetUp() override {
    for (uint32_t i = 0; i < width * height; ++i)
      rgba.insert(rgba.end(), {uint8_t(i * 37), uint8_t(i * 11 + 5), uint8_t(255 - i * 3), 255});
    input = dir.file("in.png");
    write_file_bytes(input, make_png_rgba(width, height, rgba));
  }

  // The picture effect_cli wrote for the effect with the settings; empty when it failed.
  std::vector<uint8_t> run(const std::string& effect, const std::vector<std::string>& settings = {}) {
    const std::string output = dir.file("out.png");
    std::remove(output.c_str());
    std::vector<std::string> args{input, output, effect};
    args.insert(args.end(), settings.begin(), settings.end());
    const tcliresult r = run_cli(args);
    EXPECT_EQ(r.status, 0) << effect;
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> out = read_rgba(output, w, h);
    EXPECT_EQ(w, width) << effect;
    EXPECT_EQ(h, height) << effect;
    return out;
  }
};

TEST_F(EffectCli, ListsAndRunsEveryEffectTheProgramFiles) {
  const tcliresult listed = run_cli({"--list"});
  ASSERT_EQ(listed.status, 0);
  std::vector<std::string> names;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) names.push_back(line);

  // The program's own table, filed as its start-up files it.
  effects_setup();
  plugin_effect_count = 0;
  for (auto member : builtin_plugin_order) add_static(builtin_plugins.*member);
  std::vector<std::string> filed;
  for (int32_t i = 1; i <= plugin_effect_count; ++i) filed.push_back(plugin_effects[i]->name.str());
  EXPECT_EQ(names, filed);
  EXPECT_EQ(names.size(), 94u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name twice";

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Depth of field reads its depth map from a layer mask, which a picture file does not bring:
    // the effect's own refusal shows it was reached.
    if (name == "Depth of field") {
      const tcliresult refused = run_cli({input, dir.file("out.png"), name}, true);
      EXPECT_EQ(refused.status, 1);
      EXPECT_NE(refused.out.find("depth map"), std::string::npos) << refused.out;
      continue;
    }
    EXPECT_FALSE(run(name).empty());
  }
}

TEST_F(EffectCli, ARadioLabelPicksItsButtonOfTheGroup) {
  const std::vector<uint8_t> plain = run("Sharpen");
  const std::vector<uint8_t> low = run("Sharpen", {"Sharpen (low)=1"});
  const std::vector<uint8_t> medium = run("Sharpen", {"Sharpen (medium)=1"});
  const std::vector<uint8_t> high = run("Sharpen", {"Sharpen (high)=1"});
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(low, plain) << "low is the first button, picked at the start";
  EXPECT_NE(medium, low);
  EXPECT_NE(high, medium);
  EXPECT_NE(high, low);
  // 0 picks nothing: the group keeps its selection.
  EXPECT_EQ(run("Sharpen", {"Sharpen (medium)=1", "Sharpen (high)=0"}), medium);
}

TEST_F(EffectCli, AnEffectThatAddsALayerWritesThatLayer) {
  // Over one frame, each pixel's most frequent colour is its own, kept to five bits a channel.
  std::vector<uint8_t> expected = rgba;
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = i % 4 == 3 ? 255 : uint8_t(expected[i] & 0xF8);
  EXPECT_EQ(run("Reconstruct background"), expected);
}

}  // namespace
