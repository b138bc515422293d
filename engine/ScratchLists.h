#pragma once
// ScratchLists: lists a walk fills and empties again, kept with their capacity so that walks stop
// allocating once the lists have grown. A walk may start another walk (a hook that activates
// something), so every walk under way takes its own list; leases end in reverse order. Owned by
// the World (its activation and destruction walks); main thread only.
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
 public:
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.Acquire()) {}
    ~Lease() { owner_.Release(list_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& list() { return list_; }

   private:
    ScratchLists& owner_;
    std::vector<T>& list_;
  };

 private:
  std::vector<T>& Acquire() {
    if (inUse_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
    std::vector<T>& list = *lists_[inUse_++];
    list.clear();
    return list;
  }
  void Release(std::vector<T>& list) {
    assert(inUse_ > 0 && lists_[inUse_ - 1].get() == &list && "scratch leases end in reverse order");
    list.clear();
    --inUse_;
  }

  std::vector<std::unique_ptr<std::vector<T>>> lists_;
  size_t inUse_ = 0;
};

}  // namespace engine
