#include "workflows/mail/AddressRedaction.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace plovik {

namespace {

constexpr std::string_view kShown = "<recipient>";
// A phone number's digits are at least this many; fewer would take dates and counts for one.
constexpr std::size_t kPhoneDigits = 5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
// What people write between the digits of a phone number.
bool isPhoneSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/'; }

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), lower);
  return text;
}

void replaceAll(std::string& text, const std::string& part, bool wholeWordOnly) {
  if (part.empty()) return;
  const std::string wanted = lowered(part);
  std::string folded = lowered(text);
  for (std::size_t at = folded.find(wanted); at != std::string::npos;) {
    const std::size_t end = at + wanted.size();
    if (wholeWordOnly && ((at > 0 && isWordChar(text[at - 1])) || (end < text.size() && isWordChar(text[end])))) {
      at = folded.find(wanted, at + 1);
      continue;
    }
    text.replace(at, wanted.size(), kShown);
    folded.replace(at, wanted.size(), kShown);
    at = folded.find(wanted, at + kShown.size());
  }
}

// The digits of a local part that is a phone number ("5551234567", "+1-555-123-4567"); empty otherwise.
std::string phoneDigitsOf(std::string_view local) {
  std::string digits;
  for (std::size_t i = 0; i < local.size(); ++i) {
    const char c = local[i];
    if (isDigit(c))
      digits += c;
    else if (!(isPhoneSeparator(c) || (c == '+' && i == 0)))
      return {};
  }
  return digits.size() >= kPhoneDigits ? digits : std::string();
}

// Replaces each run of digits (with separators between them, and a leading "+") whose digits hold the
// phone number's.
void replacePhoneRuns(std::string& text, const std::string& phone) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool starts = isDigit(text[i]) || (text[i] == '+' && i + 1 < text.size() && isDigit(text[i + 1]));
    if (!starts || (i > 0 && isDigit(text[i - 1]))) {
      out += text[i++];
      continue;
    }
    std::size_t end = i + (text[i] == '+' ? 1 : 0);
    std::size_t lastDigit = end;
    std::string digits;
    while (end < text.size() && (isDigit(text[end]) || isPhoneSeparator(text[end]))) {
      if (isDigit(text[end])) {
        digits += text[end];
        lastDigit = end + 1;
      }
      ++end;
    }
    // Trailing separators belong to the text around the number.
    if (digits.find(phone) != std::string::npos) {
      out += kShown;
    } else {
      out.append(text, i, lastDigit - i);
    }
    i = lastDigit;
  }
  text = std::move(out);
}

}  // namespace

std::string withoutAddress(std::string text, const std::string& address) {
  const std::string local = address.substr(0, address.find('@'));
  replaceAll(text, address, false);
  replaceAll(text, local, true);
  if (const std::string phone = phoneDigitsOf(local); !phone.empty()) replacePhoneRuns(text, phone);
  return text;
}

}  // namespace plovik
