/*
 * Redirects three environment variables to folders under a new temporary root and puts the old
 * values back at the end. The environment belongs to the whole process, so nested homes must go in
 * reverse order of creation.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/Paths.h"
#include "support/Files.h"

namespace plovik::test {

namespace {
// An unset variable is told apart from an empty one, so that restore() can unset it again.
bool save(const char* name, std::string& into) {
  const char* value = std::getenv(name);
  if (value) into = value;
  return value != nullptr;
}

void restore(const char* name, bool had, const std::string& value) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}
}  // namespace

TempHome::TempHome() {
  hadHome_ = save("HOME", savedHome_);
  hadData_ = save("XDG_DATA_HOME", savedData_);
  hadSupport_ = save("PLOVIK_SUPPORT_DIR", savedSupport_);
  std::string pattern = (std::filesystem::temp_directory_path() / "plovik-test-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  root_ = pattern;
  for (const auto& dir : {home(), dataHome(), supportDir()}) std::filesystem::create_directories(dir);
  setenv("HOME", home().c_str(), 1);
  setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
  setenv("PLOVIK_SUPPORT_DIR", supportDir().c_str(), 1);
}

TempHome::~TempHome() {
  restore("HOME", hadHome_, savedHome_);
  restore("XDG_DATA_HOME", hadData_, savedData_);
  restore("PLOVIK_SUPPORT_DIR", hadSupport_, savedSupport_);
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

void installStandardLists() {
  const std::filesystem::path folder = supportXmlDir();
  std::filesystem::create_directories(folder);
  // copy_file throws when the target exists, so this works once per home.
  for (const char* name : {"ImageSize.xml", "Printer.xml"})
    std::filesystem::copy_file(sourceResourcesDir() / name, folder / name);
}

}  // namespace plovik::test
