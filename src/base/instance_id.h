#pragma once
// A number of its own for every object of a kind made in the process, so that what a cache
// remembers about one object is never taken for another's, not even for one made later at the
// same address. A copy is another object (whatever it points into lies elsewhere) and gets a
// number of its own; a move hands the number on with the contents, and the moved-from object
// takes a new one.

#include <atomic>
#include <cstdint>

namespace tv {

class InstanceId {
 public:
  InstanceId() : value_(next()) {}
  InstanceId(const InstanceId&) : value_(next()) {}
  InstanceId(InstanceId&& other) noexcept : value_(other.value_) { other.value_ = next(); }
  InstanceId& operator=(const InstanceId& other) {
    if (this != &other) value_ = next();
    return *this;
  }
  InstanceId& operator=(InstanceId&& other) noexcept {
    if (this != &other) {
      value_ = other.value_;
      other.value_ = next();
    }
    return *this;
  }

  // Never 0, so 0 can stand for "none".
  uint64_t value() const { return value_; }

 private:
  static uint64_t next() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
  }

  uint64_t value_;
};

}  // namespace tv
