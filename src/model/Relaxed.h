#pragma once
// A number or flag that the main thread writes while a rendering thread may read it. Every access is
// an atomic with relaxed order: a value changed in the middle of a pass is picked up by the pass that
// the accompanying StartUpdate causes, and no access is a data race, so the race detector reports
// every real one. It reads and assigns like the plain value, keeping the field's name and its place in
// the field tables.
#include <atomic>

namespace plovik {

template <class T>
class Relaxed {
 public:
  constexpr Relaxed() noexcept : value_(T{}) {}
  constexpr Relaxed(T value) noexcept : value_(value) {}
  Relaxed(const Relaxed& other) noexcept : value_(other.load()) {}
  Relaxed& operator=(const Relaxed& other) noexcept {
    store(other.load());
    return *this;
  }
  Relaxed& operator=(T value) noexcept {
    store(value);
    return *this;
  }

  T load() const noexcept { return value_.load(std::memory_order_relaxed); }
  void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }
  operator T() const noexcept { return load(); }

  // Read-modify-write of one thread's value: the writer is the only one changing it.
  Relaxed& operator+=(T delta) noexcept { return *this = load() + delta; }
  Relaxed& operator-=(T delta) noexcept { return *this = load() - delta; }
  Relaxed& operator++() noexcept { return *this += T{1}; }
  Relaxed& operator--() noexcept { return *this -= T{1}; }
  T operator++(int) noexcept {
    const T before = load();
    store(before + T{1});
    return before;
  }
  T operator--(int) noexcept {
    const T before = load();
    store(before - T{1});
    return before;
  }

 private:
  std::atomic<T> value_;
};

}  // namespace plovik
