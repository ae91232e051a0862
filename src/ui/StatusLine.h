#pragma once
// A line of notice or status text that keeps its room. It wraps at word boundaries, and at any width
// it is as tall (and asks to be as wide) as the largest of the texts it may show, whichever it shows,
// also while hidden: a notice that appears, changes or hides moves no control beside or below it.
#include <QLabel>
#include <QStringList>

namespace plovik {

class StatusLine : public QLabel {
  Q_OBJECT
 public:
  explicit StatusLine(QWidget* parent = nullptr);

  // The texts the line may show besides the one it shows now (a text with names or numbers in it
  // stands for the longest the line is expected to hold).
  void holdRoomFor(const QStringList& texts);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

 private:
  // measure_ set up as this line is, showing text.
  QLabel& measuring(const QString& text) const;

  QStringList texts_;
  mutable QLabel measure_;
};

}  // namespace plovik
