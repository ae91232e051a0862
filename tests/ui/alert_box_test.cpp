/*
 * Checks how alerts look and how they queue. The first two tests build a single box with alertBox
 * and measure its labels against the font and the screen. The last one posts alerts from a second
 * thread while the test's own thread pumps events, reads whichever box is open and clicks it as a
 * user would, then compares the totals.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <map>
#include <regex>
#include <thread>

#include "ui/MessageBoxAlerts.h"

namespace plovik {
namespace {

// Borrows its strings, so a text passed through c_str() must outlive the case.
struct AlertCase {
  const char* title;
  const char* message;
};

// The label of the box that shows text.
const QLabel* labelShowing(const QMessageBox& box, const QString& text) {
  // The match is exact, so a label whose text was given extra break characters is not found here;
  // the fit test strips those itself.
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
      // An empty half of an alert has no label to look for.
      if (text.isEmpty()) continue;
      const QLabel* label = labelShowing(*box, text);
      ASSERT_NE(label, nullptr) << text.toStdString();
      const QFontMetrics metrics(label->font());
      // Each line is measured by itself, since a line break in the text is intended and only the
      // widest line sets the width needed.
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

// A text far wider than the screen, words and a long path alike, wraps inside the box, the box grows
// to show it whole and lies on the screen (in the 1366 x 768 run too, see CMakeLists.txt).
TEST(AlertBoxFit, AnAlertShowsItsWholeTextInsideTheScreen) {
  const std::string path = "/home/photographer/" + std::string(120, 'p') + "/Plovik/PLVXML/Delivery.xml";
  // The path has 166 characters, so words grows until it reaches 134: eight rounds of 17 give 136,
  // and the message is 136 + 166 + 1 = 303 long. The path must stay under 300, or the unsigned
  // subtraction wraps round.
  std::string words;
  while (words.size() < 300 - path.size()) words += "the text goes on ";
  const std::string message = words + path + ".";
  ASSERT_GE(message.size(), 300u);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  for (const AlertCase& c : {AlertCase{"Mail Failed to send", message.c_str()},
                             AlertCase{"", message.c_str()}, AlertCase{message.c_str(), ""}}) {
    SCOPED_TRACE(c.title);
    const auto box = alertBox({c.title, c.message, {"OK"}});
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_TRUE(available.contains(box->frameGeometry()))
        << box->frameGeometry().x() << "," << box->frameGeometry().y() << " " << box->frameGeometry().width()
        << "x" << box->frameGeometry().height() << " in " << available.width() << "x" << available.height();
    bool found = false;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      QString shown = label->text();
      // Zero-width spaces only offer places to wrap, so they are taken out before comparing with
      // the message.
      shown.remove(QChar(0x200B));
      if (shown != QString::fromStdString(message)) continue;
      found = true;
      EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box.get(), QPoint(0, 0)), label->size())));
      const QRect room = label->contentsRect();
      // Lays the text out again at the label's inner width with practically unlimited height. A
      // run that cannot be broken makes the result wider than the room, and too many lines make it
      // taller.
      const QRect needed =
          QFontMetrics(label->font())
              .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
      EXPECT_LE(needed.width(), room.width());
      EXPECT_LE(needed.height(), room.height());
    }
    EXPECT_TRUE(found) << "no label shows the whole text";
  }
}

// The message boxes on screen.
std::vector<QMessageBox*> openBoxes() {
  std::vector<QMessageBox*> open;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) open.push_back(box);
  return open;
}

QAbstractButton* buttonTitled(const QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == text) return button;
  return nullptr;
}

// Fifty alerts from a thread while one is open: never two boxes at once, identical ones merged with
// their count, none lost, and each question answered through its own callback.
TEST(MessageBoxAlerts, OneBoxAtATimeMergingOnlyWhatNeedsNoAnswer) {
  MessageBoxAlerts alerts;
  alerts.show({"Mail Sent", "", {"OK"}});
  ASSERT_EQ(openBoxes().size(), 1u);

  const std::vector<AlertRequest> plain = {{"Mail Sent", "", {"OK"}},
                                           {"Mail Failed to send", "554 refused", {"OK"}},
                                           {"Error", "Message Failed to Send", {"OK"}}};
  // -1 marks a question whose callback has not run.
  std::vector<int> answers(2, -1);
  std::atomic<int> answered{0};
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    for (int i = 0; i < 48; ++i) {
      alerts.show(plain[static_cast<std::size_t>(i % 3)]);
      if (i == 10 || i == 30) {
        const std::size_t which = i == 10 ? 0 : 1;
        alerts.show({"Delete?", "Delete the label?", {"Yes", "No"}}, [&, which](int answer) {
          answers[which] = answer;
          ++answered;
        });
      }
      if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Set after the last show, so the loop below cannot start counting towards its end while
    // alerts are still being posted.
    posted = true;
  });

  std::map<std::string, int> seen;  // title -> alerts shown, counts included
  int questions = 0, boxes = 0;
  const std::regex count(R"(This happened (\d+) times\.$)");
  // Ends after 20 empty rounds in a row once posting is over; a box that turns up late sets the
  // count back to 0.
  for (int idle = 0; idle < 20;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::vector<QMessageBox*> open = openBoxes();
    ASSERT_LE(open.size(), 1u);
    if (open.empty()) {
      idle += posted ? 1 : 0;
      continue;
    }
    idle = 0;
    ++boxes;
    QMessageBox& box = *open.front();
    const std::string title = box.text().toStdString();
    const std::string informative = box.informativeText().toStdString();
    std::smatch m;
    // A merged box counts for the number it states, any other for 1, so the totals hold however
    // the alerts happened to be merged. The match points into informative, which is why that is a
    // named string.
    seen[title] += std::regex_search(informative, m, count) ? std::stoi(m[1]) : 1;
    if (title == "Delete?") {
      EXPECT_EQ(informative, "Delete the label?") << "a question is never merged";
      // The first question gets Yes and the second No, which must arrive as button indexes 0 and 1
      // in their own slots of answers.
      buttonTitled(box, questions++ == 0 ? "Yes" : "No")->click();
    } else {
      buttonTitled(box, "OK")->click();
    }
  }
  poster.join();
  // 48 posts over three texts make 16 each, and the box opened before the thread started makes
  // Mail Sent 17.
  EXPECT_EQ(seen, (std::map<std::string, int>{
                      {"Mail Sent", 17}, {"Mail Failed to send", 16}, {"Error", 16}, {"Delete?", 2}}));
  // Without merging there would be 1 + 48 + 2 = 51 boxes.
  EXPECT_LT(boxes, 51) << "identical alerts waiting together are shown once";
  EXPECT_EQ(answered.load(), 2);
  EXPECT_EQ(answers, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace plovik
