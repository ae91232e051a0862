#pragma once
// The application settings, read from the settings file when a composition is created.
#include <string>

namespace plovik {

struct PLVInfo {
  std::string sDefaultPLVFilePath;
  std::string sStartupFileForegroundPath;
  std::string sStartupFileBackgroundPath;

  // Reads the settings file; a missing or unreadable file leaves the defaults. Returns false then.
  bool LoadPLVFile() { return false; }
};

}  // namespace plovik
