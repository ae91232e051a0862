/*
 * Holds the default settings and panel texts of the editor's brushes in one constant table and
 * serves both the fill of the brush table and the key lookups from it. fillBrushTable first resets
 * each slot and then lays the rows over it, so a slot without a row stays blank with its controls
 * disabled. The two lookups scan the same rows in opposite directions, which keeps keys and slots
 * in agreement.
 */
#include "ui/editor/GUI_BrushInfo.h"

namespace plovik {

namespace {

// One row of defaults. The slot is used as an unchecked index into the brush table, so it must
// stay below kBrushSlots; slots and keys must each be unique, because the lookups stop at the
// first match.
struct BrushRow {
  int slot;
  char key;
  const char* name;
  bool colorEnabled;
  bool hasColor;  // a colour is stored (slot 7 keeps one it does not use)
  std::uint8_t red, green, blue;
  bool sliderEnabled;
  double slider;
  const char *sliderMin, *sliderMax, *sliderText;
  bool checkBoxEnabled;
  const char* checkBoxName;
  bool checkBox;
};

// The texts are the panel's own, repeats and misspellings included.
constexpr BrushRow kBrushRows[] = {
    {1, 'b', "Blend Foreground", false, false, 0, 0, 0, true, 0.5, "Background", "Foreground", "Blend", false, "",
     false},
    {2, 'p', "Paint", true, true, 40, 40, 150, false, 0.5, "Low", "High", "Tolerance", true, "Keep Grayscale",
     false},
    {3, 'e', "Erase Foreground", false, false, 0, 0, 0, false, 0, "", "", "Not active for Erase", true,
     "Erase only if green", false},
    {4, 'r', "Restore Foreground", false, false, 0, 0, 0, false, 0, "", "", "Not active for Restor", true,
     "Restore Green Areas", true},
    {5, '6', "Brightness", false, false, 0, 0, 0, true, 0.5, "Darker", "Brighter", "", false, "", false},
    {6, '7', "Contrast", false, false, 0, 0, 0, true, 0.5, "Less", "More", "Contrast", false, "", false},
    {7, 's', "Remove Green Spill", false, true, 180, 140, 90, false, 0.5, "10", "100", "Sample Radius", false, "",
     false},
    {8, '3', "Restore Black", false, false, 0, 0, 0, true, 0.5, "Low", "High", "Tolerance", false, "", false},
    {9, 'w', "Make Whiter", false, false, 0, 0, 0, true, 0.5, "Low", "High", "Tolerance", false, "", false},
    {10, '2', "Blend Edge", false, false, 0, 0, 0, true, 0.25, "1", "10", "Edge Sample", false, "", false},
    {11, 'f', "Filter Color", true, true, 180, 140, 90, false, 0.5, "Low", "High", "Tolerance", false, "", false},
    {13, '4', "Blur", false, false, 0, 0, 0, true, 0.25, "1", "10", "Blur Radius", false, "", false},
    {14, '5', "Smooth", false, false, 0, 0, 0, true, 0.25, "1", "10", "Smooth Radius", false, "", false},
    {15, 'c', "Copy", false, false, 0, 0, 0, false, 0.5, "2", "10", "Edge Sample", true, "Lock Anchor", false},
    {16, 'h', "Restore Hair", true, true, 180, 140, 90, false, 0.5, "Background", "Foreground", "Blend", false, "",
     false},
    {17, '8', "Paint", true, true, 40, 40, 150, true, 0.25, "Low", "High", "Tolerance", true, "Invert Selection",
     false},
};

// The slots whose packed colour is filled in at start.
bool keepsPackedColor(int slot) { return slot == 2 || slot == 7 || slot == 11 || slot == 16; }

}  // namespace

// Leaves the colour, the numbers and the texts alone, so it is no full reset by itself.
void GUI_BrushInfo::init() {
  bColorEnabled = bSliderEnabled = bCheckBoxEnabled = false;
  bCheckBoxValue = false;
}

// A field added to the struct must be added here too, or a copy silently keeps the target's old
// value.
void GUI_BrushInfo::copySetting(const GUI_BrushInfo& other) {
  lColor = other.lColor;
  red = other.red;
  green = other.green;
  blue = other.blue;
  dBrushSlider = other.dBrushSlider;
  dRadius = other.dRadius;
  dHardness = other.dHardness;
  dTransparency = other.dTransparency;
  bColorEnabled = other.bColorEnabled;
  bSliderEnabled = other.bSliderEnabled;
  bCheckBoxEnabled = other.bCheckBoxEnabled;
  bCheckBoxValue = other.bCheckBoxValue;
  iHairColor = other.iHairColor;
}

void fillBrushTable(BrushTable& table) {
  for (GUI_BrushInfo& brush : table) {
    // Assigning a default object clears the texts and numbers that init does not touch, so a
    // refill keeps nothing of earlier edits.
    brush = GUI_BrushInfo{};
    brush.init();
  }
  for (const BrushRow& row : kBrushRows) {
    GUI_BrushInfo& brush = table[static_cast<std::size_t>(row.slot)];
    brush.sBrushName = row.name;
    brush.dRadius = 0.25;
    brush.dHardness = 0.5;
    brush.dTransparency = 1.0;
    brush.bColorEnabled = row.colorEnabled;
    // Rows without a colour keep the zero bytes of the reset, which is black.
    if (row.hasColor) {
      brush.red = row.red;
      brush.green = row.green;
      brush.blue = row.blue;
    }
    // The 64-bit operands keep the value positive although the alpha byte sets bit 31. Slot 2 with
    // 40, 40, 150 gives 0xFF282896.
    if (keepsPackedColor(row.slot))
      brush.lColor = 0xFF000000LL | (std::int64_t{row.red} << 16) | (std::int64_t{row.green} << 8) | row.blue;
    brush.bSliderEnabled = row.sliderEnabled;
    brush.dBrushSlider = row.slider;
    brush.sSliderMin = row.sliderMin;
    brush.sSliderMax = row.sliderMax;
    brush.sSliderText = row.sliderText;
    brush.bCheckBoxEnabled = row.checkBoxEnabled;
    brush.sCheckBoxName = row.checkBoxName;
    brush.bCheckBoxValue = row.checkBox;
  }
}

// The comparison is exact: 'b' gives 1, while 'B' finds nothing and gives -1.
int brushSlotForKey(char key) {
  for (const BrushRow& row : kBrushRows)
    if (row.key == key) return row.slot;
  return -1;
}

// Slots 0, 12, 18 and 19 have no row and give 0, as does a number outside the table.
char brushKeyForSlot(int slot) {
  for (const BrushRow& row : kBrushRows)
    if (row.slot == slot) return row.key;
  return 0;
}

}  // namespace plovik
