#pragma once
// A stack whose first entries live inside the object: the walk of ordinary metadata keeps its
// frames and its path without a heap allocation, and only a deep one spills over.

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace tv::host {

// An entry among the first N keeps its address; one beyond them may move when the stack grows.
template <typename T, size_t N>
class InlineStack {
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

 public:
  InlineStack() = default;
  InlineStack(const InlineStack&) = delete;
  InlineStack& operator=(const InlineStack&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t index) { return index < N ? inline_[index] : spilled_[index - N]; }
  const T& operator[](size_t index) const {
    return index < N ? inline_[index] : spilled_[index - N];
  }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  void push_back(const T& entry) {
    if (size_ < N) {
      inline_[size_] = entry;
    } else {
      spilled_.push_back(entry);
    }
    ++size_;
  }

  void pop_back() {
    --size_;
    if (size_ >= N) spilled_.pop_back();
  }

 private:
  std::array<T, N> inline_;
  std::vector<T> spilled_;
  size_t size_ = 0;
};

}  // namespace tv::host
