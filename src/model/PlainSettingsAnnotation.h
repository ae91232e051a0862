#pragma once
// ThreadSanitizer sees every unlocked read of a plain number as a race. The rule of
// model/SettingsLock.h allows exactly those; this tells the sanitizer which values they are, so that
// what it reports is what the rule forbids: strings, objects and vectors touched outside it.

namespace plovik {

class SystemInfo;

// Under ThreadSanitizer, declares the numbers and flags of the composition's project-file element
// and of its layers' elements as read without a lock. Elsewhere it does nothing.
void declarePlainSettingsUnlocked(SystemInfo& composition);

}  // namespace plovik
