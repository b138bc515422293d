#pragma once
// FuzzHost: the one engine host a fuzz target plays its inputs on, with the shipped assets, made on
// the first input and kept for the whole run (libFuzzer never ends a run through main), so that
// state a leak or a dangling reference leaves behind meets the following inputs. Each input clears
// the scene objects and process-wide game state it may have changed (Clear). Also the answering
// end for parsers that read an HTTP body: a loopback HTTPS server whose every reply is the current
// input, kept alive between requests so that an input costs no new handshake.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Host.h"

namespace fuzzing {

class FuzzHost {
 public:
  static FuzzHost& Get();

  // Destroys every scene object (at the frame it runs) and resets the game's process-wide state.
  void Clear();
  // Frames until no HTTP request is in flight (at most a few seconds of real time).
  void Pump();
  // Every HTTPS service of the settings answers `body` with status 200 from now on; starts the
  // server on the first call.
  void ServeBody(std::string_view body);

  engine::Host host;

 private:
  FuzzHost();
  struct Server;
  std::unique_ptr<Server> server_;
};

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzzing
