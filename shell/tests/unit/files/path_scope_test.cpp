/*
 * Tests which paths may be written under a PathScope of picked folders and files, optionally
 * narrowed or widened by a RequestScope built from scope sets. Picks become escaped glob patterns,
 * and check_write_path judges a path against them and the forbidden patterns. It follows links to
 * their targets and returns the destination the write should go to. The cases run against real
 * folders in a fresh temp folder, since the check looks at what is on disk.
 */
#include "files/path_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "files/path_check.h"
#include "temp_folder.h"

namespace vaskel {
namespace {

using testing::TempFolder;

// Each test gets a fresh temp folder and an empty scope; writable reduces a check to its verdict,
// using an empty request scope unless one is given.
class PathScopeTest : public ::testing::Test {
 protected:
  bool writable(const std::string& path, const RequestScope& request = {}) const {
    return check_write_path(path, request, scope).allowed;
  }

  TempFolder temp;
  PathScope scope;
};

TEST_F(PathScopeTest, StartsEmptyAndAllowsNothing) {
  temp.make_folder("Out");
  EXPECT_TRUE(scope.allowed_patterns().empty());
  EXPECT_FALSE(writable(temp.path("Out/a.png")));
}

// A non-recursive pick covers the folder and the names directly in it, existing or not, after ./
// and // are collapsed. A subfolder, a missing folder, a hidden name and a sibling that merely
// starts with the same name are all outside.
TEST_F(PathScopeTest, PickedFolderAllowsItselfAndItsDirectChildrenOnly) {
  const std::string out = temp.make_folder("Out");
  temp.make_folder("Out/sub");
  temp.make_folder("Other");
  temp.make_file("Out/existing.png", "old");
  scope.allow_folder(out, false);

  EXPECT_TRUE(writable(out));
  EXPECT_TRUE(writable(out + "/a-vaskel.png"));
  EXPECT_TRUE(writable(out + "/existing.png"));
  EXPECT_TRUE(writable(out + "/./a.png"));
  EXPECT_TRUE(writable(out + "//a.png"));
  EXPECT_FALSE(writable(out + "/sub/a.png"));
  EXPECT_FALSE(writable(out + "/missing/a.png"));
  EXPECT_FALSE(writable(temp.path("Other/a.png")));
  EXPECT_FALSE(writable(temp.path("a.png")));
  EXPECT_FALSE(writable(out + "/.hidden"));
  EXPECT_FALSE(writable(out + "-sibling/a.png"));
}

// Picking the same folder twice, once with a trailing /./, leaves just two patterns, with the glob
// characters backslash-escaped. Out 1 ab checks that escaping: read unescaped, the pattern would
// match it, with [1] taking 1, the star taking a and the question mark taking b.
TEST_F(PathScopeTest, PatternsAreEscapedNormalisedAndNeverDuplicated) {
  const std::string odd = temp.make_folder("Out [1] *?");
  scope.allow_folder(odd + "/./", false);
  scope.allow_folder(odd, false);
  const std::string escaped = temp.root() + "/Out \\[1\\] \\*\\?";
  EXPECT_EQ(scope.allowed_patterns(), (std::vector<std::string>{escaped, escaped + "/*"}));
  EXPECT_TRUE(writable(odd + "/a.png"));
  temp.make_folder("Out 1 ab");
  EXPECT_FALSE(writable(temp.path("Out 1 ab/a.png")));
}

// Only Out exists here, so no other folder with the same letters competes with the picked one.
TEST_F(PathScopeTest, LettersDifferingOnlyInCasePassTheCheck) {
  scope.allow_folder(temp.make_folder("Out"), false);
  EXPECT_TRUE(writable(temp.path("OUT/A-VASKEL.PNG")));
  EXPECT_TRUE(writable(temp.path("out/a-vaskel.png")));
}

// The patterns ignore ASCII case, but a folder whose name differs from the picked one only in
// case is another folder on a case-sensitive disk: only the picked folder itself is writable,
// whatever the case of the names inside it.
TEST_F(PathScopeTest, OnlyThePickedFolderOnDiskIsWritableWhateverTheCase) {
  struct Case {
    std::string picked;
    std::string written;
    bool allowed;
  };
  const Case cases[] = {
      {"Out", "Out/x.png", true},
      {"Out", "Out/X.PNG", true},
      {"Out", "out/x.png", false},
      {"Out", "OUT/x.png", false},
      {"out", "Out/x.png", false},
      {"Ärger", "Ärger/x.png", true},
      {"Ärger", "ärger/x.png", false},
      {"ärger", "Ärger/x.png", false},
      {"Out", "Out", true},
      {"Out", "out", false},
  };
  // All five folders exist before any check, so every differently cased name is a real, separate
  // folder on disk.
  for (const char* folder : {"Out", "out", "OUT", "Ärger", "ärger"}) temp.make_folder(folder);
  for (const auto& c : cases) {
    // A fresh scope per case keeps earlier picks from allowing later writes.
    PathScope picked;
    picked.allow_folder(temp.path(c.picked), false);
    EXPECT_EQ(check_write_path(temp.path(c.written), {}, picked).allowed, c.allowed)
        << c.picked << " picked, " << c.written << " written";
  }
}

// After the picked folder is renamed and a new folder takes its name, the path text still matches
// the patterns, yet the write is refused, so the check goes by the folder itself and not by its
// name.
TEST_F(PathScopeTest, AFolderThatTookThePickedOnesNameIsNotIt) {
  const std::string out = temp.make_folder("Out");
  scope.allow_folder(out, false);
  std::filesystem::rename(out, temp.path("Moved"));
  temp.make_folder("Out");
  EXPECT_FALSE(writable(out + "/x.png"));
}

// A picked file allows that one name in that one folder. The name gets no case folding, and no
// other file beside it is allowed.
TEST_F(PathScopeTest, APickedFileIsThatNameInThatFolder) {
  temp.make_folder("Out");
  temp.make_folder("out");
  const std::string file = temp.make_file("Out/chosen.png", "x");
  scope.allow_file(file);
  EXPECT_TRUE(writable(file));
  EXPECT_FALSE(writable(temp.path("out/chosen.png")));
  EXPECT_FALSE(writable(temp.path("Out/CHOSEN.png")));
  EXPECT_FALSE(writable(temp.path("Out/other.png")));
}

// Picking First again adds nothing, so two folders with two patterns each give 4.
TEST_F(PathScopeTest, EveryPickedFolderStaysWritable) {
  const std::string first = temp.make_folder("First");
  const std::string second = temp.make_folder("Second");
  scope.allow_folder(first, false);
  scope.allow_folder(second, false);
  scope.allow_folder(first, false);
  EXPECT_TRUE(writable(first + "/a.png"));
  EXPECT_TRUE(writable(second + "/a.png"));
  EXPECT_EQ(scope.allowed_patterns().size(), 4u);
}

// A recursive pick reaches any depth below the folder but not into hidden folders such as .git,
// nor up to the folder's parent.
TEST_F(PathScopeTest, RecursivePickAllowsEveryVisibleDepth) {
  const std::string out = temp.make_folder("Out");
  temp.make_folder("Out/a/b");
  temp.make_folder("Out/.git");
  scope.allow_folder(out, true);
  EXPECT_TRUE(writable(out + "/x.png"));
  EXPECT_TRUE(writable(out + "/a/b/x.png"));
  EXPECT_FALSE(writable(out + "/.git/config"));
  EXPECT_FALSE(writable(temp.path("x.png")));
}

// Picking through a link adds patterns for both the link and its target, two each, so 4 in all.
TEST_F(PathScopeTest, FolderPickedThroughALinkAllowsBothForms) {
  const std::string real = temp.make_folder("Real");
  const std::string link = temp.path("Link");
  std::filesystem::create_directory_symlink(real, link);
  scope.allow_folder(link, false);
  EXPECT_EQ(scope.allowed_patterns().size(), 4u);
  EXPECT_TRUE(writable(link + "/a.png"));
  EXPECT_TRUE(writable(real + "/a.png"));
}

// Links are judged by where they lead. Absolute or relative links leading outside the folder are
// refused, as are a dangling link whose target would be outside and a chain through it. Links
// resolving inside are allowed, even to a name not yet created.
TEST_F(PathScopeTest, ALinkIsJudgedByItsTarget) {
  const std::string out = temp.make_folder("Out");
  const std::string outside = temp.make_file("outside.png", "keep");
  temp.make_file("Out/inside.png", "x");
  std::filesystem::create_symlink(outside, out + "/to-outside.png");
  std::filesystem::create_symlink(temp.path("missing-outside.png"), out + "/dangling.png");
  std::filesystem::create_symlink("inside.png", out + "/relative-inside.png");
  std::filesystem::create_symlink("../outside.png", out + "/relative-outside.png");
  std::filesystem::create_symlink(out + "/dangling.png", out + "/chain.png");
  std::filesystem::create_symlink("new-inside.png", out + "/to-new-inside.png");
  scope.allow_folder(out, false);

  EXPECT_FALSE(writable(out + "/to-outside.png"));
  EXPECT_FALSE(writable(out + "/dangling.png"));
  EXPECT_FALSE(writable(out + "/relative-outside.png"));
  EXPECT_FALSE(writable(out + "/chain.png"));
  EXPECT_TRUE(writable(out + "/relative-inside.png"));
  EXPECT_TRUE(writable(out + "/to-new-inside.png"));

  // The write goes to what the check judged: the link's target, never the link.
  const std::string real_out = std::filesystem::canonical(out);
  // Destinations are expected under the canonical form of the folder, so links anywhere in its
  // path are resolved as well; relative-inside.png, for example, lands on inside.png there.
  EXPECT_EQ(check_write_path(out + "/relative-inside.png", {}, scope).destination,
            real_out + "/inside.png");
  EXPECT_EQ(check_write_path(out + "/to-new-inside.png", {}, scope).destination,
            real_out + "/new-inside.png");
  EXPECT_EQ(check_write_path(out + "/new.png", {}, scope).destination, real_out + "/new.png");
}

// A link to another folder inside a recursively picked one does not carry the scope over to its
// target.
TEST_F(PathScopeTest, ALinkedFolderInsideARecursiveScopeDoesNotLeadOut) {
  const std::string out = temp.make_folder("Out");
  const std::string elsewhere = temp.make_folder("Elsewhere");
  std::filesystem::create_directory_symlink(elsewhere, out + "/escape");
  scope.allow_folder(out, true);
  EXPECT_FALSE(writable(out + "/escape/new.png"));
}

// Forbidden patterns beat allowed ones, whether they come from the scope itself or from the
// request.
TEST_F(PathScopeTest, ForbiddenPatternsWinOverAllowedOnes) {
  const std::string out = temp.make_folder("Out");
  scope.allow_folder(out, false);
  scope.forbid_pattern(out + "/secret*");
  EXPECT_FALSE(writable(out + "/secret.png"));
  EXPECT_TRUE(writable(out + "/public.png"));

  const RequestScope denying{.allowed = {}, .forbidden = {out + "/private-*"}};
  EXPECT_FALSE(writable(out + "/private-1.png", denying));
  EXPECT_TRUE(writable(out + "/public.png", denying));
}

TEST_F(PathScopeTest, TheRequestScopeAloneCanAllow) {
  const std::string out = temp.make_folder("Out");
  ScopeSet global;
  global.allow.push_back({{"path", out + "/**"}});
  global.deny.push_back({{"url", "https://*"}});
  ScopeSet command;
  command.deny.push_back({{"path", out + "/no/**"}});
  temp.make_folder("Out/no");
  temp.make_folder("Out/yes");
  const RequestScope request = RequestScope::from(global, command);
  EXPECT_EQ(request.allowed, std::vector<std::string>{out + "/**"});
  EXPECT_EQ(request.forbidden, std::vector<std::string>{out + "/no/**"});
  EXPECT_TRUE(writable(out + "/yes/a.png", request));
  EXPECT_FALSE(writable(out + "/no/a.png", request));
}

// Three threads pick 40 folders each, alternating recursive and not, while a fourth thread keeps
// checking. Afterwards every pick must be in force. The names are all distinct, so 2 × 3 × 40 =
// 240 patterns means none was lost.
TEST_F(PathScopeTest, PicksAndChecksMayRunOnSeveralThreadsAtOnce) {
  constexpr int kPickers = 3;
  constexpr int kFoldersEach = 40;
  std::vector<std::thread> threads;
  for (int picker = 0; picker < kPickers; ++picker)
    threads.emplace_back([&, picker] {
      for (int i = 0; i < kFoldersEach; ++i)
        scope.allow_folder(temp.path("p" + std::to_string(picker) + "-" + std::to_string(i)),
                           i % 2 == 0);
    });
  threads.emplace_back([&] {
    for (int i = 0; i < 200; ++i) writable(temp.path("p0-0/a.png"));
  });
  for (auto& thread : threads) thread.join();
  for (int picker = 0; picker < kPickers; ++picker)
    for (int i = 0; i < kFoldersEach; ++i)
      EXPECT_TRUE(
          writable(temp.path("p" + std::to_string(picker) + "-" + std::to_string(i) + "/a.png")));
  EXPECT_EQ(scope.allowed_patterns().size(), 2u * kPickers * kFoldersEach);
}

// Even though the text before the NUL byte lies in the picked folder, the whole path must be
// refused.
TEST_F(PathScopeTest, APathWithANulByteIsNeverWritable) {
  scope.allow_folder(temp.make_folder("Out"), false);
  EXPECT_FALSE(writable(temp.path("Out/a.png") + std::string(1, '\0') + "x"));
}

}  // namespace
}  // namespace vaskel
