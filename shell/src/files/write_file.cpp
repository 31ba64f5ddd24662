#include "files/write_file.h"

#include <cerrno>

#include "files/file_command_error.h"
#include "files/file_writer.h"
#include "files/output_file.h"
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

// Copies the body into the output piece by piece and makes it the file's content. The output
// is opened only once the first piece has been read; a failure, or the application closing
// meanwhile, drops it unfinished, which leaves the file as it was.
void write_streamed(ByteSource& body, const OutputTarget& target, const WriteOptions& options,
                    const std::stop_token& stop) {
  std::vector<std::uint8_t> chunk(kChunk);
  std::size_t got = body.read(chunk);
  const auto output = open_output(target, options);
  while (got > 0) {
    if (stop.stop_requested())
      throw FileCommandError("failed to write bytes to file at path: " + target.path +
                             " with error: " + system_error_text(ECANCELED));
    output->write_all({chunk.data(), got});
    got = body.read(chunk);
  }
  output->finish();
}

}  // namespace

void write_file(const WriteFileRequest& request, const PathScope& path_scope) {
  const std::string path = write_target_path(request.path_field);
  const WriteOptions options = parse_write_options(request.options_field);
  const PathCheck check = check_write_path(
      path, RequestScope::from(request.global_scope, request.command_scope), path_scope);
  if (!check.allowed) throw FileCommandError("forbidden path: " + path);
  const OutputTarget target{.path = path, .destination = check.destination, .folder = check.folder};
  if (body_encoding(request.content_type) == BodyEncoding::Raw) {
    write_streamed(request.body, target, options, request.stop);
    return;
  }
  // A JSON body is decoded whole before the open: a bad one must not touch the file.
  const std::vector<std::uint8_t> body = read_to_end(request.body);
  std::vector<std::uint8_t> decoded;
  MemoryByteSource content(file_content_from_body(request.content_type, body, decoded));
  write_streamed(content, target, options, request.stop);
}

}  // namespace vaskel
