// The process environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os/environment.h"

// Sets variables through set_environment_variable and reads them back with getenv, so what counts
// is the process environment itself.
TEST(Environment, ExistingNameIsReplacedEvenWithoutOverwrite) {
  ASSERT_TRUE(set_environment_variable("GAVRO_TEST_VAR", "first", 0));
  EXPECT_STREQ(std::getenv("GAVRO_TEST_VAR"), "first");
  ASSERT_TRUE(set_environment_variable("GAVRO_TEST_VAR", "second", 0));
  EXPECT_STREQ(std::getenv("GAVRO_TEST_VAR"), "second");
}

TEST(Environment, CallerBuffersMayGoAway) {
  {
    std::string name = "SDL_VIDEO_CENTERED", value = "1";
    ASSERT_TRUE(set_environment_variable(name.c_str(), value.c_str(), 1));
    // Changed after the call, and then both strings go out of scope: the environment has to keep
    // its own copy.
    value[0] = '0';
  }
  EXPECT_STREQ(std::getenv("SDL_VIDEO_CENTERED"), "1");
  ASSERT_TRUE(set_environment_variable("SDL_VIDEO_CENTERED", "", 1));
  EXPECT_STREQ(std::getenv("SDL_VIDEO_CENTERED"), "");
}

TEST(Environment, BadNamesAreRefused) {
  EXPECT_FALSE(set_environment_variable("", "x", 1));
  // Environment entries have the form name=value, so a name holding '=' would be split in the
  // wrong place.
  EXPECT_FALSE(set_environment_variable("A=B", "x", 1));
  EXPECT_FALSE(set_environment_variable(nullptr, "x", 1));
  EXPECT_FALSE(set_environment_variable("A", nullptr, 1));
}
