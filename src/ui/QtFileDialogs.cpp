/*
 * Asks the user for a file or folder with Qt's file dialog and returns the chosen path. Each
 * request sets up its own dialog and hands it to run, which blocks until the dialog closes and
 * gives no value when it was cancelled.
 */
#include "ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace plovik {

namespace {

constexpr double kPanelOpacity = 0.95;

// Only the first selected path is returned, even if the dialog holds several.
std::optional<std::string> run(QFileDialog& dialog) {
  dialog.setWindowOpacity(kPanelOpacity);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

// File names on Linux are case-sensitive: offer every type in both cases.
QString nameFilter(const std::vector<std::string>& types) {
  // The types "jpg" and "JPG" together give "*.jpg *.JPG" once: the second type yields the same
  // two variants, which the contains check drops.
  QStringList patterns;
  for (const std::string& type : types) {
    const QString extension = QString::fromStdString(type);
    for (const QString& variant : {extension.toLower(), extension.toUpper()})
      if (!patterns.contains("*." + variant)) patterns << "*." + variant;
  }
  return QFileDialog::tr("Supported files (%1)").arg(patterns.join(' '));
}

}  // namespace

std::optional<std::string> QtFileDialogs::openFile(const OpenFileRequest& request) {
  QFileDialog dialog(parent_, QString::fromStdString(request.title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(nameFilter(request.types));
  const QFileInfo start(QString::fromStdString(request.startLocation));
  // A start location that is an existing file opens its folder with the file selected. Anything
  // else, including a path that does not exist, is passed on as the folder.
  if (start.isFile()) {
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  } else {
    dialog.setDirectory(start.filePath());
  }
  return run(dialog);
}

std::optional<std::string> QtFileDialogs::saveFile(const std::string& startFolder,
                                                   const std::string& proposedName) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile accepts a name that does not exist yet, which a new file needs.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(QString::fromStdString(startFolder));
  dialog.selectFile(QString::fromStdString(proposedName));
  return run(dialog);
}

std::optional<std::string> QtFileDialogs::pickFolder(const std::string& title) {
  QFileDialog dialog(parent_, QString::fromStdString(title));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return run(dialog);
}

}  // namespace plovik
