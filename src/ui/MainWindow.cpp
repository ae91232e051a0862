/*
 * Builds the window from its generated form, whose full type the destructor needs.
 */
#include "ui/MainWindow.h"

#include "ui_MainWindow.h"

namespace plovik {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
  ui_->setupUi(this);
}

MainWindow::~MainWindow() = default;

}  // namespace plovik
