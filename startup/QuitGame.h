#pragma once
// QuitGame: ends the application; a static operation for buttons set up in a scene.
#include "engine/Application.h"

class QuitGame {
 public:
  static void Quit() { engine::Application::Quit(); }
};
