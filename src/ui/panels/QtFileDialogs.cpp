/*
 * Builds a new Qt file dialog for each request, runs it modally and returns one path, or nothing
 * when the user cancels. The three methods choose the mode, start folder and proposed name, then
 * hand the dialog to run(), which treats them all alike. Opening uses a subclass that can also
 * accept a folder as the answer.
 */
#include "ui/panels/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "workflows/files/StartFolder.h"

namespace plovik {

namespace {

constexpr double kPanelOpacity = 0.95;

// Blocks until the dialog closes. An accepted dialog with an empty selection counts as cancelled,
// so first() is not called on an empty list.
std::optional<std::string> run(QFileDialog& dialog) {
  dialog.setWindowOpacity(kPanelOpacity);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

// File names on Linux are case-sensitive: offer every type in both cases.
QString nameFilter(const std::vector<std::string>& types) {
  // Types "tif" and "TIF" together give "*.tif *.TIF": each pattern is added once, even when the
  // types repeat or have no letters to change.
  QStringList patterns;
  for (const std::string& type : types) {
    const QString extension = QString::fromStdString(type);
    for (const QString& variant : {extension.toLower(), extension.toUpper()})
      if (!patterns.contains("*." + variant)) patterns << "*." + variant;
  }
  return QFileDialog::tr("Supported files (%1)").arg(patterns.join(' '));
}

// An open panel that, when asked, takes the folder selected in its list as the answer instead of
// entering it (double-clicking still enters). Only the panel drawn by Qt can be asked that.
class FileOrFolderDialog final : public QFileDialog {
 public:
  FileOrFolderDialog(QWidget* parent, const QString& title, bool foldersToo)
      : QFileDialog(parent, title), foldersToo_(foldersToo) {
    if (foldersToo_) setOption(QFileDialog::DontUseNativeDialog);
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    if (foldersToo_ && chosen.size() == 1 && QFileInfo(chosen.first()).isDir()) {
      // Calls QDialog's accept directly, because QFileDialog's own would enter the folder instead
      // of closing with it.
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
  }

 private:
  bool foldersToo_;
};

}  // namespace

std::optional<std::string> QtFileDialogs::openFile(const OpenFileRequest& request) {
  FileOrFolderDialog dialog(parent_, QString::fromStdString(request.title), request.foldersToo);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(nameFilter(request.types));
  const QFileInfo start(QString::fromStdString(request.startLocation));
  // A start location that is a file opens its folder with the file selected; anything else is
  // taken as the folder itself.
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
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(QString::fromStdString(panelStartLocation(startFolder, "")));
  dialog.selectFile(QString::fromStdString(proposedName));
  return run(dialog);
}

std::optional<std::string> QtFileDialogs::FindFolder(const std::string& title,
                                                     const std::string& startFolder) {
  QFileDialog dialog(parent_, QString::fromStdString(title));
  dialog.setFileMode(QFileDialog::Directory);
  // This option takes effect in Directory mode, which is why the file mode is set as well.
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setDirectory(QString::fromStdString(panelStartLocation(startFolder, "")));
  return run(dialog);
}

}  // namespace plovik
