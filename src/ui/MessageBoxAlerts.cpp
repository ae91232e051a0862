#include "ui/MessageBoxAlerts.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/MainThread.h"

namespace plovik {

void MessageBoxAlerts::show(AlertRequest request, std::function<void(int)> onAnswer) {
  postToMain([request = std::move(request), onAnswer = std::move(onAnswer)] {
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(request.title));
    box.setText(QString::fromStdString(request.title));
    box.setInformativeText(QString::fromStdString(request.message));
    std::vector<QPushButton*> buttons;
    for (const std::string& title : request.buttons)
      buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    if (!buttons.empty()) box.setDefaultButton(buttons.front());
    box.exec();
    if (!onAnswer) return;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (box.clickedButton() == buttons[i]) onAnswer(static_cast<int>(i));
  });
}

}  // namespace plovik
