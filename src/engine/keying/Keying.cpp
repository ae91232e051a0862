/*
 * Turns slider settings into the keyer's constants and offers one-pixel forms of the vector rules.
 * keyPixel and searchAmount load their inputs into a single lane, call the template of the same
 * name and read the lane back, so the decision logic itself lives only in the templates.
 */
#include "engine/keying/Keying.h"

#include "engine/keying/KeyingVectors-inl.h"
#include "engine/vectors/OnePixel.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

KeyingConstants keyingConstants(const SystemInfo& si) {
  // The combined layer's info is dereferenced unchecked, so it must be set before this call.
  const BitmapInfo& combined = *si.pCombinedBitmapInfo;
  KeyingConstants c;
  // A base green of 204 gives 1.2; 255 gives 1 and 0 gives 2.
  c.q = 2 - si.baseGreen / 255;
  c.restoredDark = combined.sliderRestoredDarkAreas;
  c.greenTint = combined.sliderGreenTintAreas;
  c.transparency = (combined.sliderTransparentcyAdjustment - 100) / 100.0;
  const double removeGreen = (combined.sliderRemoveGreenAreas - 100) / 50.0 + 1;
  // The steep formula would reach 0 at slider 50, so below 100 this gentler one applies: 50 gives
  // 0.51 and 0 still gives 0.01.
  c.removeGreen = removeGreen >= 1 ? removeGreen : (combined.sliderRemoveGreenAreas + 1) / 100.0;
  c.blueLogic = si.bUseBlueLogic;
  c.showOriginal = si.bShowOrgImage;
  c.showBright = si.bShowBright;
  c.showSelected = combined.bShowSelectedAreas;
  return c;
}

double searchAmount(const KeyingConstants& constants, const WorkingColor& foreground,
                    const WorkingColor& backdrop, bool redLeaning) {
  return one::value(HWY_NAMESPACE::searchAmount(one::D(), one::mask(true), constants, one::lanes(foreground),
                                                one::lanes(backdrop), one::mask(redLeaning)));
}

KeyedPixel keyPixel(const KeyingConstants& c, const KeyInput& in) {
  // The initialisers are positional and must follow the member order of KeyInputVec.
  const HWY_NAMESPACE::KeyInputVec<one::D> lanes{one::lanes(in.raw), one::lanes(in.foreground),
                                                 one::lanes(in.backdrop), one::mask(in.insideClip),
                                                 one::lane(in.foregroundAlpha)};
  const HWY_NAMESPACE::KeyedVec<one::D> keyed = HWY_NAMESPACE::keyPixel(one::D(), c, lanes);
  KeyedPixel out;
  out.amount = one::value(keyed.amount);
  out.colour = one::color(keyed.colour);
  // The lane carries the decision as a floating-point number that decisionCode made from the enum,
  // so the cast back is exact.
  out.decision = static_cast<Decision>(static_cast<int>(one::value(keyed.decision)));
  out.nearBackdrop = one::truth(keyed.nearBackdrop);
  out.chroma = one::value(keyed.chroma);
  out.edge = one::value(keyed.edge);
  out.brightest = one::value(keyed.brightest);
  return out;
}

}  // namespace plovik
