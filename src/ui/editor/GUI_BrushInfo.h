#pragma once
// The settings and panel texts of one editor brush, and the table of the editor's twenty brush slots.
#include <array>
#include <cstdint>
#include <string>

namespace plovik {

struct GUI_BrushInfo {
  std::int64_t lColor = 0;  // packed opaque colour 0xFFRRGGBB; filled in at start, never read
  std::uint8_t red = 0, green = 0, blue = 0;
  double dBrushSlider = 0;   // the general slider, 0 to 1
  double dRadius = 0;        // output pixels = integer part of dRadius x 200
  double dHardness = 0;      // inner share of the radius painted at full strength
  double dTransparency = 0;  // overall strength
  bool bColorEnabled = false, bSliderEnabled = false, bCheckBoxEnabled = false;
  std::string sCheckBoxName, sSliderMin, sSliderMax, sSliderText, sBrushName;
  bool bCheckBoxValue = false;
  std::int32_t iHairColor = 0;

  // Clears the three enable flags and the checkbox.
  void init();
  // Every field of other but the five texts.
  void copySetting(const GUI_BrushInfo& other);
};

inline constexpr int kBrushSlots = 20;
using BrushTable = std::array<GUI_BrushInfo, kBrushSlots>;

// Slots with a meaning of their own.
inline constexpr int kStartBrushSlot = 3;
inline constexpr int kCopyBrushSlot = 15;
inline constexpr int kSelectBrushSlot = 17;  // the colour-range selection: it never paints

// Every slot from init, then the sixteen brushes with their defaults.
void fillBrushTable(BrushTable& table);

// The slot whose brush button has key as its key equivalent's first character; -1 for none.
int brushSlotForKey(char key);
// That key of a slot; 0 for a slot without a button.
char brushKeyForSlot(int slot);

}  // namespace plovik
