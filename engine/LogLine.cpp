/*
 * Lends each LogLine a reusable per-thread string, or its own buffer once four are in use.
 */
#include "engine/LogLine.h"

namespace engine {

namespace {

constexpr int kKeptBuffers = 4;
thread_local std::array<std::string, kKeptBuffers> t_buffers;
thread_local int t_inUse = 0;

}  // namespace

LogLine::LogLine() {
  if (t_inUse < kKeptBuffers) {
    buffer_ = &t_buffers[static_cast<size_t>(t_inUse++)];
    buffer_->clear();
  } else {
    buffer_ = &own_;
  }
}

LogLine::~LogLine() {
  // Borrowing lines must end in reverse order of creation.
  if (buffer_ != &own_) --t_inUse;
}

}  // namespace engine
