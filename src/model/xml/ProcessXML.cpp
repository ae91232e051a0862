/*
 * Turns values into lines of XML text and parses such text back into values. Saving gathers the
 * lines in pending_, and none of them reaches the file before EndXMLSave, so the order is
 * StartXMLSave, then balanced OpenNode and CloseNode calls around the values, then EndXMLSave.
 * Loading parses a whole file into document_; a path query finds an element, it is made active,
 * and the value methods look up its children by name. The saving and loading halves share no
 * members.
 */
#include "model/xml/ProcessXML.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/GuardedRead.h"
#include "platform/Paths.h"

namespace plovik {

namespace {

// Escaped values are ASCII, which is the same in ISO-8859-1 and UTF-8, so parse() can force UTF-8
// whatever this line declares.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// "#" is not literal, so an escape mark in the text is itself written as #035 and cannot be
// mistaken for a code. The markup characters "<" and "&" become codes too, which keeps a value
// from breaking the XML.
bool isLiteral(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         byte == ' ' || byte == '-' || byte == '.' || byte == '/';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence starting at text[at], or 0 when it is not a valid one.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
  // Leads 0xC0 and 0xC1 could only spell an ASCII character in two bytes, which UTF-8 forbids. The
  // size test comes first so that the loop below never reads past the end.
  if (length == 0 || (length == 2 && lead < 0xC2) || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  return length;
}

// A leading "~" becomes the home folder, empty and "." components go, and in an absolute path ".."
// removes the component before it; a trailing "/" is dropped.
std::string standardizePath(const std::string& path) {
  const std::string expanded = expandTilde(path);
  const bool absolute = !expanded.empty() && expanded.front() == '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound includes the end itself, where the last part is empty and is dropped. "/a/./b/../c/"
  // keeps a, adds b, removes b again, adds c and gives "/a/c".
  while (start <= expanded.size()) {
    std::size_t end = expanded.find('/', start);
    if (end == std::string::npos) end = expanded.size();
    std::string part = expanded.substr(start, end - start);
    if (part == "..") {
      if (absolute) {
        // At the root there is nothing to remove, so "/../a" gives "/a".
        if (!parts.empty()) parts.pop_back();
      } else {
        // A relative path keeps its "..", since the folder it starts from is not known here.
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

std::string_view skipSpaces(std::string_view text) {
  while (!text.empty() &&
         (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  return text;
}

}  // namespace

std::string escapeXmlValue(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // An invalid byte counts as a sequence of one, so the loop always advances and the byte is
    // still saved.
    const std::size_t length = std::max<std::size_t>(utf8SequenceLength(text, at), 1);
    std::string piece;
    for (std::size_t i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[at + i]);
      if (isLiteral(byte)) {
        piece += static_cast<char>(byte);
      } else {
        char code[5];
        // Three digits always, so a code is four characters and fits with its terminator: the
        // UTF-8 bytes 0xC3 0xA9 become "#195#169".
        std::snprintf(code, sizeof code, "#%03u", static_cast<unsigned>(byte));
        piece += code;
      }
    }
    // The whole character is tested before any of it is added. With 9993 bytes written, a
    // character of two codes would need 10001, so the value ends there.
    if (out.size() + piece.size() > ProcessXML::kMaxValueBytes) break;
    out += piece;
    at += length;
  }
  return out;
}

std::string unescapeXmlValue(const std::string& text) {
  const std::size_t end = std::min(text.size(), ProcessXML::kMaxValueBytes);
  std::string bytes;
  for (std::size_t at = 0; at < end;) {
    if (text[at] != '#') {
      bytes += text[at++];
      continue;
    }
    unsigned value = 0;
    for (std::size_t i = at + 1; i < at + 4 && i < end && isDigit(text[i]); ++i)
      value = value * 10 + (text[i] - '0');
    // Byte 0 ends the value, as does a code that is no byte.
    if (value == 0 || value > 255) break;
    bytes += static_cast<char>(value);
    at += 4;
  }
  // Byte for byte as saved: a Linux file name is bytes, whatever its encoding.
  if (bytes.find('~') != std::string::npos) bytes = standardizePath(bytes);
  return bytes;
}

bool parseXmlFlag(const std::string& text) {
  std::string_view rest = skipSpaces(text);
  while (!rest.empty() && rest.front() == '0') rest.remove_prefix(1);
  if (rest.empty()) return false;
  const char c = rest.front();
  // After the zeros "007" leaves 7 and is true, while "0.5" leaves "." and is false.
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool ProcessXML::StartXMLSave(const std::string& path, mode_t mode) {
  pending_.clear();
  level_ = 0;
  if (!file_.open(path, mode)) {
    qWarning("Open of testout for writing failed");
    return false;
  }
  pending_ = kDeclaration;
  return true;
}

void ProcessXML::writeLine(const std::string& text) {
  if (file_.fd() < 0) return;
  pending_.append(static_cast<std::size_t>(level_) * 4, ' ');
  pending_ += text;
  pending_ += '\n';
}

// The text goes in as it is, so it must already be escaped or be a plain number, and the name must
// be a valid element name.
void ProcessXML::writeValue(const std::string& name, const std::string& text) {
  writeLine("<" + name + ">" + text + "</" + name + ">");
}

void ProcessXML::OpenNode(const std::string& name) {
  writeLine("<" + name + ">");
  ++level_;
}

void ProcessXML::CloseNode(const std::string& name) {
  // The level drops before the line is written, so the closing tag lines up with its opening tag.
  // Names are not matched against open elements: the caller must close them in reverse order.
  level_ = std::max(0, level_ - 1);
  writeLine("</" + name + ">");
}

void ProcessXML::SaveIntValue(const std::string& name, std::int64_t value) {
  // The longest value, the lowest 64-bit integer, takes 20 characters. to_chars adds no
  // terminator, hence the explicit end pointer.
  char text[24];
  const auto result = std::to_chars(std::begin(text), std::end(text), value);
  writeValue(name, std::string(text, result.ptr));
}

void ProcessXML::SaveDoubleValue(const std::string& name, double value) {
  // Fixed notation of 1e308 needs 309 digits plus six decimals.
  char text[400];
  const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6);
  writeValue(name, std::string(text, result.ptr));
}

void ProcessXML::SaveBoolValue(const std::string& name, bool value) { writeValue(name, value ? "1" : "0"); }

void ProcessXML::SaveStringValue(const std::string& name, const std::string& value) {
  writeValue(name, escapeXmlValue(value));
}

bool ProcessXML::EndXMLSave() {
  if (file_.fd() < 0) return false;
  // The commit runs only after a complete write, so a partial text never replaces the target.
  const bool saved = file_.write(pending_) && file_.commit();
  pending_.clear();
  if (!saved) {
    file_.abandon();
    qWarning("Failed to move '%s' to '%s': %s", file_.temporaryPath().c_str(), file_.target().c_str(),
             file_.error().c_str());
  }
  return saved;
}

bool ProcessXML::startOpening(const std::string& path) {
  // Dropping the earlier document first means that a failed open leaves nothing old to read by
  // mistake.
  CloseXMLFile();
  openFailure_.clear();
  if (!path.empty()) return true;
  qWarning("Can't create an URL from file %s.", path.c_str());
  openFailure_ = "No file was named.";
  return false;
}

bool ProcessXML::OpenXMLFile(const std::string& path) {
  // The support folder's own files: a link the user made there is followed, but a pipe or a device
  // standing at the name is refused without waiting.
  return OpenGuardedXMLFile(path, LinkAtName::Follow);
}

bool ProcessXML::OpenGuardedXMLFile(const std::string& path, LinkAtName link) {
  if (!startOpening(path)) return false;
  const GuardedRead read = readGuardedFile(path, kGuardedReadDefaultCap, link);
  switch (read.status) {
    case GuardedRead::Status::Read:
      return parse(read.bytes);
    case GuardedRead::Status::Missing:
      openFailure_ = "The file does not exist.";
      break;
    case GuardedRead::Status::NotRegularFile:
      openFailure_ = "It is not a plain file (a link, a folder, a pipe or a device) and was not read.";
      break;
    case GuardedRead::Status::TooLarge:
      openFailure_ = "It is too large for a Plovik file and was not read.";
      break;
    case GuardedRead::Status::Failed:
      openFailure_ = read.message;
      break;
  }
  return false;
}

// parse_ws_pcdata keeps text made only of white space; without it a value of three spaces would
// read back empty. load_buffer copies the bytes, so the caller's buffer may go afterwards.
bool ProcessXML::parse(const std::string& bytes) {
  // The bytes are taken as they are: escapes make our files ASCII, and raw bytes in hand-edited files
  // are decoded value by value (UTF-8, else Latin-1).
  const pugi::xml_parse_result result = document_.load_buffer(
      bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!result) {
    // After an error pugixml can keep the part it had parsed, so it is cleared and later queries
    // find nothing.
    document_.reset();
    openFailure_ = std::string("It is not a readable XML file (") + result.description() + " at byte " +
                   std::to_string(result.offset) + ").";
    return false;
  }
  return true;
}

std::vector<XmlElement> ProcessXML::FindNodesForPath(const std::string& xpath) const {
  // The elements are handles into document_ and hold good only until it is closed or another file
  // is opened.
  std::vector<XmlElement> nodes;
  try {
    // A query may also match attributes, whose node() is null; these are left out.
    for (const pugi::xpath_node& match : document_.select_nodes(xpath.c_str()))
      if (match.node()) nodes.push_back(match.node());
  } catch (const pugi::xpath_exception& error) {
    qWarning("Invalid XML path %s: %s", xpath.c_str(), error.what());
  }
  return nodes;
}

std::vector<XmlElement> ProcessXML::FindNodesForName(const std::string& name) const {
  std::vector<XmlElement> nodes;
  for (XmlElement child : active_.children(name.c_str())) nodes.push_back(child);
  return nodes;
}

namespace {
std::string lastChildText(XmlElement parent, const std::string& name) {
  XmlElement last;
  for (XmlElement child : parent.children(name.c_str())) last = child;
  // A null active element has no children, so it gives "" here and the value methods need no check
  // of their own.
  return last ? last.text().get() : std::string();
}
}  // namespace

std::string ProcessXML::StringValue(const std::string& name) const {
  return unescapeXmlValue(lastChildText(active_, name));
}

std::int64_t ProcessXML::IntValue(const std::string& name) const {
  // The view below points into this string, so it must stay alive until the parsing is done.
  const std::string stored = lastChildText(active_, name);
  std::string_view text = skipSpaces(stored);
  // from_chars takes a minus sign but no plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range leaves value at 0, so the nearest limit is returned instead. Parsing stops at the
  // first character that does not belong: "12px" gives 12 and "abc" gives 0.
  if (result.ec == std::errc::result_out_of_range)
    return !text.empty() && text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                                : std::numeric_limits<std::int64_t>::max();
  return result.ec == std::errc() ? value : 0;
}

double ProcessXML::DoubleValue(const std::string& name) const {
  const std::string stored = lastChildText(active_, name);
  std::string_view text = skipSpaces(stored);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Pixel code must never see NaN or infinity from a hand-edited file.
  return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

bool ProcessXML::BoolValue(const std::string& name) const {
  return parseXmlFlag(lastChildText(active_, name));
}

bool activateFirst(ProcessXML& xml, const std::string& xpath) {
  const auto nodes = xml.FindNodesForPath(xpath);
  if (nodes.empty()) return false;
  xml.SetActiveElement(nodes.front());
  return true;
}

void ProcessXML::CloseXMLFile() {
  // The active element points into the document, so it is cleared along with it.
  active_ = XmlElement();
  document_.reset();
}

}  // namespace plovik
