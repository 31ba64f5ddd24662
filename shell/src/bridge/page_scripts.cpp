#include "bridge/page_scripts.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets/asset_store.h"

namespace vaskel {
namespace {

// A JavaScript literal of `value`: JSON text is valid JavaScript, and escaping keeps quotes,
// backslashes and line breaks inside the literal.
std::string js_literal(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The script `name` of src/page_scripts, as embedded at build time.
std::string script_file(const std::string& name) {
  static const AssetStore scripts(embedded_page_scripts());
  const auto bytes = scripts.get("/" + name);
  if (!bytes) throw std::logic_error("page script not embedded: " + name);
  return std::string(bytes->begin(), bytes->end());
}

// A script file that is one function expression, called with `argument`.
std::string called_with(const std::string& name, const nlohmann::ordered_json& argument) {
  return script_file(name) + "(" + js_literal(argument) + ");\n";
}

}  // namespace

std::string internal_bridge_script(const std::string& window_label,
                                   const std::string& webview_label,
                                   const std::string& invoke_key) {
  return called_with("bridge.js", {{"windowLabel", window_label},
                                   {"webviewLabel", webview_label},
                                   {"invokeKey", invoke_key}});
}

std::string link_opening_script() { return script_file("link_opening.js"); }

std::string os_facts_script(const OsFacts& facts) {
  const nlohmann::ordered_json object = {
      {"eol", facts.eol},           {"os_type", facts.os_type}, {"platform", facts.platform},
      {"family", facts.family},     {"version", facts.version}, {"arch", facts.arch},
      {"exe_extension", facts.exe_extension},
  };
  return called_with("os_facts.js", object);
}

std::string drag_support_script() { return script_file("drag_support.js"); }

std::string dialog_functions_script() { return script_file("dialog.js"); }

}  // namespace vaskel
