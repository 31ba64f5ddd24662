/*
 * Checks where the configuration folder is found: XDG_CONFIG_HOME when it is an absolute path,
 * else ".config" under HOME, else ".config" under the home folder from the password database.
 * ScopedEnvironment sets or clears a variable for one scope and then restores it, so cases run in
 * sequence without leaking into each other.
 */
#include "window_state/config_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace vaskel {
namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnvironment {
 public:
  // name_ keeps only the pointer, so the name must outlive the object; the string literals used
  // here do.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv can be invalidated by the setenv
    // below.
    if (const char* old = getenv(name)) old_ = old;
    // A null value unsets the variable rather than setting it empty.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Restores the saved value, or removes the variable if it was unset before.
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ConfigFolder, FollowsXdgConfigHomeOnlyWhenAbsolute) {
  struct Case {
    const char* xdg;
    const char* expected;
  };
  ScopedEnvironment home("HOME", "/home/tester");
  // Relative and empty values are ignored like an unset one, and the application name is appended
  // to whichever base is chosen.
  for (const Case& c : {Case{"/xdg/config", "/xdg/config/com.tarnick.vaskelstudio"},
                        Case{"relative/config", "/home/tester/.config/com.tarnick.vaskelstudio"},
                        Case{"", "/home/tester/.config/com.tarnick.vaskelstudio"},
                        Case{nullptr, "/home/tester/.config/com.tarnick.vaskelstudio"}}) {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(app_config_folder("com.tarnick.vaskelstudio"), std::filesystem::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(ConfigFolder, ReadsTheEnvironmentAtEveryCall) {
  ScopedEnvironment xdg("XDG_CONFIG_HOME", "/first");
  EXPECT_EQ(user_config_folder(), std::filesystem::path("/first"));
  // Changing the variable directly between calls shows the folder is not cached; the scoped object
  // still restores the variable at the end.
  setenv("XDG_CONFIG_HOME", "/second", 1);
  EXPECT_EQ(user_config_folder(), std::filesystem::path("/second"));
}

TEST(ConfigFolder, WithoutHomeFallsBackToThePasswordDatabase) {
  ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnvironment home("HOME", nullptr);
  // With both variables unset a folder is still found. Only its absoluteness and final name are
  // checked, since the home folder differs between machines.
  const auto folder = user_config_folder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->is_absolute());
  EXPECT_EQ(folder->filename(), ".config");
}

}  // namespace
}  // namespace vaskel
