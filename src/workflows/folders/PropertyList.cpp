#include "workflows/folders/PropertyList.h"

#include <QtGlobal>
#include <pugixml.hpp>

#include "platform/GuardedRead.h"
#include "platform/WholeFile.h"
#include "workflows/pages/MarkupEscape.h"

namespace plovik {

std::string stringArrayPropertyList(const std::vector<std::string>& entries) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  if (entries.empty()) {
    out += "<array/>\n";
  } else {
    out += "<array>\n";
    for (const std::string& entry : entries) {
      out += "\t<string>";
      out += escapeMarkup(entry);
      out += "</string>\n";
    }
    out += "</array>\n";
  }
  out += "</plist>\n";
  return out;
}

std::optional<std::vector<std::string>> readStringArrayPropertyList(const std::string& path) {
  // Histories lie in folders others write: never through a link, a pipe or a file of any size.
  const GuardedRead read = readGuardedFile(path);
  if (!read.ok()) {
    if (!read.missing()) qWarning("%s", read.message.c_str());
    return std::nullopt;
  }
  pugi::xml_document document;
  // Whitespace inside a string is part of the entry; the DOCTYPE is skipped, never fetched.
  if (!document.load_buffer(read.bytes.data(), read.bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return std::nullopt;
  const pugi::xml_node array = document.child("plist").find_child(
      [](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
  if (!array || std::string_view(array.name()) != "array") return std::nullopt;
  std::vector<std::string> entries;
  for (const pugi::xml_node& string : array.children("string")) entries.emplace_back(string.child_value());
  return entries;
}

bool writeStringArrayPropertyList(const std::string& path, const std::vector<std::string>& entries) {
  return writeWholeFile(path, stringArrayPropertyList(entries));
}

}  // namespace plovik
