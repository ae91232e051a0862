#pragma once
// Neither the log nor a record ever holds a guest's address: a server's reply may repeat it whole, in
// another case (<john.smith@example.com> for John.Smith@Example.com), only its local part, or, for a
// text message sent to "<phone number>@<gateway>", the number written another way (555-123-4567,
// +1 555 123 4567).
#include <string>

namespace plovik {

// text with every occurrence of address, of its local part (as a whole word) and, when the local part
// is a phone number, of every run of digits and separators holding its digits, replaced by
// "<recipient>"; letters are compared without regard to case.
std::string withoutAddress(std::string text, const std::string& address);

}  // namespace plovik
