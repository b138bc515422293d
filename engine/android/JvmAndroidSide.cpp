#include "engine/android/JvmAndroidSide.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/HeldVideos.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/android/EmbeddedJvm.h"
#include "engine/android/JniAndroidSide.h"
#include "engine/android/Utf16.h"

namespace engine {
namespace {

constexpr const char* kStandInClass = "com/pyrrel/minigame/desktop/DesktopMessageMaster";
constexpr double kDefaultDelay = 0.5;

// The reply rules of the settings, checked here where the log is, handed to Java as arrays.
struct ReplyRules {
  // One rule per index across the four vectors, which stay equal in length. {"5": {"code": 2},
  // "6": "none"} gives ids 5, 6; replies true, false; codes 2, 1; afters 0.5, 0.5, where the
  // "none" row just carries the defaults.
  std::vector<jint> ids;
  // jboolean, not bool: vector<bool> packs its bits and has no data() to copy from.
  std::vector<jboolean> replies;
  std::vector<jint> codes;
  std::vector<jdouble> afters;
};

std::optional<int32_t> AsInt32(const nlohmann::ordered_json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  // Unsigned values are compared as unsigned, since 2^63 and above would turn negative in an
  // int64_t. 2147483648 is refused, -2147483648 passes, and 3.0 is refused above because it is
  // stored as a float.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(v.get<uint64_t>());
  }
  int64_t n = v.get<int64_t>();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(n);
}

ReplyRules ReadRules(const nlohmann::ordered_json& replies) {
  ReplyRules rules;
  if (!replies.is_object()) {
    Log::Warning("android/replies is not an object; the default replies apply");
    return rules;
  }
  for (auto& [key, value] : replies.items()) {
    int32_t id = 0;
    // The whole key must be a number in int32_t range: "12x" stops before the end, "+5" does not
    // parse and "99999999999" is out of range, so all three are refused.
    auto [end, err] = std::from_chars(key.data(), key.data() + key.size(), id);
    bool valid = !key.empty() && err == std::errc() && end == key.data() + key.size();
    bool reply = false;
    int32_t code = 1;
    double after = kDefaultDelay;
    if (valid && value.is_string()) {
      valid = value.get<std::string>() == "none";
    } else if (valid && value.is_object()) {
      reply = true;
      if (auto c = value.find("code"); c != value.end()) {
        std::optional<int32_t> read = AsInt32(*c);
        // A bad code also skips the check of "after": the rule is dropped as a whole, not in part.
        valid = read.has_value();
        code = read.value_or(1);
      }
      if (auto a = value.find("after"); valid && a != value.end()) {
        valid = a->is_number() && std::isfinite(a->get<double>()) && a->get<double>() >= 0;
        if (valid) after = a->get<double>();
      }
    } else {
      valid = false;
    }
    if (!valid) {
      Log::Warning("android/replies/" + key +
                   " is not {\"code\": N, \"after\": seconds} or \"none\"; the default reply applies");
      continue;
    }
    rules.ids.push_back(id);
    rules.replies.push_back(reply ? JNI_TRUE : JNI_FALSE);
    rules.codes.push_back(code);
    rules.afters.push_back(after);
  }
  return rules;
}

// Values other than strings come out as compact JSON. The replace handler puts U+FFFD for invalid
// UTF-8, where the default handler would throw.
std::string InfoText(const nlohmann::ordered_json& android) {
  auto it = android.find("info");
  if (it == android.end()) return "";
  // A string is answered as it stands, so that a broken info text can be given.
  return it->is_string() ? it->get<std::string>()
                         : it->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// make and set are a matching pair of JNIEnv members, such as NewIntArray and SetIntArrayRegion.
// An empty vector gives an array of length 0, not null; null means that the allocation failed and
// an exception is pending.
template <class Array, class Element, class Setter>
Array NewArray(JNIEnv* env, const std::vector<Element>& values, Array (JNIEnv::*make)(jsize), Setter set) {
  Array array = (env->*make)(static_cast<jsize>(values.size()));
  if (array) (env->*set)(array, 0, static_cast<jsize>(values.size()), values.data());
  return array;
}

// The JNI side bound to the stand-in, which it also drives with the host's clock; it holds
// videos for the desktop window as the simulated side does.
class JvmAndroidSide final : public JniAndroidSide, public HeldVideos {
 public:
  explicit JvmAndroidSide(JavaVM* vm) : JniAndroidSide(vm) {}
  using JniAndroidSide::Env;
  using JniAndroidSide::TakeException;
  ~JvmAndroidSide() override {
    if (!close_) return;
    if (JNIEnv* env = Env()) {
      env->CallVoidMethod(activity(), close_);
      TakeException(env, "close");
    }
  }

  bool BindStandIn(jobject standIn, jclass standInClass, std::string* error) {
    if (!Bind(standIn, error)) return false;
    JNIEnv* env = Env();
    advanceTo_ = env->GetMethodID(standInClass, "advanceTo", "(D)V");
    close_ = env->GetMethodID(standInClass, "close", "()V");
    holdVideos_ = env->GetMethodID(standInClass, "holdVideos", "()Z");
    setHoldVideos_ = env->GetMethodID(standInClass, "setHoldVideos", "(Z)V");
    answerVideo_ = env->GetMethodID(standInClass, "answerVideo", "(I)Z");
    if (!advanceTo_ || !close_ || !holdVideos_ || !setHoldVideos_ || !answerVideo_) {
      env->ExceptionClear();
      close_ = nullptr;
      std::string message =
          "Android side absent: the stand-in activity lacks advanceTo, close, holdVideos, setHoldVideos or answerVideo";
      Log::Error(message);
      if (error) *error = message;
      return false;
    }
    return true;
  }

  void Poll() override {
    // Replies due by now reach the inbox before it is drained, so they land on the same frame
    // as the simulated side's would.
    if (JNIEnv* env = Env()) {
      env->CallVoidMethod(activity(), advanceTo_, static_cast<jdouble>(host().clock.unscaledTime()));
      TakeException(env, "advanceTo");
    }
    JniAndroidSide::Poll();
  }

  // HeldVideos
  bool holdVideos() const override {
    JNIEnv* env = const_cast<JvmAndroidSide*>(this)->Env();
    if (!env) return false;
    bool hold = env->CallBooleanMethod(activity(), holdVideos_) == JNI_TRUE;
    // TakeException stands first so that it runs even when hold is false; after an exception the
    // value returned by the call means nothing.
    return !const_cast<JvmAndroidSide*>(this)->TakeException(env, "holdVideos") && hold;
  }
  void SetHoldVideos(bool hold) override {
    if (JNIEnv* env = Env()) {
      env->CallVoidMethod(activity(), setHoldVideos_, hold ? JNI_TRUE : JNI_FALSE);
      TakeException(env, "setHoldVideos");
    }
  }
  bool AnswerVideo(int32_t code) override {
    JNIEnv* env = Env();
    if (!env) return false;
    bool answered = env->CallBooleanMethod(activity(), answerVideo_, static_cast<jint>(code)) == JNI_TRUE;
    return !TakeException(env, "answerVideo") && answered;
  }

 private:
  jmethodID advanceTo_ = nullptr;
  jmethodID close_ = nullptr;
  jmethodID holdVideos_ = nullptr;
  jmethodID setHoldVideos_ = nullptr;
  jmethodID answerVideo_ = nullptr;
};

}  // namespace

std::unique_ptr<AndroidSide> CreateJvmAndroidSide(const nlohmann::ordered_json& androidSettings, std::string* error) {
  auto fail = [error](std::string message) -> std::unique_ptr<AndroidSide> {
    message = "Android side absent: " + message;
    Log::Error(message);
    if (error) *error = std::move(message);
    return nullptr;
  };
  const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
  const nlohmann::ordered_json& android = androidSettings.is_object() ? androidSettings : empty;

  std::string jvmSetting;
  if (auto it = android.find("jvm"); it != android.end() && it->is_string()) jvmSetting = it->get<std::string>();
  std::string why;
  JavaVM* vm = EmbeddedJvm::Get(jvmSetting, &why);
  if (!vm) return fail(why);

  // Declared before pop, so on a failed return the frame ends first and the side is destroyed
  // after it.
  auto side = std::make_unique<JvmAndroidSide>(vm);
  JNIEnv* env = side->Env();
  if (!env) return fail("this thread cannot attach to the JVM");
  if (env->PushLocalFrame(16) != JNI_OK) {
    env->ExceptionClear();
    return fail("out of JVM memory");
  }
  struct PopFrame {
    JNIEnv* env;
    ~PopFrame() { env->PopLocalFrame(nullptr); }
  } pop{env};

  // With no Java caller on the stack, FindClass uses the system class loader, which reads the
  // class path; hence ClassPath in the message.
  jclass standInClass = env->FindClass(kStandInClass);
  if (!standInClass) {
    env->ExceptionClear();
    return fail("class com.pyrrel.minigame.desktop.DesktopMessageMaster not found on " + EmbeddedJvm::ClassPath());
  }
  // The signature's order, String, int[], boolean[], int[], double[], must match the arguments of
  // NewObject below: info, ids, replies, codes, afters.
  jmethodID make = env->GetMethodID(standInClass, "<init>", "(Ljava/lang/String;[I[Z[I[D)V");
  if (!make) {
    env->ExceptionClear();
    return fail("the stand-in activity has no constructor (String, int[], boolean[], int[], double[])");
  }

  ReplyRules rules;
  if (auto it = android.find("replies"); it != android.end()) rules = ReadRules(*it);
  std::u16string info = Utf8ToUtf16(InfoText(android));
  jstring infoText = env->NewString(reinterpret_cast<const jchar*>(info.data()), static_cast<jsize>(info.size()));
  jintArray ids = NewArray(env, rules.ids, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion);
  jbooleanArray replies = NewArray(env, rules.replies, &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion);
  jintArray codes = NewArray(env, rules.codes, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion);
  jdoubleArray afters = NewArray(env, rules.afters, &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion);
  jobject standIn = nullptr;
  // Skipped when a string or array could not be made, so the constructor does not run with an
  // exception pending; TakeException then logs that failure.
  if (!env->ExceptionCheck()) standIn = env->NewObject(standInClass, make, infoText, ids, replies, codes, afters);
  if (side->TakeException(env, "DesktopMessageMaster") || !standIn)
    return fail("the stand-in activity could not be made");

  // Bind logs its own reason.
  if (!side->BindStandIn(standIn, standInClass, error)) return nullptr;
  return side;
}

}  // namespace engine
