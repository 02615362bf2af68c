#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace tandrel {

// Growable array of non-owned pointers, used for layer lists, children lists
// and row lists. Whoever fills it decides who owns the objects.
template <typename T>
class CPointerArray {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  // Appends; returns the new index, or -1 when the storage cannot grow.
  int32_t Push(T* item) {
    try {
      items_.push_back(item);
    } catch (const std::bad_alloc&) {
      return -1;
    }
    return Count() - 1;
  }

  T* Get(int32_t index) const {
    return index < 0 || index >= Count() ? nullptr : items_[static_cast<size_t>(index)];
  }

  int32_t Find(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == item) return static_cast<int32_t>(i);
    return -1;
  }

  // Returns the new count, or -1 for an index out of range.
  int32_t RemoveAt(int32_t index) {
    if (index < 0 || index >= Count()) return -1;
    items_.erase(items_.begin() + index);
    if (items_.empty()) items_.shrink_to_fit();
    return Count();
  }

  bool Truncate(int32_t n) {
    if (n < 0 || n >= Count()) return false;
    items_.resize(static_cast<size_t>(n));
    return true;
  }

  bool CopyFrom(const CPointerArray& other) {
    Clear();
    try {
      items_ = other.items_;
    } catch (const std::bad_alloc&) {
      items_.clear();
      return false;
    }
    return true;
  }

  void Clear() {
    items_.clear();
    items_.shrink_to_fit();
  }

  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

}  // namespace tandrel
