#pragma once
// The main of every benchmark program: an application object on the offscreen platform (with widgets:
// a whole request hands its frames to the main window), the machine's core count and the vector target
// the compositor dispatches to in the report, and an optional set-up that runs before any timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <string>
#include <thread>

#include "engine/compositing/CombinePass.h"

namespace plovik::bench {

inline int runBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("nproc", std::to_string(std::thread::hardware_concurrency()));
  benchmark::AddCustomContext("vector target", combineTarget());
  if (setUp) setUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace plovik::bench
