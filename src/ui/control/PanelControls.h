#pragma once
// Small helpers shared by the adjustment pages: refreshers show stored values without sending the
// controls' signals, handlers read sliders as single-precision numbers, and radio cells are read by
// their key equivalent (the "keyEquivalent" dynamic property of the forms).
#include <QAbstractButton>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <span>

#include "model/xml/FieldTable.h"

namespace plovik {

// Shows value on the slider without sending valueChanged.
void showValue(QSlider* slider, int value);
// Shows value on a slider whose integer positions are value x steps, without sending valueChanged.
void showScaledValue(QSlider* slider, double value, int steps);
// The value of such a slider, read as a single-precision number.
float scaledValue(const QSlider* slider, int steps);

// Turns the button on or off without sending signals, also when it is the checked cell of a group
// of radio buttons (which Qt would otherwise refuse to turn off).
void showChecked(QAbstractButton* button, bool on);
// Turns every cell off, then on (when not nullptr) on.
void showChoice(std::span<QAbstractButton* const> cells, QAbstractButton* on);
inline void showChoice(std::initializer_list<QAbstractButton*> cells, QAbstractButton* on) {
  showChoice(std::span<QAbstractButton* const>(cells.begin(), cells.size()), on);
}
// The cell of a 1-based choice, or nullptr when the choice names none.
QAbstractButton* cellOfChoice(std::span<QAbstractButton* const> cells, int choice);

QString keyEquivalent(const QObject* control);

// The integer a typed text starts with, after blanks (0 when it starts with no number), held inside
// range: a number typed into a box must never ask the engine for more than a loaded project may.
int typedInteger(const QString& text, Range range);

// A floating panel: a tool window of its own, built from its form.
template <class Form>
std::unique_ptr<QWidget> makePanel(Form& form) {
  auto panel = std::make_unique<QWidget>(nullptr, Qt::Tool);
  form.setupUi(panel.get());
  return panel;
}

// An integer slider bound to an int field: stored = value - offset, shown = field + offset.
template <class Owner>
struct SliderField {
  QSlider* slider;
  Relaxed<int> Owner::*field;
  int offset = 0;
};

template <class Owner>
void storeSliders(std::span<const SliderField<Owner>> fields, Owner& owner) {
  for (const auto& f : fields)
    owner.*f.field = static_cast<int>(static_cast<float>(f.slider->value()) - f.offset);
}

template <class Owner>
void showSliders(std::span<const SliderField<Owner>> fields, const Owner& owner) {
  for (const auto& f : fields) showValue(f.slider, owner.*f.field + f.offset);
}

}  // namespace plovik
