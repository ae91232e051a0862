/*
 * Checks typed phone numbers and computes the time stamp; the two functions share no state.
 */
#include "workflows/mail/TextMessage.h"

#include <chrono>

namespace plovik {

std::optional<std::string> tenDigitPhoneNumber(const std::string& typed) {
  std::string digits;
  for (const char c : typed) {
    if (c == '(' || c == ')' || c == '-' || c == ' ') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  if (digits.size() != 10) return std::nullopt;
  return digits;
}

long long hundredthsSince2010() {
  // 2010-01-01 04:00:00 +0900 is 2009-12-31 19:00:00 UTC.
  constexpr long long kEpochSeconds = 1262286000;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // One second after the epoch the clock reads 1262286001000 ms; a tenth of it, 126228600100, less
  // 126228600000 gives 100.
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 10 - kEpochSeconds * 100;
}

}  // namespace plovik
