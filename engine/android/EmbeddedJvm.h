#pragma once
// EmbeddedJvm: the one Java virtual machine of a desktop process, in which the app's Java side
// runs in-process. Made on first use from the JDK's libjvm, loaded with dlopen so that the game
// binary needs no JDK unless a run asks for the JVM side, and kept until the process ends: a
// process can create a JVM only once, so it is never destroyed. Main thread.
#include <jni.h>

#include <string>
#include <string_view>

namespace engine {

class EmbeddedJvm {
 public:
  // Environment variable that replaces the JVM's class path (entries joined by ':').
  static constexpr const char* kClassPathVariable = "DRIVE_ANDROID_CLASSPATH";

  // The process's JVM, created on the first successful call; later calls return it whatever they
  // ask. jvm: a JDK home or a path to libjvm.so; empty tries the JDK the game was built with,
  // then $JAVA_HOME, then the system's default JDK. nullptr with the reason in *error.
  static JavaVM* Get(std::string_view jvm, std::string* error);

  // $DRIVE_ANDROID_CLASSPATH, or the Java side's jar from the build.
  static std::string ClassPath();
};

}  // namespace engine
