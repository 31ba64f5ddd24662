/*
 * Connects the page scheme to the asset store: each request's URI goes to serve_page_request, and
 * its status, headers and body go back through finish_scheme_request.
 */
#include "host/page_scheme.h"

#include "assets/asset_store.h"
#include "assets/page_server.h"
#include "host/scheme_response.h"

namespace vaskel {
namespace {

void handle_page_request(WebKitURISchemeRequest* request, gpointer user_data) {
  // The store comes back through the gpointer that registration passed and is only read here, as a
  // const reference.
  const auto& store = *static_cast<const AssetStore*>(user_data);
  PageResponse response = serve_page_request(store, webkit_uri_scheme_request_get_uri(request));
  finish_scheme_request(request, response.status, response.headers, std::move(response.body));
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const AssetStore& store) {
  webkit_web_context_register_uri_scheme(context, "page", handle_page_request,
                                         const_cast<AssetStore*>(&store), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marked secure, page: documents count as a secure context like HTTPS ones; CORS-enabled lets
  // fetch and XHR requests use the scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, "page");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "page");
}

}  // namespace vaskel
