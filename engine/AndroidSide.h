#pragma once
// AndroidSide: what the game needs of the hosting Android activity. On a phone it is served
// over JNI; on the desktop by a simulated side or an embedded JVM. Replies come back through the
// World's message-by-object-name delivery, on the main thread, during Poll.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class World;

class AndroidSide {
 public:
  // The receiver of every reply, named in the contract with the Java side: the object, and the
  // operation it takes a reply by.
  static constexpr std::string_view kReceiverName = "PlatformReceiverObject";
  static constexpr std::string_view kReceiveOperation = "OnMessageFromPlatform2Game";
  // The one way a reply comes in, whichever side it comes from (the simulated side, the Java side
  // over JNI, the runner's "android" line): the trace records it, then the receiver takes it.
  // False when no receiver takes it.
  static bool Deliver(World& world, const std::string& text);

  virtual ~AndroidSide() = default;
  // Hands one message to the activity; no payload is a Java null.
  virtual void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) = 0;
  // The platform info text, answered at once.
  virtual std::string getInfo() = 0;
  // Called once per frame on the main thread: deliver the replies that are due.
  virtual void Poll() {}
};

}  // namespace engine
