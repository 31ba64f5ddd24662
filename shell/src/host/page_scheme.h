// Serves the embedded page to the web view through the "page" scheme.
#pragma once

#include <webkit2/webkit2.h>

namespace vaskel {

class AssetStore;

// Registers the page scheme on `context` as a secure scheme. `store` must outlive it.
void register_page_scheme(WebKitWebContext* context, const AssetStore& store);

}  // namespace vaskel
