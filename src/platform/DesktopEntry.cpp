/*
 * Puts a launcher entry in the user's applications folder and recognises one already there. Adding
 * begins with the existence test, and both build the Exec line with desktopExecValue, so the line
 * written now is byte for byte the line looked for at the next start. A change to that format
 * makes an own entry written earlier stop matching.
 */
#include "platform/DesktopEntry.h"

#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Paths.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {
std::string lower(std::string text) {
  // tolower is defined only for unsigned char values and EOF, so a byte of 0x80 or above must not
  // arrive as a negative char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

constexpr char kOwnEntry[] = "plovik.desktop";

// Whether an Exec line of the entry satisfies the test.
template <class Test>
bool anyExecLine(const fs::path& entry, Test test) {
  // A file that cannot be opened yields no lines and so counts as no match.
  std::ifstream in(entry);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Exec=", 0) == 0 && test(line)) return true;
  return false;
}

// Values of string keys escape the backslash and control characters.
std::string escapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}
}  // namespace

std::string desktopExecValue(const std::string& executable) {
  // Inside a quoted argument the characters " ` $ and \ take a backslash; a literal % is written %%.
  std::string quoted = "\"";
  for (char c : executable) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += "\" %F";
  // Two layers, in this order: the quoting above is for the command line, escapeValue for the
  // entry file, whose own escapes are undone first on reading. The path /opt/a$b is quoted as
  // "/opt/a\$b" and stored as "/opt/a\\$b" %F.
  return escapeValue(quoted);
}

bool applicationExistsInDock(const std::string& executable) {
  std::error_code error;
  fs::directory_iterator entries(userApplicationsDir(), error);
  if (error) return false;
  const std::string ownExec = "Exec=" + desktopExecValue(executable);
  for (const fs::directory_entry& entry : entries) {
    if (entry.path().extension() != ".desktop") continue;
    const bool found =
        entry.path().filename() == kOwnEntry
            ? anyExecLine(entry.path(), [&](const std::string& line) { return line == ownExec; })
            : anyExecLine(entry.path(), [](const std::string& line) {
                return lower(line).find("plovik") != std::string::npos;
              });
    if (found) return true;
  }
  return false;
}

bool addApplicationToDock(const std::string& executable, const std::string& icon) {
  if (applicationExistsInDock(executable)) return true;
  const fs::path folder = userApplicationsDir();
  std::error_code error;
  // The error is not looked at here: without the folder the write below fails, and that is what
  // gets reported.
  fs::create_directories(folder, error);
  std::ostringstream entry;
  entry << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Plovik\n"
        << "Comment=Composite green- and blue-screen photographs\n"
        << "Exec=" << desktopExecValue(executable) << "\n"
        << "Icon=" << escapeValue(icon) << "\n"
        << "Terminal=false\n"
        << "Categories=Graphics;Photography;\n"
        << "MimeType=image/jpeg;image/png;image/tiff;\n";
  // Written under a name of this save's own, so two instances starting at once never write into one file.
  if (!writeWholeFile((folder / kOwnEntry).string(), entry.str())) {
    qWarning("Could not write the desktop entry in %s", folder.c_str());
    return false;
  }
  return true;
}

}  // namespace plovik
