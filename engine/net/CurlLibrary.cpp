/*
 * Opens libcurl with dlopen and fills one process-wide table of function pointers, which callers
 * receive only after every pointer has resolved and curl's global set-up has succeeded.
 */
#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

const CurlLibrary* LoadOnce() {
  void* handle = dlopen(DRIVE_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    Log::Error(std::string("HTTP: cannot load " DRIVE_CURL_SONAME ": ") + (why ? why : "unknown error"));
    return nullptr;
  }
  static CurlLibrary library;
  bool complete = true;
// The macro pastes the prefix back on, so global_init is looked up as "curl_global_init".
#define DRIVE_CURL_RESOLVE(name)                                                         \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "curl_" #name)); \
  complete = complete && library.name;
  DRIVE_CURL_FUNCTIONS(DRIVE_CURL_RESOLVE)
#undef DRIVE_CURL_RESOLVE
  if (!complete) {
    Log::Error("HTTP: " DRIVE_CURL_SONAME " lacks a function the client needs");
    return nullptr;
  }
  if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    Log::Error("HTTP: libcurl could not be set up");
    return nullptr;
  }
  return &library;
}

}  // namespace

const CurlLibrary* CurlLibrary::Load() {
  // The initializer runs once, so a failure is kept too: later calls return the same null without
  // trying again.
  static const CurlLibrary* const loaded = LoadOnce();
  return loaded;
}

}  // namespace engine
