// A real plug-in library (built by the build against the SDK header alone) run through the host:
// loaded from a "Plugins" folder by absolute path, called in each operation, and refused once it
// lies outside the plug-in folders or is cut short.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "plugins/host/host_fixture.h"
#include "support/tempdir.h"

namespace {

class LibraryTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    setenv("XDG_CONFIG_HOME", home.path.c_str(), 1);
    plugins = home.path + "/Gavro Atelier/Plugins";
    ASSERT_EQ(system(("mkdir -p '" + plugins + "' '" + home.path + "/elsewhere'").c_str()), 0);
    library = plugins + "/sample.so";
    write_file_bytes(library, read_file_bytes(GAVRO_SAMPLE_PLUGIN));
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    HostTest::TearDown();
  }
  bool run(const std::string& name, int32_t operation) {
    reset_plugin_api();
    plugin_api.operation = operation;
    plugin_api.folder = home.path;
    plugin_api.file_name = "out.glt";
    plugin_subfunction = 1;
    return runplugin(name);
  }

  ttempdir home;
  std::string plugins, library;
};

TEST_F(LibraryTest, ALibraryInTheUsersPluginFolderRuns) {
  ASSERT_TRUE(run(library, pcmd_options));
  ASSERT_EQ(plugin_api.option_count, 1);
  EXPECT_EQ(plugin_api.options[0].name, "Level");
  EXPECT_EQ(plugin_api.options[0].values[0], 3);

  ASSERT_TRUE(run(library, pcmd_about));
  ASSERT_EQ(deferred_message_count, 1);
  EXPECT_NE(deferred_messages[1].text.find("Library test"), std::string::npos);

  reset_plugin_api();
  insert_slider(&plugin_api, "Level", 7, 0, 9);
  const int32_t count = plugin_api.option_count;
  toptionitem* const options = plugin_api.options;
  plugin_api.option_count = 0;
  plugin_api.options = nullptr;
  reset_plugin_api();
  plugin_api.option_count = count;
  plugin_api.options = options;
  plugin_api.operation = pcmd_write;
  plugin_api.folder = home.path;
  plugin_api.file_name = "out.glt";
  EXPECT_TRUE(runplugin(library));
  EXPECT_EQ(read_file_bytes(home.file("out.glt")), "written by the library at level 7");
}

TEST_F(LibraryTest, TheLibraryIsRefusedOutsideThePluginFolders) {
  const std::string outside = home.path + "/elsewhere/sample.so";
  write_file_bytes(outside, read_file_bytes(GAVRO_SAMPLE_PLUGIN));
  ASSERT_EQ(symlink(outside.c_str(), (plugins + "/linked.so").c_str()), 0);
  ASSERT_EQ(chdir(home.path.c_str()), 0);
  for (const std::string& name : {outside, plugins + "/linked.so", std::string("Gavro Atelier/Plugins/sample.so")}) {
    SCOPED_TRACE(name);
    clear_message_queue();
    EXPECT_FALSE(run(name, pcmd_options));
    EXPECT_EQ(plugin_api.option_count, 0) << "nothing ran";
    ASSERT_EQ(deferred_message_count, 1);
    EXPECT_EQ(deferred_messages[1].text.rfind(name + ": ", 0), 0u) << deferred_messages[1].text;
  }
}

// A copy cut short (its first 1500 bytes) is refused with its path and the reason, and the call
// tells the user once; the loader never maps it (it would end the program with SIGBUS).
TEST_F(LibraryTest, ALibraryCutShortIsRefusedWithItsPathAndTheReason) {
  const std::string cut = plugins + "/cut.so";
  write_file_bytes(cut, read_file_bytes(GAVRO_SAMPLE_PLUGIN).substr(0, 1500));
  clear_message_queue();
  EXPECT_FALSE(run(cut, pcmd_options));
  EXPECT_EQ(plugin_api.option_count, 0) << "nothing ran";
  EXPECT_EQ(plugin_api.ok, 0);
  ASSERT_EQ(deferred_message_count, 1);
  EXPECT_EQ(deferred_messages[1].text, cut + ": the file is cut short (a loadable segment lies past its end)");
  EXPECT_TRUE(plugin_failure_told());
  // The whole library still runs after it.
  EXPECT_TRUE(run(library, pcmd_options));
  EXPECT_FALSE(plugin_failure_told());
}

}  // namespace
