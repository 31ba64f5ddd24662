/*
 * Builds a WebKit scheme response from a status, a header list and a body, and finishes the
 * request with it.
 */
#include "host/scheme_response.h"

#include <strings.h>

#include "host/gobject_ptr.h"

namespace vaskel {

void finish_scheme_request(WebKitURISchemeRequest* request, int status, const HeaderList& headers,
                           std::vector<std::uint8_t> body) {
  // The vector moves to the heap so the GBytes can point into its data without a copy; the free
  // function deletes it when the last reference to the bytes goes.
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
  auto stream = adopt_ref(g_memory_input_stream_new_from_bytes(bytes));
  auto response =
      adopt_ref(webkit_uri_scheme_response_new(stream.get(), g_bytes_get_size(bytes)));
  // A null reason phrase leaves WebKit to use the standard one for the status.
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);

  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) {
    soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
    // Content-Type is matched without regard to case and also set as the response's content type,
    // besides being appended as a header.
    if (strcasecmp(name.c_str(), "Content-Type") == 0)
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);  // takes it
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace vaskel
