/*
 * Tests that the version parser accepts only three plain decimal numbers, and that the built
 * application context carries the expected product, window and embedded-page values. It also
 * checks that the context is built on a separate thread named "app-context" with an 8 MiB stack,
 * and that a throwing build ends the process with code 101.
 */
#include "app/app_context.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>

#include "app/context_thread.h"

namespace vaskel {
namespace {

TEST(SemanticVersion, ParsesThreeNumbers) {
  EXPECT_EQ(parse_semantic_version("1.1.2"), (SemanticVersion{1, 1, 2}));
  EXPECT_EQ(parse_semantic_version("0.10.300"), (SemanticVersion{0, 10, 300}));
  // The rejected inputs cover too few or too many parts, a leading zero, a non-digit, an empty
  // part, a sign, a suffix, leading space and a part too large to hold.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1..3", "-1.2.3",
                          "1.2.3-beta", " 1.2.3", "99999999999999999999.0.0"}) {
    EXPECT_THROW(parse_semantic_version(bad), std::invalid_argument) << bad;
  }
}

TEST(AppContext, HoldsTheProgramsFixedValues) {
  AppContext context = build_on_context_thread(build_app_context);
  EXPECT_EQ(context.product.display_name, "Vaskel Creator Studio");
  EXPECT_EQ(context.product.version, (SemanticVersion{1, 1, 2}));
  EXPECT_EQ(context.product.package_name, "vaskel-creator-studio");
  EXPECT_EQ(context.product.description, "");
  // The RGBA buffer holds four bytes per pixel, so this size is 262,144 pixels.
  EXPECT_EQ(context.icon.rgba.size(), 1'048'576u);
  EXPECT_EQ(context.config.identifier, "com.tarnick.vaskelstudio");
  ASSERT_EQ(context.config.windows.size(), 1u);
  const WindowSpec& main = context.config.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.width, 900);
  EXPECT_EQ(main.height, 600);
  EXPECT_EQ(main.min_width, 720);
  EXPECT_EQ(main.min_height, 480);
  EXPECT_FALSE(main.decorations);
  EXPECT_FALSE(main.drag_drop_enabled);
  EXPECT_FALSE(main.devtools);
  // The embedded page: the index document first, and every asset it names is there.
  ASSERT_FALSE(context.assets.entries().empty());
  EXPECT_EQ(context.assets.entries().front().key, "/index.html");
  auto index = context.assets.get("/index.html");
  ASSERT_TRUE(index.has_value());
  std::string html(index->begin(), index->end());
  EXPECT_NE(html.find("<title>Vaskel Creator Studio</title>"), std::string::npos);
  std::size_t named = 0;
  // Each "/assets/" found is taken up to the next double quote as a key, and searching again from
  // at + 1 moves past the match just used.
  for (std::size_t at = html.find("/assets/"); at != std::string::npos;
       at = html.find("/assets/", at + 1)) {
    std::string key = html.substr(at, html.find('"', at) - at);
    EXPECT_TRUE(context.assets.get(key).has_value()) << key;
    ++named;
  }
  EXPECT_EQ(named, 2u);  // the page script and the stylesheet
}

TEST(ContextThreadDeathTest, AFailingBuildEndsTheProcessWith101) {
  // The "threadsafe" style runs the death test in a freshly started copy of the test binary. The
  // expected output is the thrown message followed, possibly on later lines, by the build-failure
  // line.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_on_context_thread([]() -> AppContext {
                throw std::runtime_error("the icon is missing");
              }),
              testing::ExitedWithCode(101),
              "the icon is missing(.|\n)*application context failed during creation");
}

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  char name[16] = {};
  pthread_t caller = pthread_self();
  bool other_thread = false;
  AppContext context = build_on_context_thread([&] {
    pthread_attr_t attributes;
    // Reading the running thread's own attributes measures the stack it was actually given, and
    // the 16-byte name buffer fits the longest thread name plus its terminator.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name, sizeof(name));
    other_thread = !pthread_equal(caller, pthread_self());
    return build_app_context();
  });
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(stack_size, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "app-context");
  EXPECT_EQ(context.product.package_name, "vaskel-creator-studio");
}

}  // namespace
}  // namespace vaskel
