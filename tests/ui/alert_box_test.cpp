#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "ui/MessageBoxAlerts.h"

namespace plovik {
namespace {

struct AlertCase {
  const char* title;
  const char* message;
};

// The label of the box that shows text.
const QLabel* labelShowing(const QMessageBox& box, const QString& text) {
  for (const QLabel* label : box.findChildren<QLabel*>())
    if (label->text() == text && label->isVisible()) return label;
  return nullptr;
}

TEST(AlertBox, ShowsTitleAndEveryLineOfTheMessageUnwrapped) {
  const AlertCase cases[] = {
      {"", "Cound not load file: IMG_2024_portrait.jpg, check your file permissions"},
      {"Could not open /home/someone/Pictures/March/portrait.jpg", "The file does not exist."},
      {"You cannot save an image to selected location\nYou must have program write permisson set", ""},
  };
  for (const AlertCase& c : cases) {
    SCOPED_TRACE(c.title);
    const auto box = alertBox({c.title, c.message, {"OK"}});
    box->show();
    const QString title = QString::fromUtf8(c.title);
    const QString message = QString::fromUtf8(c.message);
    for (const QString& text : {title, message}) {
      if (text.isEmpty()) continue;
      const QLabel* label = labelShowing(*box, text);
      ASSERT_NE(label, nullptr) << text.toStdString();
      const QFontMetrics metrics(label->font());
      for (const QString& line : text.split('\n'))
        EXPECT_GE(label->width(), metrics.horizontalAdvance(line)) << line.toStdString();
      // Unwrapped: at its width the text needs no more lines than at any width.
      if (label->wordWrap()) {
        EXPECT_EQ(label->heightForWidth(label->width()), label->heightForWidth(100000));
      }
    }
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->defaultButton()->text(), "OK");
  }
}

}  // namespace
}  // namespace plovik
