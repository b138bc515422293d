/*
 * Turns stop signals into a flag for the run to poll, and keeps the first output failure beside
 * it.
 */
#include "runner/RunStop.h"

#include <csignal>

namespace {

// Written inside a signal handler, where little more than a volatile sig_atomic_t may be stored
// to.
volatile std::sig_atomic_t received = 0;

void OnStopSignal(int signal) { received = signal; }

}  // namespace

void RunStop::Install() {
  struct sigaction stop {};
  stop.sa_handler = &OnStopSignal;
  sigemptyset(&stop.sa_mask);
  // Interrupted writes go on; a second signal finds the default action and ends the process.
  stop.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &stop, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int RunStop::signal() { return received; }

std::string_view RunStop::SignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

void RunStop::OutputFailed(std::string reason) {
  // The first reason stays. An empty one would not count, since requested() looks for text.
  if (outputError_.empty()) outputError_ = std::move(reason);
}
