// What the tests need from outside the program (support/ci_requirements.h, no_test_display of
// support/x11_test_session.h): off CI a missing tool or display makes the test skip, on CI
// (CI=true) it fails the test as well.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/ci_requirements.h"
#include "support/x11_test_session.h"

namespace {

// An environment variable set for the test and put back afterwards.
class tkeptvariable {
 public:
  explicit tkeptvariable(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~tkeptvariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  void set(const char* value) { value ? setenv(name_, value, 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CiRequirements, AMissingToolOrDisplaySkipsOffCiAndFailsOnCi) {
  tkeptvariable ci("CI"), display("GAVRO_TEST_DISPLAY");
  display.set(nullptr);
  for (const char* value : {static_cast<const char*>(nullptr), "false"}) {
    ci.set(value);
    EXPECT_FALSE(on_ci());
    EXPECT_TRUE(missing_tool("gavro-no-such-program"));
    EXPECT_TRUE(no_test_display());
  }
  EXPECT_FALSE(missing_tool("sh"));

  ci.set("true");
  EXPECT_TRUE(on_ci());
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(missing_tool("gavro-no-such-program")), "gavro-no-such-program is missing");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(no_test_display()), "the test display");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(missing_requirement(true, "the de_DE.UTF-8 locale")), "locale");
  EXPECT_FALSE(missing_tool("sh"));
  EXPECT_FALSE(missing_requirement(false, "anything"));
  display.set(":99");
  EXPECT_FALSE(no_test_display());
}

}  // namespace
