// A JavaScriptCore context for running the page scripts against small fakes of the browser.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <jsc/jsc.h>
#include <nlohmann/json.hpp>

namespace vaskel::testing {

class JsContext {
 public:
  JsContext() : context_(jsc_context_new()) {}
  ~JsContext() { g_object_unref(context_); }
  JsContext(const JsContext&) = delete;
  JsContext& operator=(const JsContext&) = delete;

  // Runs `code` and returns its completion value as JSON (null for undefined). Pending
  // promise reactions have run when this returns. A thrown exception fails the test.
  nlohmann::json run(const std::string& code) {
    g_autoptr(JSCValue) value = evaluate(code);
    if (g_autoptr(JSCException) error = take_exception()) {
      ADD_FAILURE() << "script threw: " << jsc_exception_report(error) << "\nin:\n" << code;
      return nullptr;
    }
    if (jsc_value_is_undefined(value)) return nullptr;
    g_autofree char* json = jsc_value_to_json(value, 0);
    return json ? nlohmann::json::parse(json) : nlohmann::json();
  }

  // Runs `code`, which must throw, and returns the thrown value's text.
  std::string run_throwing(const std::string& code) {
    g_autoptr(JSCValue) value = evaluate(code);
    g_autoptr(JSCException) error = take_exception();
    if (!error) {
      ADD_FAILURE() << "script did not throw:\n" << code;
      return {};
    }
    return jsc_exception_get_message(error);
  }

 private:
  JSCValue* evaluate(const std::string& code) {
    jsc_context_clear_exception(context_);
    return jsc_context_evaluate(context_, code.c_str(), static_cast<gssize>(code.size()));
  }

  JSCException* take_exception() {
    JSCException* error = jsc_context_get_exception(context_);
    if (error) g_object_ref(error);
    jsc_context_clear_exception(context_);
    return error;
  }

  JSCContext* context_;
};

}  // namespace vaskel::testing
