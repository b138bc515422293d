#pragma once
// JniAndroidSide: the Android side served by the hosting activity over JNI. It holds the
// activity (a com.pyrrel.minigame.MessageMaster) as a global reference for its whole life, calls
// the activity's SendGameMessageToPlatform and getInfo on the caller's thread (the host's main
// thread, attached to the JVM when it is not yet), and registers the activity class's static
// native OnMessageFromPlatform2Game, through which the Java side hands in replies from any of
// its threads. Replies wait in a locked inbox until Poll (each frame, main thread) delivers them,
// in arrival order, to "PlatformReceiverObject"'s "OnMessageFromPlatform2Game".
//
// Owned by the Host (Host::SetAndroid). One side receives at a time: the one bound last; replies
// that come while none is bound are dropped. A Java exception thrown by a call is logged at error
// level and cleared; a missing class or method at Create is an error log and no side at all.
#include <jni.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AndroidSide.h"

namespace engine {

class JniAndroidSide : public AndroidSide {
 public:
  // Names of the contract with the Java side.
  static constexpr std::string_view kActivityClass = "com.pyrrel.minigame.MessageMaster";

  // activity: a local or global reference; the side keeps its own global one. The activity's
  // class loader finds the contract class, so this may run on any attached thread. nullptr (with
  // the reason logged at error level and written to *error) when the contract is not met.
  static std::unique_ptr<JniAndroidSide> Create(JavaVM* vm, jobject activity, std::string* error = nullptr);

  ~JniAndroidSide() override;
  JniAndroidSide(const JniAndroidSide&) = delete;
  JniAndroidSide& operator=(const JniAndroidSide&) = delete;

  void SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) override;
  // The activity's text; the empty text when the call fails or answers null.
  std::string getInfo() override;
  void Poll() override;

 protected:
  explicit JniAndroidSide(JavaVM* vm) : vm_(vm) {}
  // Takes the activity, looks the contract up and starts receiving. False: the reason is logged
  // and in *error, and the side must not be used.
  bool Bind(jobject activity, std::string* error);

  // The calling thread's JNIEnv, attaching the thread when needed; nullptr (logged) on failure.
  JNIEnv* Env();
  jobject activity() const { return activity_; }
  // After a call into Java: when it threw, logs "Android <what> threw <exception>" at error
  // level, clears it and returns true.
  bool TakeException(JNIEnv* env, std::string_view what);

 private:
  friend struct JniInbox;
  bool Fail(std::string message, std::string* error);
  // Clears a pending Java exception and describes it (Throwable.toString); nullopt when none.
  std::optional<std::string> ClearException(JNIEnv* env);

  JavaVM* vm_;
  jobject activity_ = nullptr;      // global reference
  jclass activityClass_ = nullptr;  // global reference to MessageMaster: keeps the method ids valid
  jmethodID send_ = nullptr;
  jmethodID getInfo_ = nullptr;
  jmethodID throwableToString_ = nullptr;
  bool receiving_ = false;

  // Guarded by the inbox lock (JniInbox): filled by Java threads, swapped out by Poll.
  std::vector<std::string> inbox_;
  size_t nullReplies_ = 0;
  // Poll's batch, main thread only; kept to reuse its capacity.
  std::vector<std::string> delivering_;
};

}  // namespace engine
