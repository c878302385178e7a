#pragma once
// A value built on first use and shared by every thread from then on: the first thread that
// needs it builds it while any other that needs it waits; once published (release), it is read
// with one acquire load and no lock. A compiled program keeps its DFAs and tables in such
// cells, so that compiling builds none of them and a pattern never searched costs nothing.

#include <atomic>
#include <memory>
#include <mutex>

namespace tv::regex {

template <typename T>
class OnceCell {
 public:
  OnceCell() = default;
  // A cell moves only with the program being compiled, before any thread can read it.
  OnceCell(OnceCell&& other) noexcept : value_(other.value_.exchange(nullptr)) {}
  OnceCell& operator=(OnceCell&&) = delete;
  OnceCell(const OnceCell&) = delete;
  OnceCell& operator=(const OnceCell&) = delete;
  ~OnceCell() { delete value_.load(std::memory_order_acquire); }

  // The value, built by `make()` (which returns a T) on the first call.
  template <typename Make>
  const T& get(Make&& make) const {
    if (const T* value = built()) [[likely]] {
      return *value;
    }
    return build(make);
  }

  // The value once built, else null: for a caller that keeps the building out of line.
  const T* built() const { return value_.load(std::memory_order_acquire); }

  // Builds the value if no thread has yet.
  template <typename Make>
  const T& build(Make& make) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const T* value = value_.load(std::memory_order_relaxed)) return *value;
    auto made = std::make_unique<const T>(make());
    value_.store(made.get(), std::memory_order_release);
    return *made.release();
  }

 private:
  mutable std::atomic<const T*> value_{nullptr};
  mutable std::mutex mutex_;
};

}  // namespace tv::regex
