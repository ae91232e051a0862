/*
 * Turns clicks on the macro page into choices stored in the composition, then runs the macro rule
 * on them. Handlers write the fields first and applyMacro follows, so the cells are redrawn from
 * what is stored rather than from the click. The signal that ends the redraw lets the manual page
 * refresh, and that page's updateCombineUI requests the pass.
 */
#include "ui/control/KeyingMacroPage.h"

#include <optional>
#include <utility>

#include "model/looks/KeyingMacro.h"
#include "ui/control/PanelControls.h"
#include "ui_KeyingMacroPage.h"

namespace plovik {

namespace {

using KeyChoice = std::pair<const char*, int>;

// The choice a key equivalent stands for; none for an unknown key.
std::optional<int> choiceForKey(const QString& key, std::initializer_list<KeyChoice> table) {
  // The keys must match exactly. An empty key, which keyEquivalent gives for a null control,
  // matches no entry, and the caller then keeps the stored choice.
  for (const auto& [k, choice] : table)
    if (key == QLatin1String(k)) return choice;
  return std::nullopt;
}

constexpr std::initializer_list<KeyChoice> kOneTwoThree = {{"1", 1}, {"2", 2}, {"3", 3}};

}  // namespace

KeyingMacroPage::KeyingMacroPage(QWidget* parent)
    : AdjustmentPage(parent), ui_(std::make_unique<Ui::KeyingMacroPage>()) {
  ui_->setupUi(this);
  // cellOfChoice takes the stored number less one as the position, so these lists must keep the
  // order of the stored numbers. Hair colour 4 is position 3, buttonHairBrown; reordering the list
  // would light the wrong cell.
  hairCells_ = {ui_->buttonHairRed,   ui_->buttonHairBlack, ui_->buttonHairBlond,
                ui_->buttonHairBrown, ui_->buttonHairGray,  ui_->buttonHairAuto};
  transparencyCells_ = {ui_->buttonTransparencyLess, ui_->buttonTransparencyNormal,
                        ui_->buttonTransparencyMore};
  shadowCells_ = {ui_->buttonShadowsNone, ui_->buttonShadowsSome, ui_->buttonShadowsDark};
  greenBoxes_ = {ui_->bMacroRemoveBackgroundGreen, ui_->bMacroRemoveGreenTint, ui_->bMacroRestoreGreen,
                 ui_->bMacroRestoreMoreGreen};

  // The clicked signal does not say which button sent it, so each connection captures its own
  // cell. Qt sends clicked for a user's click but not for setChecked, so showing a choice does not
  // run a handler.
  const auto bind = [this](QAbstractButton* cell, void (KeyingMacroPage::*handler)(QAbstractButton*)) {
    connect(cell, &QAbstractButton::clicked, this, [this, cell, handler] { (this->*handler)(cell); });
  };
  for (QAbstractButton* cell : hairCells_) bind(cell, &KeyingMacroPage::clickedHairRadiobutton);
  for (QAbstractButton* cell : shadowCells_) bind(cell, &KeyingMacroPage::clickedShadowRadiobutton);
  for (QAbstractButton* cell : transparencyCells_)
    bind(cell, &KeyingMacroPage::clickedTransparentRadiobutton);
  for (QAbstractButton* box : greenBoxes_)
    connect(box, &QAbstractButton::clicked, this, &KeyingMacroPage::clickedGreenRemovalCheckbox);
  connect(ui_->buttonEzCombineReset, &QPushButton::clicked, this, &KeyingMacroPage::ezCombineReset);
}

KeyingMacroPage::~KeyingMacroPage() = default;

void KeyingMacroPage::clickedHairRadiobutton(QAbstractButton* sender) {
  // The cells' keys follow their order on the page, not the stored colour numbers.
  if (const auto hair =
          choiceForKey(keyEquivalent(sender), {{"1", 4}, {"2", 3}, {"3", 2}, {"4", 1}, {"5", 5}, {"6", 6}}))
    composition().iMacroHairColor = *hair;
  // The rule runs and the cells are redrawn even when the key was unknown, which puts the display
  // back to the stored choice.
  applyMacro();
}

void KeyingMacroPage::clickedShadowRadiobutton(QAbstractButton* sender) {
  if (const auto shadows = choiceForKey(keyEquivalent(sender), kOneTwoThree))
    composition().iMacroShadows = *shadows;
  applyMacro();
}

void KeyingMacroPage::clickedTransparentRadiobutton(QAbstractButton* sender) {
  if (const auto transparency = choiceForKey(keyEquivalent(sender), kOneTwoThree))
    composition().iMacroTransparency = *transparency;
  applyMacro();
}

void KeyingMacroPage::clickedGreenRemovalCheckbox() {
  // All four boxes are read whichever one was clicked, so the rule sees one consistent set.
  SystemInfo& si = composition();
  si.bMacroRemoveBackgroundGreen = ui_->bMacroRemoveBackgroundGreen->isChecked();
  si.bMacroRemoveGreenTint = ui_->bMacroRemoveGreenTint->isChecked();
  si.bMacroRestoreGreen = ui_->bMacroRestoreGreen->isChecked();
  si.bMacroRestoreMoreGreen = ui_->bMacroRestoreMoreGreen->isChecked();
  applyMacro();
}

void KeyingMacroPage::ezCombineReset() {
  SystemInfo& si = composition();
  // Hair colour 6 is the automatic cell, shadows 1 the "none" cell and transparency 2 the "normal"
  // cell.
  si.iMacroHairColor = 6;
  si.iMacroShadows = 1;
  si.iMacroTransparency = 2;
  si.bMacroRemoveBackgroundGreen = si.bMacroRemoveGreenTint = si.bMacroRestoreGreen =
      si.bMacroRestoreMoreGreen = false;
  // Set before applyMacro, because the redraw enables the controls from this flag. The reset
  // button is not among the controls that get disabled, so it can bring the page back while the
  // keying values are the user's own.
  si.bEZCombine = true;
  applyMacro();
}

// Requests a pass directly and does not redraw the cells; they show the automatic choice at the
// next updateEzCombineUI.
void KeyingMacroPage::clickedHairAutoRadioButton() {
  composition().iMacroHairColor = 6;
  composition().StartUpdate();
}

void KeyingMacroPage::applyMacro() {
  // The rule comes first: the refresh ends in a signal on which the manual page reads the keying
  // values the rule has just written.
  UpdateEZCombineSettings(composition());
  updateEzCombineUI();
}

void KeyingMacroPage::updateEzCombineUI() {
  const SystemInfo& si = composition();
  // A stored number outside the cells' range yields no cell, and the whole group is then shown
  // off.
  showChoice(hairCells_, cellOfChoice(hairCells_, si.iMacroHairColor));
  showChoice(transparencyCells_, cellOfChoice(transparencyCells_, si.iMacroTransparency));
  showChoice(shadowCells_, cellOfChoice(shadowCells_, si.iMacroShadows));

  showChecked(ui_->bMacroRemoveBackgroundGreen, si.bMacroRemoveBackgroundGreen);
  showChecked(ui_->bMacroRemoveGreenTint, si.bMacroRemoveGreenTint);
  showChecked(ui_->bMacroRestoreGreen, si.bMacroRestoreGreen);
  showChecked(ui_->bMacroRestoreMoreGreen, si.bMacroRestoreMoreGreen);

  for (auto cells :
       {std::span<QAbstractButton* const>(hairCells_), std::span<QAbstractButton* const>(transparencyCells_),
        std::span<QAbstractButton* const>(shadowCells_), std::span<QAbstractButton* const>(greenBoxes_)})
    for (QAbstractButton* control : cells) control->setEnabled(si.bEZCombine);

  // Sent last, when this page already agrees with the composition.
  emit ezCombineUIUpdated();
}

}  // namespace plovik
