/*
 * Names the XML files of the support folder and prepares that folder before a save;
 * startSupportXmlSave comes before the value calls, and EndXMLSave finishes the file.
 */
#include "model/xml/SupportXml.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <filesystem>

#include "platform/Paths.h"

namespace plovik {

bool ensureSupportXmlDir() {
  const std::string path = supportXmlDir();
  std::error_code error;
  // The error is not looked at, because the stat below decides: it also catches a plain file
  // standing at the name.
  std::filesystem::create_directories(path, error);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Settings name private folders and accounts: no one else may list or read them.
  if (info.st_uid == ::getuid() && (info.st_mode & 0777) != 0700) ::chmod(path.c_str(), 0700);
  return true;
}

std::string supportXmlPath(const std::string& name) { return supportXmlDir() + "/" + name; }

bool startSupportXmlSave(ProcessXML& xml, const std::string& name, mode_t mode) {
  if (!ensureSupportXmlDir()) {
    qWarning("Open of testout for writing failed");
    return false;
  }
  return xml.StartXMLSave(supportXmlPath(name), mode);
}

}  // namespace plovik
