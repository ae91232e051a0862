#include "engine/keying/Keying.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plovik {
namespace {

KeyingConstants defaults() {
  KeyingConstants c;
  c.q = 2 - 135.0 / 255;
  c.restoredDark = 60;
  c.greenTint = 100;
  c.transparency = 0;
  c.removeGreen = 0.2;
  return c;
}

const WorkingColor kBackdrop{40, 135, 20};

TEST(AmountSearch, StepsDownByRepeatedSubtractionInDoublePrecision) {
  // Nothing holds until the coarse run's tenth subtraction leaves 1.39e-16; the fine run then starts
  // from that remainder plus 0.1 and its ninth subtraction of 0.01 is the first to hold (K' < O' + 20).
  EXPECT_EQ(searchAmount(defaults(), {35, 130, 15}, kBackdrop, true), 0.040000000000000153);
  // A pixel half of subject (100, 99, 80) and half backdrop: the test first holds at the coarse 0.5,
  // and the fine run from 0.6 comes down to it.
  EXPECT_NEAR(searchAmount(defaults(), {70, 117, 50}, kBackdrop, true), 0.5, 1e-12);
}

TEST(AmountSearch, BlueLogicNeverTakesTheGreySubjectOrSlopeTests) {
  // A red subject behind half backdrop: the red-subject test holds at 0.5 only through the grey mark,
  // which blue logic never sets, so the search goes on down to the tint test.
  KeyingConstants c = defaults();
  const WorkingColor f{110, 85, 70};
  const double colourLogic = searchAmount(c, f, kBackdrop, true);
  c.blueLogic = true;
  const double blueLogic = searchAmount(c, f, kBackdrop, true);
  EXPECT_GE(colourLogic, blueLogic);
}

TEST(KeyPixel, ExtremeBackdropsNeverGiveNaNOrInfinity) {
  // Backdrops at 255 empty the channel amounts' denominators (255 - Kb, 255 - Q Rb), and a green-tint
  // slider at 200 the slope tests'.
  const double levels[] = {1, 20, 127.5, 254, 255};
  for (double greenTint : {100.0, 200.0, 250.0}) {
    KeyingConstants c = defaults();
    c.greenTint = greenTint;
    for (double q : {1.0, 255.0 / 254, 2.0}) {
      c.q = q;
      for (double br : levels)
        for (double bk : levels)
          for (double bo : levels)
            for (double fr : levels)
              for (double fk : levels)
                for (double fo : levels) {
                  KeyInput in;
                  in.raw = in.foreground = {fr, fk, fo};
                  in.backdrop = {br, bk, bo};
                  const KeyedPixel k = keyPixel(c, in);
                  ASSERT_TRUE(k.amount >= 0 && k.amount <= 1) << fr << " " << fk << " " << fo;
                  for (double v : {k.colour.r, k.colour.k, k.colour.o})
                    ASSERT_TRUE(std::isfinite(v) && v >= 0) << fr << " " << fk << " " << fo;
                }
    }
  }
}

TEST(KeyPixel, NearBackdropPixelsKeepNoShowSelectedMark) {
  KeyingConstants c = defaults();
  c.showSelected = true;
  c.restoredDark = 100;  // so that the projection test does not take the pixel first
  KeyInput near;
  near.raw = near.foreground = {42, 133, 21};
  near.backdrop = kBackdrop;
  const KeyedPixel n = keyPixel(c, near);
  EXPECT_EQ(n.decision, Decision::NearBackdrop);
  EXPECT_EQ(n.amount, 0);

  KeyInput subject = near;
  subject.raw = subject.foreground = {200, 120, 100};
  const KeyedPixel s = keyPixel(c, subject);
  EXPECT_EQ(s.decision, Decision::Subject);
  EXPECT_EQ(s.amount, 1);
  EXPECT_EQ(s.colour.k, kBackdrop.k);
}

}  // namespace
}  // namespace plovik
