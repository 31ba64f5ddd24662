// Owning references to GObjects (and other GLib-allocated values) for class members, where
// g_autoptr does not reach.
#pragma once

#include <memory>

#include <glib-object.h>

namespace vaskel {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

// Takes over one reference: GObjectPtr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_object_ref(v)));
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

template <typename T>
GObjectPtr<T> adopt_ref(T* object) {
  return GObjectPtr<T>(object);
}

template <typename T>
GObjectPtr<T> take_ref(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace vaskel
