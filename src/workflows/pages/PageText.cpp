/*
 * Encodes paths for use in pages and turns the links that come back into list indices.
 * lastComponentOfLink reduces a link to its last part, which listIndexOfLink then accepts or
 * rejects as a number.
 */
#include "workflows/pages/PageText.h"

#include <QString>
#include <QUrl>
#include <charconv>

#include "platform/WholeFile.h"

namespace plovik {

namespace {
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string encodePathForPage(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    // Unsigned, since a negative char shifted right would index kHex out of range. A blank (0x20)
    // becomes %20, the byte 0xE9 becomes %E9.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c) || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// For a list of 30, "29" gives 29, while "30", "29a" and an empty component give nothing.
std::optional<std::size_t> listIndexOfLink(std::string_view lastComponent, std::size_t listSize) {
  if (lastComponent.empty()) return std::nullopt;
  std::size_t index = 0;
  const char* end = lastComponent.data() + lastComponent.size();
  const auto [stop, error] = std::from_chars(lastComponent.data(), end, index);
  // from_chars takes digits only (no sign, no blank), so a full match means plain digits.
  if (error != std::errc() || stop != end || index >= listSize) return std::nullopt;
  return index;
}

std::string lastComponentOfLink(std::string_view url) {
  const QUrl link(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
  return link.fileName().toStdString();
}

bool writePageFile(const std::string& path, const std::string& text) { return writeWholeFile(path, text); }

}  // namespace plovik
