#pragma once
// Application: process-level state the game may ask for or end.
namespace engine {

class Application {
 public:
  static inline bool isPlaying = true;  // playing the game, not showing a scene in an editor
  static void Quit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_; }
  static void ResetQuit() { quitRequested_ = false; }

 private:
  static inline bool quitRequested_ = false;
};

}  // namespace engine
