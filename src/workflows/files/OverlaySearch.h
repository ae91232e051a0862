#pragma once
// The automatic overlay search: from one chosen overlay, the frame, foreground and background overlays
// of the same set, found by name anywhere below the user's Plovik pictures folder.
#include <optional>
#include <string>

namespace plovik {

// The name a set is found by: the chosen file's name in upper case without its first three characters
// (the kind prefix), so "fg_beach.png" gives "BEACH.PNG". Empty for a name of three characters or
// fewer, which matches nothing.
std::string automaticOverlayName(const std::string& chosenPath);

struct OverlayMatches {
  std::optional<std::string> frame, foreground, background;
};

// Files (never folders) at any depth below root whose relative path ends with name in upper case, sorted
// by path; of those whose upper-cased file name starts with "FR_", "FG_" or "BG_", the last of each
// kind. An unreadable folder is passed over.
OverlayMatches findAutomaticOverlays(const std::string& root, const std::string& name);

}  // namespace plovik
