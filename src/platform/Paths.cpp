/*
 * Builds folder paths as plain strings from environment variables, with fallbacks ending at the
 * home folder. Nothing is created or checked on disk, so a returned folder may not exist yet.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace plovik {

namespace {
// An unset variable and an empty one both come back as "", so callers fall back in either case.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string xdgDataHome() {
  std::string data = env("XDG_DATA_HOME");
  return data.empty() ? homeDir() + "/.local/share" : data;
}
}  // namespace

std::string homeDir() {
  std::string home = env("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string supportDir() {
  std::string dir = env("PLOVIK_SUPPORT_DIR");
  return dir.empty() ? xdgDataHome() + "/Plovik" : dir;
}

std::string supportXmlDir() { return supportDir() + "/PLVXML"; }
std::string tempFilesDir() { return supportDir() + "/TempFiles"; }
std::string homeResourceDir() { return homeDir() + "/Pictures/Plovik"; }
std::string userApplicationsDir() { return xdgDataHome() + "/applications"; }

std::string expandTilde(const std::string& path) {
  if (path == "~") return homeDir();
  // Dropping only the tilde keeps the slash: "~/a" with home "/home/u" gives "/home/u/a". A form
  // such as "~bob/a" does not match.
  if (path.rfind("~/", 0) == 0) return homeDir() + path.substr(1);
  return path;
}

}  // namespace plovik
