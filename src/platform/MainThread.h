#pragma once
// Running work on the main (user-interface) thread from any thread.
#include <functional>

namespace plovik {

// Runs fn on the main thread after everything posted before it. Called on the main thread it runs at
// once. Without a Qt application object nothing can run there: the call is dropped with a warning.
void postToMain(std::function<void()> fn);

// Runs fn on the main thread and waits until it has run. Called on the main thread it runs at once.
// Returns false, without waiting further, when the application is quitting (fn may then never run).
bool postToMainAndWait(std::function<void()> fn);

bool isMainThread();

// Set once when the application starts to quit; every wait for the main thread gives up then.
void setQuitting();
bool isQuitting();

}  // namespace plovik
