/*
 * Brings up the process's one JVM for the Android tests and gives each test its JNI environment, a
 * local frame and, if wanted, a receiver. SetUp gets the JVM from TestJvm, which keeps the outcome
 * of its first attempt for later callers. The helpers make Java strings and objects through env,
 * so they need SetUp to have run, and the references they return die when TearDown pops the frame.
 */
#include "JvmFixture.h"

#include <cstdlib>

#include "engine/AndroidSide.h"
#include "engine/android/EmbeddedJvm.h"
#include "engine/android/Utf16.h"

// The JVM handles SIGSEGV itself (null checks, safepoints): the sanitizer must let it. The leak
// checker stays off: its stop-the-world tracer faults on the JVM's guarded thread stacks.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }
#endif

namespace android_test {

JavaVM* TestJvm(std::string* error) {
  static std::string failure;
  // Initialized once: a failed start is not tried again, and later callers get the same text from
  // failure.
  static JavaVM* vm = [] {
    // Set before Get so that it is in place when the JVM is made; the 1 replaces an inherited
    // value.
    setenv(engine::EmbeddedJvm::kClassPathVariable, DRIVE_ANDROID_TEST_CLASSPATH, 1);
    return engine::EmbeddedJvm::Get("", &failure);
  }();
  if (!vm && error) *error = failure;
  return vm;
}

void JvmFixture::SetUp() {
  std::string error;
  JavaVM* vm = TestJvm(&error);
  ASSERT_NE(vm, nullptr) << error;
  ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
  ASSERT_EQ(env->PushLocalFrame(64), JNI_OK);
  // GoogleTest calls TearDown even after a fatal failure in SetUp, so this tells it whether there
  // is a frame to pop.
  framed_ = true;
  if (withReceiver)
    receiver = host.world.CreateObject(std::string(engine::AndroidSide::kReceiverName))->AddComponent<Receiver>();
}

void JvmFixture::TearDown() {
  host.SetAndroid(nullptr);
  if (framed_) {
    EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    // Clears it so that the next test on this thread does not inherit the exception.
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
  }
}

jstring JvmFixture::JavaText(std::string_view utf8) {
  std::u16string utf16 = engine::Utf8ToUtf16(utf8);
  // The length is counted in UTF-16 units, so a NUL inside the text does not end it.
  return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

jclass JvmFixture::Class(const char* slashedName) {
  jclass found = env->FindClass(slashedName);
  EXPECT_NE(found, nullptr) << slashedName;
  return found;
}

jobject JvmFixture::NewRecording(std::string_view info) {
  jclass recording = Class("com/pyrrel/minigame/test/RecordingMessageMaster");
  return env->NewObject(recording, env->GetMethodID(recording, "<init>", "(Ljava/lang/String;)V"), JavaText(info));
}

int JvmFixture::ErrorCount() const {
  int n = 0;
  for (auto& line : logs.lines) n += line.level == engine::LogLevel::Error;
  return n;
}

}  // namespace android_test
