#pragma once
// ProcessState: the resets of every class that keeps process-wide state (the game's registries,
// managers' statics, the event bus, ...). Each such class registers its reset once, beside that
// state in its own header:
//
//   static inline const bool resetRegistered_ = engine::ProcessState::RegisterReset(&ResetForTests);
//
// (a class template registers from the function that first fills its state). Every engine::Host
// runs all the resets when it is made, so a fresh host starts a fresh game: the application's one
// host, each test's, each game of a tool that plays several in one process. Registration runs during static
// initialisation; the resets run on the main thread, in no particular order, so each one only puts its own class's
// state back.
namespace engine {

class ProcessState {
 public:
  using Reset = void (*)();
  // Adds a reset; returns true, so that it can initialise a static. Registering the same reset
  // again adds nothing.
  static bool RegisterReset(Reset reset);
  static void ResetAll();
};

}  // namespace engine
