#pragma once
// EventHandler<Args...>: a callback that knows who it belongs to, so that it can be taken off a
// list again (std::function cannot be compared). Two handlers are equal when they have the same
// target object and the same operation:
//  - made from an object and one of its member operations: that object and that member;
//  - made from a free function: that function (no target);
//  - made from any callable with an explicit identity: the (target, key) pair given.
// A handler made from a scene component holds it weakly and does nothing once it is destroyed.
// HandlerList<Args...>: an ordered list of handlers kept as an immutable value. Every change
// stores a new list; a raise walks the list it read once, so handlers added or removed while it
// runs apply from the next raise. Reading an empty list allocates nothing.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/WeakCall.h"

struct HandlerIdentity {
  const void* target = nullptr;
  const std::type_info* kind = nullptr;  // the type of the operation below, or of an explicit key
  std::array<unsigned char, 2 * sizeof(void*)> operation{};

  template <class Op>
  static HandlerIdentity Of(const void* target, Op op) {
    static_assert(sizeof(Op) <= sizeof(operation), "operation identity does not fit");
    HandlerIdentity id;
    id.target = target;
    id.kind = &typeid(Op);
    std::memcpy(id.operation.data(), &op, sizeof(Op));
    return id;
  }
  friend bool operator==(const HandlerIdentity& a, const HandlerIdentity& b) {
    if (a.target != b.target || a.operation != b.operation) return false;
    if (!a.kind || !b.kind) return a.kind == b.kind;
    return *a.kind == *b.kind;
  }
};

template <class... Args>
class EventHandler {
 public:
  using Function = std::function<void(Args...)>;

  EventHandler() = default;
  EventHandler(std::nullptr_t) {}

  template <class C>
  EventHandler(C* target, void (C::*operation)(Args...)) {
    if (!target || !operation) return;
    identity_ = HandlerIdentity::Of(target, operation);
    if constexpr (std::is_base_of_v<engine::Component, C>) {
      function_ = engine::WeakCall(target, operation);
    } else {
      function_ = [target, operation](Args... args) { (target->*operation)(args...); };
    }
  }

  EventHandler(void (*function)(Args...)) {
    if (!function) return;
    identity_ = HandlerIdentity::Of(nullptr, function);
    function_ = function;
  }

  EventHandler(const void* target, const void* key, Function function) : function_(std::move(function)) {
    if (function_) identity_ = HandlerIdentity::Of(target, key);
  }

  explicit operator bool() const { return static_cast<bool>(function_); }
  void operator()(Args... args) const { function_(args...); }
  friend bool operator==(const EventHandler& a, const EventHandler& b) { return a.identity_ == b.identity_; }

 private:
  HandlerIdentity identity_;
  Function function_;
};

template <class... Args>
class HandlerList {
 public:
  using Handler = EventHandler<Args...>;
  using List = std::vector<Handler>;

  // The list as it is now; null when it holds nothing.
  std::shared_ptr<const List> Read() const { return list_; }
  bool empty() const { return !list_ || list_->empty(); }

  void Add(Handler handler) {
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back(std::move(handler));
    list_ = std::move(next);
  }

  // Takes off the last handler equal to `handler`; a list without one stays as it is.
  void Remove(const Handler& handler) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;)
      if ((*list_)[i] == handler) {
        auto next = std::make_shared<List>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = std::move(next);
        return;
      }
  }

  // Runs the handlers of the list read at the start, in the order they were added.
  void Invoke(Args... args) const {
    std::shared_ptr<const List> current = list_;
    if (!current) return;
    for (const Handler& h : *current) h(args...);
  }

  void Clear() { list_.reset(); }

 private:
  std::shared_ptr<const List> list_;
};
