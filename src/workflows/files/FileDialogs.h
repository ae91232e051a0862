#pragma once
// The file panels the file actions and the pages show, as an interface so that the actions run without
// windows in tests. Every call blocks until the user answers; nothing means cancelled or nothing chosen.
#include <optional>
#include <string>
#include <vector>

namespace plovik {

struct OpenFileRequest {
  std::string title;
  std::string startLocation;       // a folder, or a file whose folder to open with it selected
  std::vector<std::string> types;  // extensions offered, without the dot
  bool foldersToo = false;         // a folder may be chosen as well as a file
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // One existing file (or folder, when the request allows it).
  virtual std::optional<std::string> openFile(const OpenFileRequest& request) = 0;
  // A file to write, starting in startFolder with proposedName in the name field.
  virtual std::optional<std::string> saveFile(const std::string& startFolder,
                                              const std::string& proposedName) = 0;
  // One existing folder, starting in startFolder: the folder picker of every page.
  virtual std::optional<std::string> FindFolder(const std::string& title, const std::string& startFolder) = 0;
};

}  // namespace plovik
