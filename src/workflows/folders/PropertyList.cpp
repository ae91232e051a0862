/*
 * Turns a list of strings into an XML property list and back. Writing builds the whole document in
 * memory and hands it to writeWholeFile in one piece. Reading goes through readGuardedFile and
 * then pugixml, and ends in one of three outcomes: read, missing or unreadable.
 */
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

StringArrayFile readStringArrayFile(const std::string& path) {
  StringArrayFile file;
  // Histories lie in folders others write: never through a link, a pipe or a file of any size.
  const GuardedRead read = readGuardedFile(path);
  if (read.missing()) return file;
  // Set before the checks, so that both early returns below report the file as unreadable; only a
  // root array changes it to Read.
  file.status = StringArrayFile::Status::Unreadable;
  if (!read.ok()) {
    file.problem = read.message;
    qWarning("%s", file.problem.c_str());
    return file;
  }
  pugi::xml_document document;
  // Whitespace inside a string is part of the entry; the DOCTYPE is skipped, never fetched.
  const pugi::xml_parse_result parsed =
      document.load_buffer(read.bytes.data(), read.bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  // With whitespace kept, the line break after the plist tag is a text node of its own, so the
  // first element is sought instead of the first child. A failed parse gives a null node, which
  // the next test rejects.
  const pugi::xml_node array = parsed ? document.child("plist").find_child([](const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
  })
                                      : pugi::xml_node();
  if (!array || std::string_view(array.name()) != "array") {
    // Cut off, overwritten or something else: whatever it held is not known.
    file.problem = "\"" + path + "\" is damaged: it is not a list of processed files.";
    qWarning("%s (%s)", file.problem.c_str(), parsed ? "no array of strings" : parsed.description());
    return file;
  }
  file.status = StringArrayFile::Status::Read;
  // An empty entry comes back as an empty string, so entries keep their number and order through a
  // write and a read.
  for (const pugi::xml_node& string : array.children("string"))
    file.entries.emplace_back(string.child_value());
  return file;
}

std::optional<std::vector<std::string>> readStringArrayPropertyList(const std::string& path) {
  StringArrayFile file = readStringArrayFile(path);
  // Missing and unreadable both become none here; a caller that must tell them apart needs
  // readStringArrayFile.
  if (file.status != StringArrayFile::Status::Read) return std::nullopt;
  return std::move(file.entries);
}

bool writeStringArrayPropertyList(const std::string& path, const std::vector<std::string>& entries) {
  return writeWholeFile(path, stringArrayPropertyList(entries));
}

}  // namespace plovik
