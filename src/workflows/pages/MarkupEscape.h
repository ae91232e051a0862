#pragma once
// Text inside XML or HTML markup: "&", "<", ">" and both quotes as entities, so that the text shows
// literally and cannot end an element or an attribute.
#include <string>
#include <string_view>

namespace plovik {

std::string escapeMarkup(std::string_view text);

}  // namespace plovik
