#pragma once
// Pictures of chosen files in the panels' image views.
#include <string>

class QLabel;

namespace plovik {

// Shows the image file in view, decoded straight at the view's size so that a large photo is never
// decoded whole. A file that cannot be read leaves the view empty. Returns whether a picture shows.
bool showThumbnail(QLabel* view, const std::string& path);

}  // namespace plovik
