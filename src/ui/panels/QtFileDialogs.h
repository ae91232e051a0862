#pragma once
// The file panels as Qt file dialogs: modal, slightly transparent, able to create folders, and never
// opening at the top of the file system.
#include <QWidget>

#include "workflows/files/FileDialogs.h"

namespace plovik {

class QtFileDialogs final : public FileDialogs {
 public:
  // The dialogs are centred on parent (nullptr: the screen); it must outlive this object.
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  std::optional<std::string> openFile(const OpenFileRequest& request) override;
  std::optional<std::string> saveFile(const std::string& startFolder,
                                      const std::string& proposedName) override;
  std::optional<std::string> FindFolder(const std::string& title, const std::string& startFolder) override;

 private:
  QWidget* parent_;
};

}  // namespace plovik
