#pragma once
// One pixel through a rule template: the scalar entry points of the engine's rules run the vector form
// on a single lane of the build's own target, so each rule has one implementation. Only for files
// compiled once; a file that dispatches at run time (foreach_target) must not include this header.
#include "engine/ColorTypes.h"
#include "engine/compositing/LayerAdjustments.h"
#include "engine/vectors/VectorPixels-inl.h"
#include "hwy/highway.h"

namespace plovik::one {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::CappedTag<double, 1>;
using V = hn::Vec<D>;
using Mask = hn::Mask<D>;
using Working = HWY_NAMESPACE::WorkingVec<D>;
using RgbLanes = HWY_NAMESPACE::RgbVec<D>;

inline V lane(double value) { return hn::Set(D(), value); }
inline double value(V v) { return hn::GetLane(v); }
inline Mask mask(bool on) { return hn::FirstN(D(), on ? 1 : 0); }
inline bool truth(Mask m) { return !hn::AllFalse(D(), m); }

inline Working lanes(const WorkingColor& c) { return {lane(c.r), lane(c.k), lane(c.o)}; }
inline WorkingColor color(const Working& c) { return {value(c.r), value(c.k), value(c.o)}; }
inline RgbLanes lanes(const Rgb& c) { return {lane(c.red), lane(c.green), lane(c.blue)}; }
inline Rgb color(const RgbLanes& c) { return {value(c.red), value(c.green), value(c.blue)}; }

}  // namespace plovik::one
