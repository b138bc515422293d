#pragma once
// AdEvent: one ad notification event of the ad manager, a list of parameterless handlers. Lives for
// the process as a static of AdMgr; subscribers (the behaviour reporter) keep the token they got
// and hand it back to unsubscribe. Invoke runs a snapshot, so a handler may unsubscribe itself.
#include <functional>
#include <utility>
#include <vector>

namespace Vessa::AdFrame {

class AdEvent {
 public:
  using Handler = std::function<void()>;

  // Returns the token for Unsubscribe; an empty handler is not stored and gets 0.
  int Subscribe(Handler handler) {
    if (!handler) return 0;
    handlers_.emplace_back(nextToken_, std::move(handler));
    return nextToken_++;
  }
  void Unsubscribe(int token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
  }
  // Calls every handler subscribed when it starts; nothing when there are none.
  void Invoke() const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& entry : snapshot) entry.second();
  }
  bool empty() const { return handlers_.empty(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextToken_ = 1;
};

}  // namespace Vessa::AdFrame
