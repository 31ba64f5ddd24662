/*
 * Exposes one command, write_file, under the facility name "fs". Its handler copies the
 * invocation's path, options and content-type headers, body, scopes and closing flag into a
 * WriteFileRequest. write_file then carries out the request against the shared path scope. A
 * FileCommandError from the write becomes an error answer, and other exceptions are not caught
 * here.
 */
#include "facilities/fs.h"

#include "files/file_command_error.h"
#include "files/write_file.h"

namespace vaskel {
namespace {

class FsFacility final : public Facility {
 public:
  explicit FsFacility(std::shared_ptr<PathScope> path_scope) : path_scope_(std::move(path_scope)) {}

  std::string name() const override { return "fs"; }

  CommandHandler command(std::string_view command_name) override {
    if (command_name == "write_file")
      return [scope = path_scope_](const Invocation& invocation) {
        return write_file_command(invocation, *scope);
      };
    return nullptr;
  }

 private:
  static Answer write_file_command(const Invocation& invocation, const PathScope& scope) {
    // whole_body wraps the complete body and is used only when the invocation has no streamed
    // body.
    MemoryByteSource whole_body(invocation.body);
    // A missing content-type header becomes an empty string, while path and options are passed on
    // as the headers' optional values.
    WriteFileRequest request{
        .path_field = invocation.header("path"),
        .options_field = invocation.header("options"),
        .content_type = invocation.header("content-type").value_or(""),
        .body = invocation.streamed_body ? *invocation.streamed_body : whole_body,
        .global_scope = invocation.global_scope,
        .command_scope = invocation.command_scope,
        .stop = invocation.closing,
    };
    try {
      write_file(request, scope);
    } catch (const FileCommandError& error) {
      return Answer::error(error.what());
    }
    return Answer::ok();
  }

  std::shared_ptr<PathScope> path_scope_;
};

}  // namespace

std::unique_ptr<Facility> make_fs_facility(std::shared_ptr<PathScope> path_scope) {
  return std::make_unique<FsFacility>(std::move(path_scope));
}

}  // namespace vaskel
