#pragma once
// Pieces shared by the HTML pages the panels show: paths and names made safe for a page that runs
// scripts, the rule that turns a link into an index of the page's own list, and the writing of a page.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plovik {

// What a panel of pages shows: a page file, or, when none could be written, a message saying why; and
// the photo files the page's images name (the only local files it may show besides its pages).
struct PageToShow {
  std::string file;
  std::string message;
  std::vector<std::string> photos;
};

// What a link the page did not follow asked for: nothing it names (Ignored), work that failed and
// leaves the panel open (Kept), or work done, after which the panel goes (Done).
enum class LinkOutcome { Ignored, Kept, Done };

// Every byte of path except the unreserved ones (letters, digits, "-", ".", "_", "~") and "/" as
// "%XX": no quote, "#", "%", "<", "&" or blank can end an attribute or change what the link names.
std::string encodePathForPage(std::string_view path);
// A page link names list entry n when its last component is n written in plain digits and n lies
// inside the list; nothing otherwise.
std::optional<std::size_t> listIndexOfLink(std::string_view lastComponent, std::size_t listSize);
// The last path component of a link (its path only, without query or fragment).
std::string lastComponentOfLink(std::string_view url);
// Writes text as UTF-8, replacing path only once the whole page is written. False when it could not.
bool writePageFile(const std::string& path, const std::string& text);

}  // namespace plovik
