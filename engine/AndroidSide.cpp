/*
 * Traces each reply before sending it on, so one without a receiver is still recorded.
 */
#include "engine/AndroidSide.h"

#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

bool AndroidSide::Deliver(World& world, const std::string& text) {
  Trace::AndroidIn(text);
  return world.SendMessage(kReceiverName, kReceiveOperation, text);
}

}  // namespace engine
