#include "files/write_file.h"

#include "files/file_command_error.h"
#include "files/file_writer.h"
#include "files/path_check.h"
#include "files/request_scope.h"
#include "files/write_content.h"
#include "files/write_options.h"
#include "files/write_target.h"

namespace vaskel {

void write_file(const WriteFileRequest& request, const PathScope& path_scope) {
  const std::string path = write_target_path(request.path_field);
  const WriteOptions options = parse_write_options(request.options_field);
  const PathCheck check = check_write_path(
      path, RequestScope::from(request.global_scope, request.command_scope), path_scope);
  if (!check.allowed) throw FileCommandError("forbidden path: " + path);
  // The body is read before the open: a bad body must not truncate the file it was meant for.
  std::vector<std::uint8_t> decoded;
  const auto content = file_content_from_body(request.content_type, request.body, decoded);
  OpenFile file = open_for_write(path, options, check.final_is_symlink);
  try {
    file.write_all(content);
    file.close();
  } catch (const FileCommandError&) {
    file.discard_if_created();
    throw;
  }
}

}  // namespace vaskel
