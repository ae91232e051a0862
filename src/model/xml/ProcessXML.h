#pragma once
// Writes and reads the program's XML files (projects, presets, settings, size and template lists).
//
// Writing is a stream of lines: the declaration, then one tag or value per line, four spaces of indent
// per open element. String values are escaped byte by byte ("#" and three decimal digits for every
// byte outside digits, letters, space, "-", "." and "/"), so every file is plain ASCII. The file is
// replaced whole through a WholeFileWriter: a failure at any point leaves the old file as it was.
//
// Reading parses the whole file, selects elements by XPath and reads named children of one active
// element; a missing child reads as "", 0, 0.0 or false, and of several children of one name the last
// wins. Numbers are written and read the same whatever the process locale. Make one ProcessXML per file.
#include <sys/types.h>

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/GuardedRead.h"
#include "platform/WholeFile.h"

namespace plovik {

using XmlElement = pugi::xml_node;

class ProcessXML {
 public:
  ProcessXML() = default;
  ProcessXML(const ProcessXML&) = delete;
  ProcessXML& operator=(const ProcessXML&) = delete;

  // Escaped values are cut to this many bytes; the reader decodes no more of a value than this.
  static constexpr std::size_t kMaxValueBytes = 9999;

  // Writing. StartXMLSave creates the temporary file with the given permissions for a new file (before
  // the umask; a file being replaced keeps its own) and answers false, logging, when it cannot; every
  // later call then does nothing and EndXMLSave fails.
  bool StartXMLSave(const std::string& path, mode_t mode = 0666);
  void OpenNode(const std::string& name);
  void CloseNode(const std::string& name);
  void SaveIntValue(const std::string& name, std::int64_t value);
  void SaveDoubleValue(const std::string& name, double value);
  void SaveBoolValue(const std::string& name, bool value);
  void SaveStringValue(const std::string& name, const std::string& value);
  // Writes, flushes and renames the temporary file over the target. Answers whether the target now
  // holds the new content; on failure the target is untouched, the temporary file removed and the
  // failure logged.
  bool EndXMLSave();

  // Reading. OpenXMLFile answers whether a document was parsed; a missing or malformed file gives false,
  // and openFailure() then says why in a sentence for the user. It reads the user's own files (settings,
  // lists, presets) through readGuardedFile, following a link at the name: never through a pipe or a
  // device.
  bool OpenXMLFile(const std::string& path);
  // The same for a file in a folder others may write (projects: event jobs, batch settings, the
  // companions of photos), read through readGuardedFile: never through a pipe or at any size, and through
  // a link only where the user named the file.
  bool OpenGuardedXMLFile(const std::string& path, LinkAtName link = LinkAtName::Refuse);
  const std::string& openFailure() const { return openFailure_; }
  // Matching elements of the document; an empty list when none match or the query is invalid.
  std::vector<XmlElement> FindNodesForPath(const std::string& xpath) const;
  // The active element's children of that name.
  std::vector<XmlElement> FindNodesForName(const std::string& name) const;
  void SetActiveElement(XmlElement element) { active_ = element; }
  XmlElement ActiveElement() const { return active_; }
  std::string StringValue(const std::string& name) const;
  std::int64_t IntValue(const std::string& name) const;
  double DoubleValue(const std::string& name) const;
  bool BoolValue(const std::string& name) const;
  void CloseXMLFile();

 private:
  bool startOpening(const std::string& path);
  bool parse(const std::string& bytes);
  void writeLine(const std::string& text);
  void writeValue(const std::string& name, const std::string& text);

  WholeFileWriter file_;
  std::string pending_;
  int level_ = 0;

  pugi::xml_document document_;
  XmlElement active_;
  std::string openFailure_;
};

// Makes the first element matching xpath the active one; false, leaving the active element as it was,
// when none matches.
bool activateFirst(ProcessXML& xml, const std::string& xpath);

// The escaped form of a string (any bytes), at most ProcessXML::kMaxValueBytes long and never cut inside a
// character.
std::string escapeXmlValue(const std::string& text);
// The string an escaped value stands for: "#ddd" becomes byte ddd, a "#" without three digits gives the
// value of the digits it has and, with none, ends the string. The bytes come back exactly as saved,
// valid UTF-8 or not. A result holding "~" is standardised as a path.
std::string unescapeXmlValue(const std::string& text);
// The flag rule of the files: true when the text starts, after spaces and zeros, with Y, y, T, t or 1-9.
bool parseXmlFlag(const std::string& text);

}  // namespace plovik
