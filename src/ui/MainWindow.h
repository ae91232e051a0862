#pragma once
#include <QMainWindow>
#include <memory>

namespace Ui {
class MainWindow;
}

namespace plovik {

// The main display window that shows the composition.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

 private:
  std::unique_ptr<Ui::MainWindow> ui_;
};

}  // namespace plovik
