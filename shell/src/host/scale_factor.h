// The scale between a widget's logical pixels (GTK's) and the screen's physical ones.
#pragma once

#include <gtk/gtk.h>

#include <algorithm>

namespace vaskel {

// GTK answers at least 1 for every widget; the floor keeps the divisions of the conversions
// from physical pixels safe all the same.
inline int scale_factor_of(GtkWidget* widget) {
  return std::max(1, gtk_widget_get_scale_factor(widget));
}

}  // namespace vaskel
