// What the tests of the small format plug-ins share: a fixture that drives any of the eight
// plug-ins, files made at test run time by python3 scripts and the netpbm tools, and pictures read
// back by ImageMagick and netpbm.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/palette_formats_fixture.h"
#include "formats/small/small_format.h"

class SmallCase : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(have_tool("python3")) << "python3 is not installed";
  }
  // Switches the fixture to the plug-in.
  void plugin(tplugin_registerproc registration) { use_item(registration, 1); }
  int32_t read_with(tplugin_registerproc registration, const std::string& name) {
    plugin(registration);
    return read(name);
  }
  // Runs a shell command whose "{}" stands for the file name in the test folder; its output.
  std::string shell(std::string command, const std::string& name = "") {
    if (!name.empty())
      for (size_t at; (at = command.find("{}")) != std::string::npos;) command.replace(at, 2, quoted(path(name)));
    return run_command(command + " 2>/dev/null").out;
  }
  // Runs the python3 script with the file's full path as sys.argv[1]; the file's bytes.
  std::string python(const std::string& script, const std::string& name) {
    run_command("python3 - " + quoted(path(name)) + " <<'GAVRO_PY'\nimport sys, struct\nout = open(sys.argv[1], 'wb')\n" +
                script + "\nout.close()\nGAVRO_PY\n");
    return read_file_bytes(path(name));
  }
  // The file's bytes, written by the plug-in from the image.
  std::string written(tplugin_registerproc registration, int32_t image, const std::string& name) {
    plugin(registration);
    EXPECT_TRUE(write(image, name)) << error();
    return read_file_bytes(path(name));
  }
};

// An 8-bit RGB animation of frames layers of width x height, each filled with its own R, G, B, A.
int32_t small_animation(int32_t width, int32_t height, const std::vector<std::vector<uint8_t>>& frames);
