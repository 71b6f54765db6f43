// What the tests need from outside the program (support/ci_requirements.h, no_test_display of
// support/x11_test_session.h): off CI a missing tool or display makes the test skip, on CI
// (CI=true) it fails the test as well.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/ci_requirements.h"
#include "support/kept_globals.h"
#include "support/x11_test_session.h"

namespace {

TEST(CiRequirements, AMissingToolOrDisplaySkipsOffCiAndFailsOnCi) {
  const tkeptenvironment kept({"CI", "GAVRO_TEST_DISPLAY"});
  tkeptenvironment::set("GAVRO_TEST_DISPLAY", nullptr);
  for (const char* value : {static_cast<const char*>(nullptr), "false"}) {
    tkeptenvironment::set("CI", value);
    EXPECT_FALSE(on_ci());
    EXPECT_TRUE(missing_tool("gavro-no-such-program"));
    EXPECT_TRUE(no_test_display());
  }
  EXPECT_FALSE(missing_tool("sh"));

  tkeptenvironment::set("CI", "true");
  EXPECT_TRUE(on_ci());
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(missing_tool("gavro-no-such-program")), "gavro-no-such-program is missing");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(no_test_display()), "the test display");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(missing_requirement(true, "the de_DE.UTF-8 locale")), "locale");
  EXPECT_FALSE(missing_tool("sh"));
  EXPECT_FALSE(missing_requirement(false, "anything"));
  tkeptenvironment::set("GAVRO_TEST_DISPLAY", ":99");
  EXPECT_FALSE(no_test_display());
}

}  // namespace
