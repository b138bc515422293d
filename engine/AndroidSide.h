#pragma once
// AndroidSide: what the game needs of the hosting Android activity. On a phone it is served
// over JNI; on the desktop by a simulated side or an embedded JVM. Replies come back through the
// World's message-by-object-name delivery, on the main thread, during Poll.
#include <optional>
#include <string>

namespace engine {

class AndroidSide {
 public:
  virtual ~AndroidSide() = default;
  // Hands one message to the activity; no payload is a Java null.
  virtual void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) = 0;
  // The platform info text, answered at once.
  virtual std::string getInfo() = 0;
  // Called once per frame on the main thread: deliver the replies that are due.
  virtual void Poll() {}
};

}  // namespace engine
