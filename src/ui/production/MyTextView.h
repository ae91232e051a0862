#pragma once
// The one text view in which every free text label is edited. It takes plain text only: a label's
// looks are its own fields, never formats pasted in with the text.
#include <QTextEdit>

namespace plovik {

class MyTextView final : public QTextEdit {
  Q_OBJECT
 public:
  explicit MyTextView(QWidget* parent = nullptr) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
  }
};

}  // namespace plovik
