/*
 * Exercises write_file end to end in a real temporary folder whose Out subfolder is the only
 * allowed scope. It also tests the lower steps check_write_path, open_output and
 * temporary_name_for directly. Each request is built through a Write, which makes a
 * WriteFileRequest borrowing a ByteSource over its body, and failures are compared by their
 * FileCommandError text. The tests pin down what a write leaves on disk: permission bits, exact
 * bytes, refusals that change nothing, and replacement through a hidden temporary name so a failed
 * or stopped write leaves the old content or no file. Custom ByteSources deliver the body in
 * pieces, fail part-way, or run code between reads.
 */
#include "files/write_file.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstring>
#include <filesystem>
#include <random>
#include <stop_token>

#include "files/byte_source.h"
#include "files/file_command_error.h"
#include "files/file_replacement.h"
#include "files/folder_identity.h"
#include "files/output_file.h"
#include "files/path_check.h"
#include "temp_folder.h"

namespace vaskel {
namespace {

using testing::read_file;
using testing::TempFolder;

// The `path` field as the page sends it: the path as one percent-encoded URI component.
std::string encoded(const std::string& path) {
  // Passing nullptr for allowed reserved characters escapes '/' too, so "/a b" becomes "%2Fa%20b".
  // g_autofree releases the buffer after it is copied into the returned string.
  g_autofree char* escaped = g_uri_escape_string(path.c_str(), nullptr, FALSE);
  return escaped;
}

// A write request together with the body bytes it borrows.
struct Write {
  std::optional<std::string> path_field;
  // The literal text "undefined" is the default, and parse_write_options maps it to the default
  // options.
  std::optional<std::string> options_field = "undefined";
  std::string content_type = "application/octet-stream";
  std::string content;

  // The request only refers to body, so body must outlive it. Both scopes are empty and stop keeps
  // its default value.
  WriteFileRequest request(ByteSource& body) const {
    return {.path_field = path_field,
            .options_field = options_field,
            .content_type = content_type,
            .body = body,
            .global_scope = {},
            .command_scope = std::nullopt};
  }
  // Views content without copying, so it is valid only while this Write lives unchanged.
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
  }
};

Write raw_write(const std::string& path, const std::string& content) {
  return {.path_field = encoded(path), .content = content};
}

// The MemoryByteSource lives for the whole write_file call, keeping the borrowed bytes valid.
void write(const Write& call, const PathScope& scope) {
  MemoryByteSource body(call.bytes());
  write_file(call.request(body), scope);
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The names in `folder`, hidden ones included, sorted.
std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Only FileCommandError is caught; any other exception escapes and fails the test. A write that
// succeeds yields the marker "(no failure)".
std::string failure_of(const Write& call, const PathScope& scope) {
  try {
    write(call, scope);
  } catch (const FileCommandError& error) {
    return error.what();
  }
  return "(no failure)";
}

// Each test starts with an empty Out folder allowed in scope. Anything outside Out, such as temp's
// root, is therefore outside the scope.
class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = temp.make_folder("Out");
    scope.allow_folder(out, false);
  }

  TempFolder temp;
  PathScope scope;
  std::string out;
};

// For a mask of 027, a new file must end up 0666 & ~027 = 0640. The previous mask is restored
// right after the write, before any assertion can stop the test.
TEST_F(WriteFileTest, NewFileGetsReadWriteBitsLessTheCreationMask) {
  for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    const std::string path = out + "/mask-" + std::to_string(mask) + ".png";
    const mode_t previous = umask(mask);
    write(raw_write(path, "png"), scope);
    umask(previous);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << path;
  }
}

TEST_F(WriteFileTest, BytesWrittenEqualTheBytesSent) {
  // 3 MiB plus 17 bytes of seeded random data, so the size is no multiple of a power-of-two buffer
  // and all byte values occur.
  std::string content(3 * 1024 * 1024 + 17, '\0');
  std::mt19937 random(7);
  for (auto& c : content) c = static_cast<char>(random());
  const std::string path = out + "/a-vaskel.png";
  write(raw_write(path, content), scope);
  EXPECT_EQ(read_file(path), content);
}

// Shorter content, then empty content, over a 4096-byte file must truncate rather than overwrite
// only the leading bytes.
TEST_F(WriteFileTest, ReplacingALongerFileLeavesNoStaleBytes) {
  const std::string path = temp.make_file("Out/a-vaskel.png", std::string(4096, 'x'));
  write(raw_write(path, "short"), scope);
  EXPECT_EQ(read_file(path), "short");
  write(raw_write(path, ""), scope);
  EXPECT_EQ(read_file(path), "");
}

TEST_F(WriteFileTest, JsonArrayBodiesWriteOneBytePerNumber) {
  Write request = raw_write(out + "/array.bin", "[0, 80, 78, 71, 255]");
  request.content_type = "application/json";
  write(request, scope);
  // The numbers 0, 80, 78, 71, 255 become the bytes NUL, 'P', 'N', 'G', 0xFF. The explicit length
  // keeps the leading NUL in the expected string.
  EXPECT_EQ(read_file(out + "/array.bin"), std::string("\0PNG\xFF", 5));
}

TEST_F(WriteFileTest, FileUrlsWriteTheirLocalPath) {
  // An empty host and "localhost" are accepted. In the second call, encoded turns "%20" into
  // "%2520", which the field decoding and then the URL decoding bring back to a space.
  write(raw_write("file://" + out + "/from-url.png", "1"), scope);
  write(raw_write("file://localhost" + out + "/from%20localhost.png", "2"), scope);
  EXPECT_EQ(read_file(out + "/from-url.png"), "1");
  EXPECT_EQ(read_file(out + "/from localhost.png"), "2");
  EXPECT_EQ(failure_of(raw_write("file://elsewhere" + out + "/a.png", "3"), scope),
            "URL is not a valid path");
}

// Covers a missing field, a byte that is not UTF-8, "../", a file in a subfolder of Out, a sibling
// outside Out, a hidden name, and a link to a file outside. Afterwards none of the refused names
// may exist, and the linked file keeps its content.
TEST_F(WriteFileTest, RefusalsCarryTheirTextsAndChangeNothing) {
  temp.make_folder("Out/sub");
  const std::string outside = temp.make_file("outside.png", "keep");
  std::filesystem::create_symlink(outside, out + "/link.png");
  Write missing = raw_write(out + "/a.png", "x");
  missing.path_field.reset();
  Write not_utf8 = raw_write(out + "/a.png", "x");
  // The %FF is added after encoding, so it decodes to a lone 0xFF byte, which is not valid UTF-8.
  not_utf8.path_field = encoded(out) + "%2F%FF.png";

  const std::pair<Write, std::string> cases[] = {
      {std::move(missing), "missing file path"},
      {std::move(not_utf8), "path is not a valid UTF-8"},
      {raw_write(out + "/../outside.png", "x"),
       "cannot traverse directory, rewrite the path without the use of `../`"},
      {raw_write(out + "/sub/a.png", "x"), "forbidden path: " + out + "/sub/a.png"},
      {raw_write(temp.path("sibling.png"), "x"), "forbidden path: " + temp.path("sibling.png")},
      {raw_write(out + "/.hidden.png", "x"), "forbidden path: " + out + "/.hidden.png"},
      {raw_write(out + "/link.png", "x"), "forbidden path: " + out + "/link.png"},
  };
  for (const auto& [request, text] : cases) {
    const std::string field = request.path_field.value_or("(none)");
    EXPECT_EQ(failure_of(request, scope), text) << field;
  }
  EXPECT_EQ(read_file(outside), "keep");
  for (const char* name : {"a.png", "sub/a.png", ".hidden.png"})
    EXPECT_FALSE(testing::exists_without_following(out + "/" + name)) << name;
  EXPECT_FALSE(testing::exists_without_following(temp.path("sibling.png")));
}

// The JSON object is rejected as a body, and the existing file must keep its content.
TEST_F(WriteFileTest, ABadBodyFailsWithoutTouchingTheFile) {
  const std::string path = temp.make_file("Out/a.png", "precious");
  Write request = raw_write(path, "{\"not\": \"an array\"}");
  request.content_type = "application/json";
  EXPECT_EQ(failure_of(request, scope), "unexpected invoke body");
  EXPECT_EQ(read_file(path), "precious");
}

// Both paths pass the scope check, and the open then fails with the system's error text. Gone was
// allowed while it existed and is then removed, so the check passes but its folder is missing.
TEST_F(WriteFileTest, OpenFailuresNameThePathAndTheSystemError) {
  temp.make_folder("Out/folder.png");
  const std::string gone = temp.make_folder("Gone");
  scope.allow_folder(gone, false);
  std::filesystem::remove(gone);

  EXPECT_EQ(failure_of(raw_write(out + "/folder.png", "x"), scope),
            "failed to open file at path: " + out + "/folder.png with error: Is a directory");
  EXPECT_EQ(
      failure_of(raw_write(gone + "/a.png", "x"), scope),
      "failed to open file at path: " + gone + "/a.png with error: No such file or directory");
  // A case-only difference passes the check; the open goes to what the file system finds.
  const std::string upper = temp.path("OUT/a.png");
  EXPECT_EQ(failure_of(raw_write(upper, "x"), scope),
            "failed to open file at path: " + upper + " with error: No such file or directory");
}

// In order: append adds to the end, createNew refuses an existing file, and create false refuses a
// missing one. Then mode 384, which is octal 0600, is applied with the mask set to 0, so the bits
// show exactly.
TEST_F(WriteFileTest, WriteOptionsAreHonoured) {
  const std::string path = temp.make_file("Out/log.txt", "one ");
  Write append = raw_write(path, "two");
  append.options_field = R"({"append": true})";
  write(append, scope);
  EXPECT_EQ(read_file(path), "one two");

  Write exclusive = raw_write(path, "three");
  exclusive.options_field = R"({"createNew": true})";
  EXPECT_EQ(failure_of(exclusive, scope),
            "failed to open file at path: " + path + " with error: File exists");

  Write no_create = raw_write(out + "/new.txt", "x");
  no_create.options_field = R"({"create": false})";
  EXPECT_EQ(failure_of(no_create, scope), "failed to open file at path: " + out +
                                              "/new.txt with error: No such file or directory");

  const mode_t previous = umask(0);
  Write private_mode = raw_write(out + "/private.txt", "x");
  private_mode.options_field = R"({"mode": 384})";
  write(private_mode, scope);
  umask(previous);
  struct stat info;
  ASSERT_EQ(stat((out + "/private.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// The relative link target resolves against Out, so alias.png leads to Out/target.png inside the
// scope, and the write lands there.
TEST_F(WriteFileTest, ALinkInsideTheScopeIsFollowedWhenTheCheckSawIt) {
  temp.make_file("Out/target.png", "old");
  std::filesystem::create_symlink("target.png", out + "/alias.png");
  write(raw_write(out + "/alias.png", "new"), scope);
  EXPECT_EQ(read_file(out + "/target.png"), "new");
}

// The check runs first, then a link to a file outside appears at the checked name. open_output,
// given the check's destination and folder, must leave the outside file alone and put a regular
// file holding "new" at the name.
TEST_F(WriteFileTest, ALinkThatAppearsAfterTheCheckIsNotFollowed) {
  const std::string outside = temp.make_file("outside.png", "keep");
  const std::string path = out + "/late.png";
  const PathCheck check = check_write_path(path, {}, scope);
  ASSERT_TRUE(check.allowed);
  std::filesystem::create_symlink(outside, path);
  const auto output = open_output({path, check.destination, check.folder}, WriteOptions{});
  output->write_all(bytes_of("new"));
  output->finish();
  EXPECT_EQ(read_file(outside), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(read_file(path), "new");
}

// After the check, Out is moved away and a new empty Out takes its name. open_output, given the
// folder recorded by the check, must refuse and write nothing into the new Out.
TEST_F(WriteFileTest, AFolderThatTookTheCheckedOnesPlaceIsRefused) {
  const std::string path = out + "/a.png";
  const PathCheck check = check_write_path(path, {}, scope);
  ASSERT_TRUE(check.allowed);
  std::filesystem::rename(out, temp.path("Moved"));
  temp.make_folder("Out");
  try {
    open_output({path, check.destination, check.folder}, WriteOptions{});
    ADD_FAILURE() << "the other folder was opened";
  } catch (const FileCommandError& error) {
    EXPECT_STREQ(error.what(), ("forbidden path: " + path).c_str());
  }
  EXPECT_EQ(listing(out), std::vector<std::string>{});
}

// A write-only open of a FIFO with no reader blocks unless it is non-blocking. In that case POSIX
// gives ENXIO, whose text is expected here.
TEST_F(WriteFileTest, AFifoWithoutReaderFailsInsteadOfBlocking) {
  const std::string path = out + "/pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(failure_of(raw_write(path, "x"), scope),
            "failed to open file at path: " + path + " with error: No such device or address");
}

TEST_F(WriteFileTest, WriteFailuresNameThePathAndTheSystemError) {
  // /dev/full accepts the open but fails every write with ENOSPC. open_output is called directly,
  // so no scope check takes part.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const auto file =
      open_output({"/dev/full", "/dev/full", folder_identity("/dev")}, WriteOptions{.append = true});
  try {
    file->write_all(std::vector<std::uint8_t>(10, 1));
    ADD_FAILURE() << "the write succeeded";
  } catch (const FileCommandError& error) {
    EXPECT_STREQ(
        error.what(),
        "failed to write bytes to file at path: /dev/full with error: No space left on device");
  }
}

// Makes every write past `bytes` into any file fail with EFBIG while it lives, as a full file
// system would fail it part-way.
class FileSizeLimit {
 public:
  // The SIGXFSZ signal would end the process once the limit is passed. It is ignored before the
  // limit is set, so writes fail with EFBIG instead.
  explicit FileSizeLimit(rlim_t bytes) : previous_signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit is restored before the signal handler, so there is no moment with the old handler
  // back and the low limit still in force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }

 private:
  // Zero-initialised, so the destructor restores a defined value even if getrlimit failed.
  rlimit previous_{};
  void (*previous_signal_)(int);
};

// With a 4096-byte limit, a 64 KiB write fails part-way, both for a new name and for an existing
// one. Afterwards only existing.png may remain, with its 100 original bytes, so no partial or
// temporary file survives.
TEST_F(WriteFileTest, AWriteFailingPartWayLeavesTheOldContentOrNoFile) {
  const std::string fresh = out + "/fresh.png";
  const std::string existing = temp.make_file("Out/existing.png", std::string(100, 'o'));
  const std::string content(64 * 1024, 'x');
  {
    FileSizeLimit limit(4096);
    EXPECT_EQ(failure_of(raw_write(fresh, content), scope),
              "failed to write bytes to file at path: " + fresh + " with error: File too large");
    EXPECT_EQ(failure_of(raw_write(existing, content), scope),
              "failed to write bytes to file at path: " + existing +
                  " with error: File too large");
  }
  EXPECT_EQ(listing(out), std::vector<std::string>{"existing.png"});
  EXPECT_EQ(read_file(existing), std::string(100, 'o'));
  // The next write to the same name goes through.
  write(raw_write(fresh, "png"), scope);
  EXPECT_EQ(read_file(fresh), "png");
}

// The 077 mask would make a newly created file 0600. Staying 0640 shows the replacement takes over
// the old file's bits.
TEST_F(WriteFileTest, AReplacedFileKeepsItsPermissionBits) {
  const std::string path = temp.make_file("Out/shared.png", "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const mode_t previous = umask(077);
  write(raw_write(path, "new"), scope);
  umask(previous);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(path), "new");
}

// The temporary name is "." + name + suffix, cut to at most 255 bytes without splitting a UTF-8
// character. The long case is 242 'a' and three two-byte "Ä" plus ".png", 252 bytes in all. The
// cut must shorten the name to 247 bytes, which would split the third "Ä", so the cut falls back
// to 246, giving 1 + 246 + 7 = 254. For 300 'b' the cut gives 1 + 247 + 7 = 255.
TEST_F(WriteFileTest, TemporaryNamesAreHiddenAndFitAFileName) {
  const std::string long_name = std::string(242, 'a') + "\u00c4\u00c4\u00c4.png";
  const std::string suffix = ".XXXXXX";
  struct Case {
    std::string name;
    std::string temporary;
  };
  const Case cases[] = {
      {"a-vaskel.png", ".a-vaskel.png.XXXXXX"},
      {"\u00c4rger.png", ".\u00c4rger.png.XXXXXX"},
      {long_name, "." + std::string(242, 'a') + "\u00c4\u00c4" + suffix},
      {std::string(300, 'b'), "." + std::string(247, 'b') + suffix},
  };
  for (const auto& c : cases) {
    const std::string temporary = temporary_name_for(c.name, suffix);
    EXPECT_EQ(temporary, c.temporary);
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_TRUE(g_utf8_validate(temporary.data(), static_cast<gssize>(temporary.size()), nullptr));
  }
}

// A body that arrives in pieces of at most `piece` bytes and fails with `failure` once
// `fail_after` bytes have been read.
class PiecewiseBody final : public ByteSource {
 public:
  // fail_after defaults to npos, so by default reads never fail.
  PiecewiseBody(std::string content, std::size_t piece,
                std::size_t fail_after = std::string::npos, std::string failure = "")
      : content_(std::move(content)), piece_(piece), fail_after_(fail_after),
        failure_(std::move(failure)) {}

  std::size_t read(std::span<std::uint8_t> into) override {
    // Once at_ reaches fail_after_, every read throws, so a fail_after of 0 fails the very first
    // read.
    if (at_ >= fail_after_) throw std::runtime_error(failure_);
    // The count is capped by the caller's buffer, the piece size, the bytes left, and the bytes
    // left before failing. With pieces of 1 MiB and a failure after 2 MiB, two reads return 1 MiB
    // each and the third throws. At the end of the content a read returns 0.
    const std::size_t count = std::min({into.size(), piece_, content_.size() - at_,
                                        fail_after_ - at_});
    std::memcpy(into.data(), content_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string content_;
  std::size_t piece_;
  std::size_t fail_after_;
  std::string failure_;
  std::size_t at_ = 0;
};

// Catches any std::exception, since body failures are plain runtime_errors. The empty content of
// raw_write is unused here, because body supplies the bytes.
std::string failure_writing(const std::string& path, PiecewiseBody& body, const PathScope& scope) {
  try {
    write_file(raw_write(path, "").request(body), scope);
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no failure)";
}

// Pieces of 1 MiB, 65537 bytes and 3 MiB split the 5 MiB + 3 content unevenly, so no piece
// boundary lines up with its end.
TEST_F(WriteFileTest, ABodyReadInPiecesIsWrittenWhole) {
  std::string content(5 * 1024 * 1024 + 3, '\0');
  std::mt19937 random(11);
  for (auto& c : content) c = static_cast<char>(random());
  for (std::size_t piece : {std::size_t{1} << 20, std::size_t{65537}, std::size_t{3} << 20}) {
    const std::string path = out + "/pieces-" + std::to_string(piece) + ".png";
    PiecewiseBody body(content, piece);
    EXPECT_EQ(failure_writing(path, body, scope), "(no failure)");
    EXPECT_EQ(read_file(path), content) << piece;
  }
}

TEST_F(WriteFileTest, ABodyThatCannotBeReadLeavesNoFileBehind) {
  const std::string content(3 * 1024 * 1024, 'x');
  const std::string existing = temp.make_file("Out/existing.png", "old picture");
  const std::string fresh = out + "/fresh.png";
  // Failing before its first byte: the existing file is not even opened.
  PiecewiseBody failing_at_once(content, 4096, 0, "cannot read the request body: gone");
  EXPECT_EQ(failure_writing(existing, failing_at_once, scope), "cannot read the request body: gone");
  EXPECT_EQ(read_file(existing), "old picture");
  // Failing part-way: a file the write created goes again.
  PiecewiseBody failing_later(content, 1 << 20, 2 << 20, "request body too large");
  EXPECT_EQ(failure_writing(fresh, failing_later, scope), "request body too large");
  PiecewiseBody replacing_then_failing(content, 1 << 20, 2 << 20, "request body too large");
  EXPECT_EQ(failure_writing(existing, replacing_then_failing, scope), "request body too large");
  EXPECT_EQ(listing(out), std::vector<std::string>{"existing.png"});
  EXPECT_EQ(read_file(existing), "old picture");
}

// A body that runs `on_read` before each piece it hands out, with the bytes given so far.
class WatchedBody final : public ByteSource {
 public:
  WatchedBody(std::string content, std::function<void(std::size_t)> on_read)
      : content_(std::move(content)), on_read_(std::move(on_read)) {}

  std::size_t read(std::span<std::uint8_t> into) override {
    // on_read_ sees the count handed out so far before every read, including the last one, which
    // returns 0 at the end.
    on_read_(at_);
    // Pieces of at most 1 MiB, so 5 MiB of content gives reads starting at 0, 1, 2, 3, 4 and 5
    // MiB.
    const std::size_t count = std::min({into.size(), content_.size() - at_, std::size_t{1} << 20});
    std::memcpy(into.data(), content_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string content_;
  std::function<void(std::size_t)> on_read_;
  std::size_t at_ = 0;
};

// While the body is still being read, the name must keep the old content and a hidden temporary
// must sit beside it. The call at 0 is skipped. seen_during keeps the last listing, in which the
// name with its leading "." sorts before "a-vaskel.png".
TEST_F(WriteFileTest, WhileTheNewContentIsWrittenTheNameHoldsTheOldOne) {
  const std::string path = temp.make_file("Out/a-vaskel.png", "old picture");
  const std::string content(5 * 1024 * 1024, 'n');
  std::vector<std::string> seen_during;
  WatchedBody body(content, [&](std::size_t given) {
    if (given == 0) return;
    EXPECT_EQ(read_file(path), "old picture") << given;
    seen_during = listing(out);
  });
  write_file(raw_write(path, "").request(body), scope);
  ASSERT_EQ(seen_during.size(), 2u);
  EXPECT_EQ(seen_during[1], "a-vaskel.png");
  EXPECT_TRUE(seen_during[0].starts_with(".a-vaskel.png.")) << seen_during[0];
  EXPECT_TRUE(read_file(path) == content);
  EXPECT_EQ(listing(out), std::vector<std::string>{"a-vaskel.png"});
}

// A stop is requested once 2 MiB have been handed out. The write must then fail with the ECANCELED
// text, leaving existing.png unchanged and no fresh.png.
TEST_F(WriteFileTest, ClosingTheApplicationStopsAWriteAndLeavesTheOldContentOrNoFile) {
  const std::string existing = temp.make_file("Out/existing.png", "old picture");
  const std::string fresh = out + "/fresh.png";
  const std::string content(5 * 1024 * 1024, 'n');
  for (const std::string& path : {existing, fresh}) {
    std::stop_source closing;
    WatchedBody body(content, [&](std::size_t given) {
      if (given >= (std::size_t{2} << 20)) closing.request_stop();
    });
    WriteFileRequest request = raw_write(path, "").request(body);
    // Set after building the request, since Write::request leaves stop at its default.
    request.stop = closing.get_token();
    try {
      write_file(request, scope);
      ADD_FAILURE() << "the write went on after the stop: " << path;
    } catch (const FileCommandError& error) {
      EXPECT_STREQ(error.what(), ("failed to write bytes to file at path: " + path +
                                  " with error: Operation canceled")
                                     .c_str());
    }
  }
  EXPECT_EQ(listing(out), std::vector<std::string>{"existing.png"});
  EXPECT_EQ(read_file(existing), "old picture");
}

}  // namespace
}  // namespace vaskel
