/*
 * Installs itself as the trace sink and passes events on, first to the sink it replaced, if there
 * was one, then to the listeners in order.
 */
#include "player/TraceFanOut.h"

// The old sink is read before SetSink; read afterwards it would be this object, forwarding to
// itself without end.
TraceFanOut::TraceFanOut(std::vector<engine::TraceSink*> listeners)
    : replaced_(engine::Trace::sink()), listeners_(std::move(listeners)) {
  engine::Trace::SetSink(this);
}

TraceFanOut::~TraceFanOut() {
  // A sink installed later is left in place.
  if (engine::Trace::sink() == this) engine::Trace::SetSink(replaced_);
}

void TraceFanOut::AndroidOut(int id, const std::optional<std::string>& payload) {
  if (replaced_) replaced_->AndroidOut(id, payload);
  for (auto* l : listeners_) l->AndroidOut(id, payload);
}

void TraceFanOut::AndroidIn(std::string_view raw) {
  if (replaced_) replaced_->AndroidIn(raw);
  for (auto* l : listeners_) l->AndroidIn(raw);
}

void TraceFanOut::Ad(std::string_view request, bool allowed, std::optional<std::string_view> rule) {
  if (replaced_) replaced_->Ad(request, allowed, rule);
  for (auto* l : listeners_) l->Ad(request, allowed, rule);
}

void TraceFanOut::LoadingWindow(bool shown) {
  if (replaced_) replaced_->LoadingWindow(shown);
  for (auto* l : listeners_) l->LoadingWindow(shown);
}

void TraceFanOut::HttpStart(int64_t id, std::string_view url) {
  if (replaced_) replaced_->HttpStart(id, url);
  for (auto* l : listeners_) l->HttpStart(id, url);
}
