/*
 * Answers requests on the ipc scheme. handle runs on the main thread: it takes the command from
 * the URI, classifies the caller, checks permission, finds the facility's handler and refuses
 * oversized declared bodies, all before the body is read. run_on_worker then holds the request and
 * its body stream, reads the body and runs the handler on a worker, and posts the answer to the
 * main thread, where finish_with_answer sends a 200 JSON or 400 plain-text response.
 */
#include "host/bridge_transport.h"

#include <algorithm>
#include <cctype>

#include "host/command_identifier.h"
#include "host/gobject_ptr.h"
#include "host/host.h"
#include "host/navigation_rules.h"
#include "host/scheme_response.h"
#include "host/worker_pool.h"

namespace vaskel {
namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusError = 400;
constexpr std::string_view kInvokeKeyHeader = "vaskel-invoke-key";

// Every answer names only kPageOrigin in Access-Control-Allow-Origin, so scripts of another origin
// cannot read it.
HeaderList answer_headers(const char* content_type) {
  return {{"Access-Control-Allow-Origin", std::string(kPageOrigin)},
          {"Content-Type", content_type}};
}

void finish_with_answer(WebKitURISchemeRequest* request, const Answer& answer) {
  if (answer.is_ok()) {
    // Compact JSON without ASCII escaping; invalid UTF-8 in the handler's result is replaced
    // instead of throwing here.
    std::string json = answer.value().dump(-1, ' ', false,
                                           nlohmann::json::error_handler_t::replace);
    finish_scheme_request(request, kStatusOk, answer_headers("application/json"),
                          std::vector<std::uint8_t>(json.begin(), json.end()));
  } else {
    const std::string& text = answer.error_text();
    finish_scheme_request(request, kStatusError, answer_headers("text/plain; charset=utf-8"),
                          std::vector<std::uint8_t>(text.begin(), text.end()));
  }
}

// HTTP header names are case-insensitive, so they are lowered; when a name occurs twice the later
// value overwrites the earlier. Null headers give an empty map.
std::map<std::string, std::string> lower_case_headers(SoupMessageHeaders* headers) {
  std::map<std::string, std::string> result;
  if (!headers) return result;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer out) {
        std::string key(name);
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        (*static_cast<std::map<std::string, std::string>*>(out))[key] = value;
      },
      &result);
  return result;
}

}  // namespace

// The scheme's user data is this transport with no destroy notify, hence the lifetime rule in the
// header; marking it secure and CORS-enabled lets pages use it like a secure origin that accepts
// CORS requests.
void BridgeTransport::register_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, "ipc", &BridgeTransport::handle_request, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
}

void BridgeTransport::handle_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<BridgeTransport*>(self)->handle(request);
}

// Labels are filled only for our own windows, and url is the Origin header or empty. Every
// condition must hold for Local: a POST from kPageOrigin with a wrong or missing key, a GET, or
// any request from a view outside the window list is Remote.
Caller BridgeTransport::identify_caller(WebKitURISchemeRequest* request, Window* window) const {
  Caller caller;
  if (window) {
    caller.window_label = window->label();
    caller.webview_label = window->webview_label();
  }
  auto headers = lower_case_headers(webkit_uri_scheme_request_get_http_headers(request));
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  auto origin = headers.find("origin");
  auto key = headers.find(std::string(kInvokeKeyHeader));
  caller.url = origin == headers.end() ? "" : origin->second;
  // Local means: our own web view, a POST from the page origin, carrying this run's key.
  bool local = window && method && std::string_view(method) == "POST" &&
               origin != headers.end() && origin->second == kPageOrigin &&
               key != headers.end() && key->second == setup_.invoke_key;
  caller.origin = local ? Origin::Local : Origin::Remote;
  return caller;
}

void BridgeTransport::handle(WebKitURISchemeRequest* request) {
  auto command = command_from_bridge_uri(webkit_uri_scheme_request_get_uri(request));
  if (!command) {
    finish_with_answer(request, Answer::error("invalid bridge request"));
    return;
  }
  Window* window = setup_.window_of(webkit_uri_scheme_request_get_web_view(request));
  Caller caller = identify_caller(request, window);

  auto permission = check_permission(*setup_.access, *command, caller);
  if (auto* refusal = std::get_if<std::string>(&permission)) {
    // Refused requests never touch the body: nothing of a foreign request is read.
    finish_with_answer(request, Answer::error(*refusal));
    return;
  }
  // A name outside the plugin:<facility>|<command> form, an unknown facility and an unknown
  // command all end in the same not-found answer; it names the part after | when the identifier
  // parses, otherwise the whole command.
  auto identifier = parse_command_identifier(*command);
  Facility* facility = identifier ? setup_.find_facility(identifier->facility) : nullptr;
  CommandHandler handler = facility ? facility->command(identifier->command) : nullptr;
  if (!handler) {
    std::string name = identifier ? identifier->command : *command;
    finish_with_answer(request, Answer::error("Command " + name + " not found"));
    return;
  }

  // The refusal case returned above, so the variant holds Permitted and std::get cannot throw.
  auto& permitted = std::get<Permitted>(permission);
  Invocation invocation;
  invocation.command = *command;
  invocation.window_label = caller.window_label;
  invocation.webview_label = caller.webview_label;
  invocation.headers = lower_case_headers(webkit_uri_scheme_request_get_http_headers(request));
  invocation.global_scope = std::move(permitted.global_scope);
  invocation.command_scope = std::move(permitted.command_scope);
  // Handlers get the host's stop token to see the loop ending.
  invocation.closing = setup_.host->closing();

  // A body that is declared too large for its command is refused before a byte is read.
  const std::size_t body_limit = body_limit_for(*command, setup_.body_limits);
  const auto content_length = invocation.header("content-length");
  const auto declared = content_length ? declared_body_length(*content_length) : std::nullopt;
  // A declared length above the limit is refused here, e.g. 5000 against 4096; a missing or
  // unparsable length passes, and the limit still goes to the body readers below.
  if (declared && *declared > body_limit) {
    finish_with_answer(request, Answer::error("request body too large"));
    return;
  }
  run_on_worker(request, std::move(invocation), std::move(handler), body_limit, declared);
}

void BridgeTransport::run_on_worker(WebKitURISchemeRequest* request, Invocation invocation,
                                    CommandHandler handler, std::size_t body_limit,
                                    std::optional<std::uint64_t> declared_length) {
  // take_ref adds a reference so the request outlives this handler. Both objects go into
  // shared_ptr with GObjectUnref because a std::function job must be copyable, which unique_ptr
  // captures would prevent.
  auto held_request = take_ref(request);
  auto body_stream = adopt_ref(webkit_uri_scheme_request_get_http_body(request));
  auto job = [this, held_request = std::shared_ptr<WebKitURISchemeRequest>(
                        held_request.release(), GObjectUnref()),
              body_stream = std::shared_ptr<GInputStream>(body_stream.release(), GObjectUnref()),
              invocation = std::move(invocation), handler = std::move(handler), body_limit,
              declared_length]() mutable {
    Answer answer = Answer::ok();
    try {
      // Both readers get the same limit; a streaming command gets a pointer to this stack object,
      // valid only while the handler runs.
      RequestBodyStream streamed_body(body_stream.get(), body_limit);
      if (takes_streamed_body(invocation.command))
        invocation.streamed_body = &streamed_body;
      else
        invocation.body = read_request_body(body_stream.get(), body_limit, declared_length);
      answer = handler(invocation);
    } catch (const CommandError& error) {
      answer = Answer::error(error.what());
    } catch (const std::exception& error) {
      answer = Answer::error(error.what());
    } catch (...) {
      answer = Answer::error("the command failed");
    }
    // The body can be large: it goes before the answer waits for the main thread.
    std::vector<std::uint8_t>().swap(invocation.body);
    // streamed_body pointed at an object that ended with the try block, so it is cleared.
    invocation.streamed_body = nullptr;
    // The request is finished on the main thread; the copied shared pointer keeps it alive until
    // then, after this job's own copy is gone.
    setup_.host->post_to_main([held_request, answer = std::move(answer)] {
      finish_with_answer(held_request.get(), answer);
    });
  };
  setup_.workers->submit(std::move(job));
}

}  // namespace vaskel
