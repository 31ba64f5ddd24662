#include "files/write_file.h"

#include "files/file_command_error.h"
#include "files/file_writer.h"
#include "files/path_check.h"
#include "files/request_scope.h"
#include "files/write_content.h"
#include "files/write_options.h"
#include "files/write_target.h"

namespace vaskel {

namespace {

// Big enough that the system calls cost nothing beside the copying, small enough to stay in
// the processor's cache between the read and the write.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Runs `write` on the opened file and closes it; a failure removes the file when this write
// created it.
template <typename Write>
void write_and_close(OpenFile& file, Write&& write) {
  try {
    write();
    file.close();
  } catch (...) {
    file.discard_if_created();
    throw;
  }
}

void write_streamed(ByteSource& body, const std::string& path, const WriteOptions& options,
                    bool follow_final_link) {
  std::vector<std::uint8_t> chunk(kChunk);
  std::size_t got = body.read(chunk);
  OpenFile file = open_for_write(path, options, follow_final_link);
  write_and_close(file, [&] {
    while (got > 0) {
      file.write_all({chunk.data(), got});
      got = body.read(chunk);
    }
  });
}

void write_decoded(std::span<const std::uint8_t> content, const std::string& path,
                   const WriteOptions& options, bool follow_final_link) {
  OpenFile file = open_for_write(path, options, follow_final_link);
  write_and_close(file, [&] { file.write_all(content); });
}

}  // namespace

void write_file(const WriteFileRequest& request, const PathScope& path_scope) {
  const std::string path = write_target_path(request.path_field);
  const WriteOptions options = parse_write_options(request.options_field);
  const PathCheck check = check_write_path(
      path, RequestScope::from(request.global_scope, request.command_scope), path_scope);
  if (!check.allowed) throw FileCommandError("forbidden path: " + path);
  if (body_encoding(request.content_type) == BodyEncoding::Raw) {
    write_streamed(request.body, path, options, check.final_is_symlink);
    return;
  }
  // A JSON body is decoded whole before the open: a bad one must not truncate the file.
  const std::vector<std::uint8_t> body = read_to_end(request.body);
  std::vector<std::uint8_t> decoded;
  const auto content = file_content_from_body(request.content_type, body, decoded);
  write_decoded(content, path, options, check.final_is_symlink);
}

}  // namespace vaskel
