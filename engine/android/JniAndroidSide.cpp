/*
 * Carries messages between the engine and a Java activity in both directions. Create builds a
 * side, and Bind resolves the Java methods, registers the reply entry and, as its last step, makes
 * the side the receiver in JniInbox. Outgoing calls take the thread's JNIEnv from Env, run inside
 * a LocalFrame and end in TakeException, so that no Java exception stays pending. Replies arrive
 * in ReceiveFromJava on a Java thread and are stored under the inbox lock; Poll swaps the batch
 * out and delivers it without the lock.
 */
#include "engine/android/JniAndroidSide.h"

#include <cassert>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/android/Utf16.h"

namespace engine {

// The reply entry is a static native: whichever Java thread calls it reaches the side bound last
// through this process-wide slot. Its lock also guards that side's inbox.
struct JniInbox {
  static std::mutex& Lock() {
    // Never destroyed: a Java thread may still call in while the process runs its exit handlers.
    static auto* lock = new std::mutex;
    return *lock;
  }
  // Read or write the slot only with Lock held; Attach, Detach and Put each take it first.
  static JniAndroidSide*& Receiver() {
    static JniAndroidSide* receiver = nullptr;
    return receiver;
  }
  static void Attach(JniAndroidSide* side) {
    std::lock_guard guard(Lock());
    Receiver() = side;
  }
  // A side bound later may already hold the slot: if A is bound, then B, destroying A leaves B
  // receiving. Once Detach returns, no Put can still be writing to this side's inbox.
  static void Detach(JniAndroidSide* side) {
    std::lock_guard guard(Lock());
    if (Receiver() == side) Receiver() = nullptr;
  }
  static void Put(std::optional<std::string> text) {
    std::lock_guard guard(Lock());
    JniAndroidSide* side = Receiver();
    if (!side) return;
    if (text)
      side->inbox_.push_back(std::move(*text));
    else
      ++side->nullReplies_;
  }
};

namespace {

// Local references made on a thread that never returns to Java live until the thread ends; every
// call from the main thread therefore runs inside a frame of its own.
class LocalFrame {
 public:
  // A failed push leaves an OutOfMemoryError pending and no frame to pop, so callers check ok()
  // and clear the exception before they return.
  LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == JNI_OK) {}
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool ok() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_;
};

// nullptr (with a pending exception) when the JVM cannot allocate it.
jstring ToJava(JNIEnv* env, std::string_view utf8) {
  std::u16string utf16 = Utf8ToUtf16(utf8);
  // NewString takes its length as a jsize, so the cast would cut a longer text. Raising the error
  // that a failed allocation raises leaves callers with one check.
  if (utf16.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
    env->ThrowNew(env->FindClass("java/lang/OutOfMemoryError"), "text too long for a Java string");
    return nullptr;
  }
  static_assert(sizeof(jchar) == sizeof(char16_t));
  return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string FromJava(JNIEnv* env, jstring text) {
  const jsize length = env->GetStringLength(text);
  std::u16string utf16(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
  return Utf16ToUtf8(utf16);
}

void JNICALL ReceiveFromJava(JNIEnv* env, jclass, jstring json) {
  // No C++ exception may unwind into the JVM: a reply that cannot be stored is lost.
  try {
    std::optional<std::string> text;
    if (json) text = FromJava(env, json);
    JniInbox::Put(std::move(text));
  } catch (...) {
  }
}

}  // namespace

std::unique_ptr<JniAndroidSide> JniAndroidSide::Create(JavaVM* vm, jobject activity, std::string* error) {
  assert(vm && "JniAndroidSide needs a JavaVM");
  // Plain new, as make_unique cannot reach the protected constructor. When Bind fails, the
  // destructor releases whatever it had taken.
  std::unique_ptr<JniAndroidSide> side(new JniAndroidSide(vm));
  if (!side->Bind(activity, error)) return nullptr;
  return side;
}

JniAndroidSide::~JniAndroidSide() {
  JniInbox::Detach(this);
  // A side that took no references returns here, so that Env does not attach a thread for nothing.
  if (!activity_ && !activityClass_) return;
  if (JNIEnv* env = Env()) {
    if (activity_) env->DeleteGlobalRef(activity_);
    if (activityClass_) env->DeleteGlobalRef(activityClass_);
  }
}

bool JniAndroidSide::Fail(std::string message, std::string* error) {
  Log::Error(message);
  if (error) *error = std::move(message);
  return false;
}

bool JniAndroidSide::Bind(jobject activity, std::string* error) {
  const std::string contract(kActivityClass);
  const std::string absent = "Android side absent: ";
  JNIEnv* env = Env();
  if (!env) return Fail(absent + "this thread cannot attach to the JVM", error);
  if (!activity) return Fail(absent + "no activity object", error);
  LocalFrame frame(env, 16);
  if (!frame.ok()) {
    env->ExceptionClear();
    return Fail(absent + "out of JVM memory", error);
  }

  // Looked up before the contract, because ClearException needs it to describe a failure further
  // down.
  jclass throwable = env->FindClass("java/lang/Throwable");
  throwableToString_ = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
  if (!throwableToString_) {
    env->ExceptionClear();
    return Fail(absent + "java.lang.Throwable.toString not found", error);
  }

  // Through the activity's own class loader: on a phone, FindClass on a thread the app did not
  // start sees only the system classes.
  jclass activityClass = nullptr;
  jobject loader = env->CallObjectMethod(
      env->GetObjectClass(activity),
      env->GetMethodID(env->FindClass("java/lang/Class"), "getClassLoader", "()Ljava/lang/ClassLoader;"));
  if (!env->ExceptionCheck()) {
    // getClassLoader answers null for a class of the bootstrap loader; FindClass then serves, and
    // it wants slashes: com/pyrrel/minigame/MessageMaster.
    if (loader) {
      jmethodID loadClass = env->GetMethodID(env->FindClass("java/lang/ClassLoader"), "loadClass",
                                             "(Ljava/lang/String;)Ljava/lang/Class;");
      jstring name = ToJava(env, contract);
      if (name) activityClass = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    } else {
      std::string slashed = contract;
      for (char& c : slashed)
        if (c == '.') c = '/';
      activityClass = env->FindClass(slashed.c_str());
    }
  }
  // ClearException comes first, so an exception from the loader or from ToJava is cleared before
  // the next JNI call.
  if (ClearException(env) || !activityClass) return Fail(absent + "class " + contract + " not found", error);
  if (!env->IsInstanceOf(activity, activityClass)) return Fail(absent + "the activity is not a " + contract, error);

  struct MethodRow {
    jmethodID* id;
    const char* name;
    const char* signature;
    const char* shown;
  };
  // The ids come from the contract class, yet a call through them dispatches on the object, so a
  // subclass's override runs.
  const MethodRow methods[] = {
      {&send_, "SendGameMessageToPlatform", "(ILjava/lang/String;)V", "void SendGameMessageToPlatform(int, String)"},
      {&getInfo_, "getInfo", "()Ljava/lang/String;", "String getInfo()"},
  };
  for (const MethodRow& m : methods) {
    *m.id = env->GetMethodID(activityClass, m.name, m.signature);
    if (!*m.id) {
      env->ExceptionClear();
      return Fail(absent + "method " + m.shown + " not found on " + contract, error);
    }
  }

  const JNINativeMethod reply{const_cast<char*>("OnMessageFromPlatform2Game"),
                              const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(&ReceiveFromJava)};
  if (env->RegisterNatives(activityClass, &reply, 1) != JNI_OK) {
    env->ExceptionClear();
    return Fail(absent + "static native void OnMessageFromPlatform2Game(String) not declared on " + contract, error);
  }

  // The local references end with the frame; these outlive it. If just one can be made, the
  // destructor frees it.
  activity_ = env->NewGlobalRef(activity);
  activityClass_ = static_cast<jclass>(env->NewGlobalRef(activityClass));
  if (!activity_ || !activityClass_) {
    env->ExceptionClear();
    return Fail(absent + "out of JVM memory", error);
  }
  // Last, so that replies reach only a side whose binding succeeded; a failed Bind leaves the
  // earlier receiver in place.
  JniInbox::Attach(this);
  return true;
}

JNIEnv* JniAndroidSide::Env() {
  JNIEnv* env = nullptr;
  // A JNIEnv belongs to one thread, so it is asked for at each use and not stored.
  jint got = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_OK) return env;
  if (got == JNI_EDETACHED) {
    // Stays attached: the main thread calls in every frame for the life of the app.
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("drive-main"), nullptr};
#if defined(__ANDROID__)
    // Android's jni.h takes a JNIEnv** here, the JDK's a void**.
    got = vm_->AttachCurrentThread(&env, &args);
#else
    got = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (got == JNI_OK) return env;
  }
  Log::Error("Android side: this thread cannot attach to the JVM (" + std::to_string(got) + ")");
  return nullptr;
}

std::optional<std::string> JniAndroidSide::ClearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return std::nullopt;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before toString is called, since JNI forbids ordinary calls while an exception is
  // pending.
  env->ExceptionClear();
  std::string described = "an exception";
  // Before Bind has set throwableToString_ the text stays "an exception": a constructor that
  // throws in CreateJvmAndroidSide is logged as "Android DesktopMessageMaster threw an exception".
  if (thrown && throwableToString_) {
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, throwableToString_));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();  // toString itself threw: nothing more to say
    } else if (text) {
      described = FromJava(env, text);
      env->DeleteLocalRef(text);
    }
  }
  // Deleted by hand because some callers, such as JvmAndroidSide::Poll, have no LocalFrame.
  if (thrown) env->DeleteLocalRef(thrown);
  return described;
}

bool JniAndroidSide::TakeException(JNIEnv* env, std::string_view what) {
  std::optional<std::string> thrown = ClearException(env);
  if (!thrown) return false;
  Log::Error("Android " + std::string(what) + " threw " + *thrown);
  return true;
}

void JniAndroidSide::SendGameMessageToPlatform(int id, const std::optional<std::string>& payload) {
  JNIEnv* env = Env();
  if (!env) return;
  LocalFrame frame(env, 4);
  if (!frame.ok()) {
    TakeException(env, "SendGameMessageToPlatform");
    return;
  }
  // Stays null without a payload, so Java can tell no payload from an empty one.
  jstring text = nullptr;
  if (payload) {
    text = ToJava(env, *payload);
    if (TakeException(env, "SendGameMessageToPlatform")) return;
  }
  env->CallVoidMethod(activity_, send_, static_cast<jint>(id), text);
  TakeException(env, "SendGameMessageToPlatform");
}

std::string JniAndroidSide::getInfo() {
  JNIEnv* env = Env();
  if (!env) return "";
  LocalFrame frame(env, 4);
  if (!frame.ok()) {
    TakeException(env, "getInfo");
    return "";
  }
  auto text = static_cast<jstring>(env->CallObjectMethod(activity_, getInfo_));
  if (TakeException(env, "getInfo")) return "";
  if (!text) {
    Log::Warning("Android getInfo answered null");
    return "";
  }
  // The std::string is built before frame's destructor ends the local reference.
  return FromJava(env, text);
}

void JniAndroidSide::Poll() {
  size_t nullReplies = 0;
  {
    // Held only for the swaps: the mutex is not recursive, so a reply that came in on this thread
    // during Deliver would deadlock in Put.
    std::lock_guard guard(JniInbox::Lock());
    if (inbox_.empty() && nullReplies_ == 0) return;
    // delivering_ is empty here, so inbox_ gets an empty vector that keeps the capacity of an
    // earlier batch.
    std::swap(inbox_, delivering_);
    std::swap(nullReplies, nullReplies_);
  }
  if (nullReplies > 0)
    Log::Warning("Android OnMessageFromPlatform2Game: " + std::to_string(nullReplies) + " null replies dropped");
  // Delivering may send requests whose replies come in at once: they wait in inbox_ for the next Poll.
  for (const std::string& text : delivering_) Deliver(host().world, text);
  delivering_.clear();
}

}  // namespace engine
