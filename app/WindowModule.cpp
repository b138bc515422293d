/*
 * Finds the window module beside the running executable, loads it and asks it for its entry; every
 * failure gives null, and only a module that exists but cannot be used is reported.
 */
#include "app/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

WindowContract::WindowEntry WindowModule::Load() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return nullptr;
  const std::filesystem::path file = exe.parent_path() / kFileName;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  // Every symbol now: a module that does not fit this executable fails here, not mid-run.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  using EntryOfModule = WindowContract::WindowEntry (*)();
  auto entry = module ? reinterpret_cast<EntryOfModule>(dlsym(module, WindowContract::kEntrySymbol)) : nullptr;
  if (!entry) {
    // dlerror covers a failed dlopen and a failed dlsym alike, as it describes the latest error.
    const char* why = dlerror();
    std::cerr << "drive: cannot load the window module " << file.string() << " (" << (why ? why : "no entry")
              << "); playing headless\n";
    return nullptr;
  }
  return entry();
}
