// The JNI side against a real JVM: calls into the activity, texts across the boundary, Java
// exceptions, replies from Java threads and an activity that does not meet the contract.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JvmFixture.h"
#include "engine/android/JniAndroidSide.h"
#include "support/StepUntil.h"

using engine::JniAndroidSide;
using testing_support::StepUntil;

namespace android_test {
namespace {

// Drives the JNI side against a Java activity that records what it receives. Outgoing messages are
// checked by asking that activity what it stored; replies enter through the static Java method,
// wait in a queue and reach the fixture's receiver when a frame runs. SetUp makes the side from
// the activity and hands it to the host, so the side pointer is only borrowed and is no longer
// valid once a test replaces the host's side.
class JniSide : public JvmFixture {
 protected:
  void SetUp() override {
    JvmFixture::SetUp();
    if (HasFatalFailure()) return;
    activity = NewRecording(kInfo);
    recording = env->GetObjectClass(activity);
    std::string error;
    auto made = JniAndroidSide::Create(TestJvm(), activity, &error);
    ASSERT_NE(made, nullptr) << error;
    side = made.get();
    host.SetAndroid(std::move(made));
  }

  // One jint serves setters of type (I)V and (Z)V alike, because a boolean passed through a
  // variadic JNI call is promoted to int anyway.
  void CallSetter(const char* name, const char* signature, jint value) {
    env->CallVoidMethod(activity, env->GetMethodID(recording, name, signature), value);
  }
  jint SentCount() { return env->CallIntMethod(activity, env->GetMethodID(recording, "sentCount", "()I")); }
  bool SentNull(jint i) { return env->CallBooleanMethod(activity, env->GetMethodID(recording, "sentNull", "(I)Z"), i); }
  // Compares code points instead of a Java string, so a character outside the basic plane counts
  // as one value and an embedded zero does not end the text.
  std::u32string SentCodePoints(jint i) {
    auto points = static_cast<jintArray>(
        env->CallObjectMethod(activity, env->GetMethodID(recording, "sentCodePoints", "(I)[I"), i));
    std::vector<jint> raw(env->GetArrayLength(points));
    // The region call copies the numbers into the vector, so there are no array elements to
    // release afterwards.
    env->GetIntArrayRegion(points, 0, static_cast<jsize>(raw.size()), raw.data());
    return std::u32string(raw.begin(), raw.end());
  }
  // A reply handed in as the Java side would, on this thread.
  void ReplyFromJava(jstring text) {
    jclass master = Class("com/pyrrel/minigame/MessageMaster");
    env->CallStaticVoidMethod(
        master, env->GetStaticMethodID(master, "OnMessageFromPlatform2Game", "(Ljava/lang/String;)V"), text);
  }

  static constexpr const char* kInfo =
      R"({"mServertype":"public_server","mChannel":2,"mCompany":"杭州某某网络科技有限公司🚗","mQQ":"123456"})";
  jobject activity = nullptr;
  jclass recording = nullptr;
  JniAndroidSide* side = nullptr;
};

TEST_F(JniSide, GetInfoReturnsTheJavaSidesTextUnchanged) { EXPECT_EQ(side->getInfo(), kInfo); }

TEST_F(JniSide, PayloadsArriveInJavaAsSentAndNoPayloadAsNull) {
  struct Case {
    std::optional<std::string> payload;
    bool null;
    std::u32string points;
  };
  // A missing payload must arrive as null but an empty one as an empty string. The last case gives
  // its length of 3 explicitly, since a plain literal would end at the zero character.
  const Case cases[] = {
      {std::nullopt, true, U""},
      {"", false, U""},
      {"adunit-7781", false, U"adunit-7781"},
      {std::string("a\0b", 3), false, std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) {
    // The count before the call is the index of the message about to be sent, so each case looks
    // at its own entry.
    jint index = SentCount();
    side->SendGameMessageToPlatform(205, c.payload);
    ASSERT_EQ(SentCount(), index + 1);
    EXPECT_EQ(SentNull(index), c.null) << c.payload.value_or("(none)");
    if (!c.null) {
      EXPECT_EQ(SentCodePoints(index), c.points);
    }
  }
}

TEST_F(JniSide, ConfigurationWithChineseAndEmojiReachesJavaAndComesBackByteExact) {
  // Makes the activity send message 95 back as a reply, so one call tests both directions.
  CallSetter("setEcho", "(I)V", 95);
  const std::string config =
      R"({"Platform":1,"广告位":"激励视频","tips":"观看视频获得🎁奖励","rare":"𠀋","nul":"a\u0000b"})";
  const std::u32string expected =
      U"{\"Platform\":1,\"广告位\":\"激励视频\",\"tips\":\"观看视频获得🎁奖励\",\"rare\":\"𠀋\",\"nul\":\"a\\u0000b\"}";
  side->SendGameMessageToPlatform(95, config);
  EXPECT_EQ(SentCodePoints(SentCount() - 1), expected);

  EXPECT_TRUE(receiver->texts.empty()) << "replies wait for the next frame";
  host.Frame(1 / 60.0);
  ASSERT_EQ(receiver->texts.size(), 1u);
  EXPECT_EQ(receiver->texts[0], config);
}

TEST_F(JniSide, InvalidTextBecomesReplacementCharactersEachWay) {
  // The byte FF never occurs in UTF-8, and E6 97 is a three-byte character cut short, which
  // becomes one replacement character and not two. The literal is split because the b would
  // otherwise be read as part of the hex escape.
  side->SendGameMessageToPlatform(95, std::string("a\xFF"
                                                  "b\xE6\x97"));
  EXPECT_EQ(SentCodePoints(SentCount() - 1), U"a\uFFFDb\uFFFD");

  // A high surrogate followed by y and a low one at the end have no partner, so each turns into
  // U+FFFD while the letters survive.
  const jchar loneSurrogates[] = {'x', 0xD83D, 'y', 0xDE00};
  ReplyFromJava(env->NewString(loneSurrogates, 4));
  host.Frame(1 / 60.0);
  ASSERT_EQ(receiver->texts.size(), 1u);
  EXPECT_EQ(receiver->texts[0], "x\uFFFDy\uFFFD");
}

TEST_F(JniSide, AJavaExceptionIsLoggedOnceAndTheGameRunsOn) {
  CallSetter("setThrowOn", "(I)V", 42);
  side->SendGameMessageToPlatform(42, "{}");
  // The exception has to be cleared by the side, because most JNI calls are not allowed while one
  // is pending.
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(
      logs.Contains("Android SendGameMessageToPlatform threw java.lang.IllegalStateException: SDK refused message 42"));

  CallSetter("setThrowOnInfo", "(Z)V", JNI_TRUE);
  EXPECT_EQ(side->getInfo(), "");
  EXPECT_EQ(ErrorCount(), 2);
  EXPECT_TRUE(logs.Contains("Android getInfo threw java.lang.IllegalStateException: no platform info yet"));

  jint before = SentCount();
  // An ordinary message after two exceptions still arrives, and the error count stays at 2 over
  // the next frames.
  side->SendGameMessageToPlatform(201, std::nullopt);
  host.RunFrames(3);
  EXPECT_EQ(SentCount(), before + 1);
  EXPECT_EQ(ErrorCount(), 2);
}

TEST_F(JniSide, RepliesWaitForTheNextFrameAndKeepTheirOrder) {
  for (const char* text : {R"({"iMsgId":201})", R"({"iMsgId":202})", R"({"iMsgId":207})"})
    ReplyFromJava(JavaText(text));
  // A null reply is counted and reported when the frame drains the queue, and the receiver never
  // sees it.
  ReplyFromJava(nullptr);
  EXPECT_TRUE(receiver->texts.empty());
  host.Frame(1 / 60.0);
  EXPECT_EQ(receiver->texts, (std::vector<std::string>{R"({"iMsgId":201})", R"({"iMsgId":202})", R"({"iMsgId":207})"}));
  EXPECT_TRUE(logs.Contains("Android OnMessageFromPlatform2Game: 1 null replies dropped"));
}

TEST_F(JniSide, TenThousandRepliesFromFourJavaThreadsAllArriveOnceInPerThreadOrderOnTheMainThread) {
  constexpr int kThreads = 4, kEach = 2500;
  env->CallVoidMethod(activity, env->GetMethodID(recording, "flood", "(II)V"), kThreads, kEach);
  jmethodID done = env->GetMethodID(recording, "floodDone", "()Z");
  // Frames drain while the threads still send; one more frame takes what came after the last. The
  // threads run in real time while frames spin, so the bound is wide: it only ends a hung thread.
  ASSERT_TRUE(StepUntil(
      host, [&] { return env->CallBooleanMethod(activity, done) == JNI_TRUE; }, 50'000'000));
  host.Frame(1 / 60.0);

  ASSERT_EQ(receiver->texts.size(), static_cast<size_t>(kThreads * kEach));
  // Holds the number expected next from each thread. A new entry starts at 0, so a thread must
  // report 0, 1, 2 and so on, while the threads may mix freely.
  std::map<int, int> next;
  for (size_t i = 0; i < receiver->texts.size(); ++i) {
    auto reply = nlohmann::json::parse(receiver->texts[i]);
    int thread = reply["t"], n = reply["n"];
    ASSERT_EQ(n, next[thread]) << "thread " << thread << " out of order or repeated";
    next[thread] = n + 1;
    ASSERT_EQ(receiver->threads[i], std::this_thread::get_id());
  }
  // With 10,000 replies in total and each thread ending at 2,500, none can be lost or repeated.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
}

TEST_F(JniSide, RepliesToASideThatIsGoneAreDropped) {
  // The order matters: the old side goes, the reply comes while there is none, and only then is a
  // new side made. The new one must not receive a reply meant for the old one.
  host.SetAndroid(nullptr);
  ReplyFromJava(JavaText(R"({"iMsgId":201})"));
  host.SetAndroid(JniAndroidSide::Create(TestJvm(), activity));
  host.Frame(1 / 60.0);
  EXPECT_TRUE(receiver->texts.empty());
}

// A fixture of its own, because JniSide's SetUp requires a working side and these activities must
// not give one.
class JniContract : public JvmFixture {};

TEST_F(JniContract, AnActivityThatMissesTheContractLeavesNoSide) {
  struct Case {
    const char* className;
    bool contractVisible;
    const char* log;
  };
  // The cases follow the order of the checks: the contract class must be found, the activity must
  // be an instance of it, and its methods must exist. Each case passes the checks before the one
  // it fails.
  const Case cases[] = {
      {"com.other.PlainActivity", false, "Android side absent: class com.pyrrel.minigame.MessageMaster not found"},
      {"com.other.PlainActivity", true, "Android side absent: the activity is not a com.pyrrel.minigame.MessageMaster"},
      {"com.pyrrel.minigame.MessageMaster", true,
       "Android side absent: method String getInfo() not found on com.pyrrel.minigame.MessageMaster"},
  };
  jclass loaders = Class("com/pyrrel/minigame/test/Loaders");
  // The arguments are the jar, the class to create and whether the contract class can be found
  // through its loader.
  jmethodID isolated =
      env->GetStaticMethodID(loaders, "isolated", "(Ljava/lang/String;Ljava/lang/String;Z)Ljava/lang/Object;");
  for (const Case& c : cases) {
    logs.Clear();
    jobject activity = env->CallStaticObjectMethod(loaders, isolated, JavaText(DRIVE_ANDROID_ISOLATED_JAR),
                                                   JavaText(c.className), c.contractVisible);
    ASSERT_NE(activity, nullptr) << c.className;
    std::string error;
    EXPECT_EQ(JniAndroidSide::Create(TestJvm(), activity, &error), nullptr);
    EXPECT_EQ(error, c.log);
    // The log is cleared in each round, so this means one error per refused activity, with the
    // same text as the one returned through error.
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(logs.Contains(c.log));
  }
}

}  // namespace
}  // namespace android_test
