#pragma once
// Text messages: a composite mailed to a mobile carrier's picture-message gateway, addressed with the
// guest's 10-digit phone number.
#include <optional>
#include <string>

namespace plovik {

// The number as typed without "(", ")", "-" and blanks; nothing unless exactly ten digits remain.
std::optional<std::string> tenDigitPhoneNumber(const std::string& typed);

// Hundredths of a second since 2010-01-01 04:00:00 +0900, the stamp in the names of mail attachments
// and event jobs.
long long hundredthsSince2010();

}  // namespace plovik
