#pragma once
// The preview shown while a layer is dragged: the foreground and background previews blended into
// the combined preview, three quarters towards the layer being moved.
#include "model/composition/SystemInfo.h"

namespace plovik {

// True for the mouse modes that move the foreground.
inline bool isForegroundMouseMode(int mouseMode) { return mouseMode == 1 || mouseMode == 2; }

// Blends red, green and blue of every preview pixel; the combined layer's alpha is left alone.
// Does nothing unless the three previews exist and have the same size.
void blendDragPreview(SystemInfo& composition, int mouseMode);

}  // namespace plovik
