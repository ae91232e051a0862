/*
 * Feeds server replies to withoutAddress and compares the complete text that comes back, so both a
 * leftover piece of the recipient and a needlessly removed word fail the test. The whole address,
 * its local part alone and a phone-number local part in several spellings must each turn into the
 * recipient marker.
 */
#include <gtest/gtest.h>

#include <string>

#include "workflows/mail/AddressRedaction.h"

namespace plovik {
namespace {

TEST(AddressRedaction, TheAddressItsLocalPartAndThePhoneNumberInAnyFormAreLeftOut) {
  // Rows that come back unchanged guard against removing too much: john.smithers only starts like
  // the local part, and 555-000-1111 is another number. In guest2024 the digits alone are no phone
  // number, so a bare 2024 stays.
  const struct {
    const char* address;
    const char* reply;
    const char* redacted;
  } cases[] = {
      {"John.Smith@Example.com", "550 <John.Smith@Example.com> unknown", "550 <<recipient>> unknown"},
      {"John.Smith@Example.com", "550 <john.smith@example.com> unknown", "550 <<recipient>> unknown"},
      {"John.Smith@Example.com", "550 JOHN.SMITH: no such user", "550 <recipient>: no such user"},
      {"John.Smith@Example.com", "mailbox john.smithers full", "mailbox john.smithers full"},
      {"5551234567@mms.example.test", "550 5551234567@MMS.EXAMPLE.TEST refused", "550 <recipient> refused"},
      {"5551234567@mms.example.test", "number 555-123-4567 is not reachable", "number <recipient> is not reachable"},
      {"5551234567@mms.example.test", "number +15551234567 is not reachable", "number <recipient> is not reachable"},
      {"5551234567@mms.example.test", "call (555) 123-4567.", "call (<recipient>."},
      {"5551234567@mms.example.test", "+1 555 123 4567: over quota", "<recipient>: over quota"},
      {"5551234567@mms.example.test", "555.123.4567 and 555-000-1111", "<recipient> and 555-000-1111"},
      {"5551234567@mms.example.test", "error 421 at 2026-06-12", "error 421 at 2026-06-12"},
      {"guest2024@example.test", "mailbox 2024 guest2024 full", "mailbox 2024 <recipient> full"},
      {"a@example.test", "Connection refused", "Connection refused"},
  };
  // The trace names address and reply, since a failing row would otherwise show only the two
  // texts.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.reply);
    EXPECT_EQ(withoutAddress(c.reply, c.address), c.redacted);
  }
}

}  // namespace
}  // namespace plovik
