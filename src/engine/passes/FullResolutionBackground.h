#pragma once
// The full-resolution pass's background steps (shadow, blur, labels and overlay drawn onto the
// redrawn background), run when the background asks for them with bHiResScaleChange.
#include <functional>

#include "engine/PassContext.h"

namespace plovik {

// Runs steps when the background's bHiResScaleChange was raised, taking the flag. Returns false when a
// newer request arrived during them: the background then holds only part of its additions, so its
// bScaleChange is raised again and the next pass redraws it from its source and adds them anew (never
// twice onto the same drawing).
bool serveFullResolutionBackground(PassContext& context, const std::function<void()>& steps);

}  // namespace plovik
