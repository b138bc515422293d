/*
 * Logs an exception that escapes a routine and swallows it, so the coroutine reaches its final
 * suspend and resume() returns normally.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an exception");
  }
}

}  // namespace engine
