/*
 * Gives the process its one JVM: finds a JVM library, loads it, adopts a JVM already running there
 * or creates one, and keeps the result for later calls. Once a JVM is held, the location passed in
 * no longer matters. A failed creation is remembered and reported again, while a failure to load
 * the library is not, so a later call can try another location.
 */
#include "engine/android/EmbeddedJvm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef DRIVE_ANDROID_JAR
#define DRIVE_ANDROID_JAR ""
#endif
#ifndef DRIVE_JAVA_HOME
#define DRIVE_JAVA_HOME ""
#endif

namespace engine {
namespace {

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVMs = jint (*)(JavaVM**, jsize, jsize*);

JavaVM* g_vm = nullptr;
std::string g_createFailure;  // JNI_CreateJavaVM cannot be retried once it failed

// A JDK home becomes its libjvm; a path to a library stays as it is.
std::string LibraryOf(std::string_view location) {
  // A home of "/opt/jdk" becomes "/opt/jdk/lib/server/libjvm.so".
  std::filesystem::path path(location);
  if (path.extension() == ".so") return path.string();
  return (path / "lib" / "server" / "libjvm.so").string();
}

std::vector<std::string> Candidates(std::string_view jvm) {
  // A location named by the caller is the only candidate, so a wrong one fails instead of quietly
  // using another JDK.
  if (!jvm.empty()) return {LibraryOf(jvm)};
  std::vector<std::string> out;
  if (*DRIVE_JAVA_HOME) out.push_back(LibraryOf(DRIVE_JAVA_HOME));
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) out.push_back(LibraryOf(home));
  out.push_back(LibraryOf("/usr/lib/jvm/default-java"));
  return out;
}

}  // namespace

std::string EmbeddedJvm::ClassPath() {
  // A variable that is set but empty counts as unset, and the path fixed at build time is used.
  if (const char* path = std::getenv(kClassPathVariable); path && *path) return path;
  return DRIVE_ANDROID_JAR;
}

JavaVM* EmbeddedJvm::Get(std::string_view jvm, std::string* error) {
  if (g_vm) return g_vm;
  if (!g_createFailure.empty()) {
    if (error) *error = g_createFailure;
    return nullptr;
  }

  void* library = nullptr;
  std::string tried;
  for (const std::string& candidate : Candidates(jvm)) {
    // Kept loaded for the life of the process, as the JVM is.
    library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (library) break;
    const char* why = dlerror();
    tried += (tried.empty() ? "" : "; ") + candidate + ": " + (why ? why : "cannot load");
  }
  if (!library) {
    if (error) *error = "no JVM library (" + tried + ")";
    return nullptr;
  }
  auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"));
  auto created = reinterpret_cast<GetCreatedJavaVMs>(dlsym(library, "JNI_GetCreatedJavaVMs"));
  if (!create || !created) {
    if (error) *error = "the JVM library lacks JNI_CreateJavaVM";
    return nullptr;
  }

  // A process that Java started already has its JVM.
  JavaVM* existing = nullptr;
  jsize count = 0;
  // Adopting that JVM skips the class path and options below, which take effect only at creation.
  if (created(&existing, 1, &count) == JNI_OK && count > 0) return g_vm = existing;

  // The options hold a bare pointer into this string, so it must live until create returns.
  std::string classPath = "-Djava.class.path=" + ClassPath();
  // -Xrs: the host keeps its own handlers for SIGINT and SIGTERM.
  JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(std::size(options));
  args.options = options;
  // An option the JVM does not know makes creation fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jint result = create(&vm, reinterpret_cast<void**>(&env), &args);
  if (result != JNI_OK || !vm) {
    g_createFailure = "JNI_CreateJavaVM failed (" + std::to_string(result) + ")";
    if (error) *error = g_createFailure;
    return nullptr;
  }
  return g_vm = vm;
}

}  // namespace engine
