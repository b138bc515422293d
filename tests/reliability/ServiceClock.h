#pragma once
// ServiceClock: puts the soak's loopback services on the run's frame clock, so that one seed gives
// one run. A handler picks its answer from the seed and the request itself (never from the order
// its threads happen to run in), and an answer that comes late waits, on the server's thread,
// until the run's clock has reached it. After each frame the run advances the clock and settles:
// the client takes every answer that is due, and every other request in flight has reached its
// server, before the next frame is stepped. Where an answer falls in the run then depends on
// frames alone, never on real time.
//
// Owned by the soak's fixture, made before its servers; the fixture Closes it before they stop, so
// that no handler still holds a server thread.
#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace reliability {

class ServiceClock {
 public:
  explicit ServiceClock(unsigned seed) : seed_(seed) {}

  // --- On the servers' threads ---

  // One of `choices` answers for this request: the same for the same seed, server, target and
  // number of times that target was asked before.
  int Pick(std::string_view server, const httplib::Request& request, int choices) {
    std::lock_guard lock(mutex_);
    std::string key(server);
    key += ' ';
    key += request.target;
    const uint64_t asked = asked_[key]++;
    uint64_t hash = 1469598103934665603ull ^ seed_;  // FNV-1a over the key, then the count
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ asked) * 1099511628211ull;
    return static_cast<int>((hash >> 17) % static_cast<uint64_t>(choices));
  }

  // Holds the request until the run's clock is `seconds` past the time it came. False when the
  // game that asked has gone meanwhile, or the clock was closed: no answer is due then.
  bool Hold(double seconds) {
    std::unique_lock lock(mutex_);
    const auto held = held_.insert({game_, now_ + seconds});
    changed_.wait(lock, [&] { return closed_ || game_ != held->first || now_ >= held->second; });
    const bool answer = !closed_ && game_ == held->first;
    held_.erase(held);
    return answer;
  }

  // --- On the run's thread ---

  // The run's clock, after a frame: the requests it makes due are let go.
  void Advance(double now) {
    {
      std::lock_guard lock(mutex_);
      now_ = now;
    }
    changed_.notify_all();
  }
  // A new game has started: what the last one asked is let go unanswered.
  void NewGame() {
    {
      std::lock_guard lock(mutex_);
      ++game_;
    }
    changed_.notify_all();
  }
  // A run from the start: the clock at 0, and every target as if never asked.
  void NewRun() {
    {
      std::lock_guard lock(mutex_);
      now_ = 0;
      asked_.clear();
    }
    changed_.notify_all();
  }
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }

  // The current game's requests that the services hold for a later time: they are in flight by
  // the run's clock. A request let go by Advance no longer counts, even before its thread wakes.
  size_t held() const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& [game, due] : held_) count += game == game_ && due > now_;
    return count;
  }

 private:
  const unsigned seed_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, uint64_t> asked_;
  std::multimap<int, double> held_;  // the game that asked, the time its answer is due
  double now_ = 0;
  int game_ = 0;
  bool closed_ = false;
};

}  // namespace reliability
