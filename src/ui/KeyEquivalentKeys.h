#pragma once
// Which key equivalents are keys the user presses, and when: the one rule for the whole application.
//
// Most key equivalents in the forms only tell a handler which cell of a radio group sent it, and
// several groups on one page share "1", "2" and "3", so those never act as keys. These do, each while
// the window and the mode that show its control are in front:
//   - the sixteen brush buttons, while the brush editor is open, from the control window and from the
//     main window;
//   - the main window's mouse-mode radios ("1", "2", "f", "b", "t"), while the editor is closed;
//   - the event tab's radios, while the event tab shows (the editor is closed then).
// Within one window and mode no two of them share a key, so Qt always fires the one control (two live
// shortcuts on one key would fire neither).
//
// The focused control comes first: a key typed into a text field stays text, and the image view keeps
// its own editor keys (PLVView).
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <vector>

class QAbstractButton;
class QWidget;

namespace plovik {

class PLVView;

class KeyEquivalentKeys : public QObject {
  Q_OBJECT
 public:
  // eventPage may be null (the keys of a page that is not built are not bound). Every widget outlives
  // this object, which follows the view's editor from now on.
  KeyEquivalentKeys(QWidget& mainWindow, PLVView& view, QWidget& controlWindow, QWidget& brushPanel,
                    QWidget* eventPage, QObject* parent = nullptr);

 private:
  enum class Live { WhileEditing, WhileNotEditing, WhenShown };
  struct Key {
    QPointer<QShortcut> shortcut;  // gone with its control or window
    QKeySequence sequence;
    Live live;
  };

  // Binds the key equivalent of every button inside controls, in each window of windows: in the
  // button's own window the key lives on the button (so it is live only while the button shows),
  // elsewhere on the window.
  void bind(QWidget& controls, std::initializer_list<QWidget*> windows, Live live);
  void editorChanged(bool open);

  std::vector<Key> keys_;
};

}  // namespace plovik
