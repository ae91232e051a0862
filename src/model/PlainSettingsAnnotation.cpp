/*
 * In builds with ThreadSanitizer, walks the field tables of the composition and its layers and
 * annotates the address of each plain field they yield.
 */
#include "model/PlainSettingsAnnotation.h"

#include "model/BitmapInfoElement.h"
#include "model/SystemInfo.h"
#include "model/SystemInfoElement.h"

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateBenignRaceSized(const char* file, int line, const volatile void* address,
                                        unsigned long size, const char* description);
#endif

namespace plovik {

void declarePlainSettingsUnlocked(SystemInfo& composition) {
#if defined(__SANITIZE_THREAD__)
  const auto mark = [](void* address, std::size_t size) {
    AnnotateBenignRaceSized(__FILE__, __LINE__, address, size, "plain setting read without a lock");
  };
  // The marks belong to addresses, and the layer pointers are dereferenced unchecked, so all three
  // layers must exist before this runs.
  forEachPlainSystemInfoField(composition, mark);
  for (BitmapInfo* layer : {composition.pForegroundBitmapInfo.get(), composition.pBackgroundBitmapInfo.get(),
                            composition.pCombinedBitmapInfo.get()})
    forEachPlainBitmapInfoField(*layer, mark);
#else
  (void)composition;
#endif
}

}  // namespace plovik
