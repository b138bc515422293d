#pragma once
// JvmFixture: a test with its own Host, a log capture, a receiver named like the game's (unless
// the test brings the game's own), and the process's embedded JVM with the test classes on its
// class path. Each test runs in a JNI local frame of its own, so the references it makes are
// freed when it ends.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Host.h"
#include "support/LogCapture.h"

namespace android_test {

// Stands where the game's receiver object stands: records each text and the thread it came on.
class Receiver : public engine::Component {
 public:
  std::vector<std::string> texts;
  std::vector<std::thread::id> threads;
  bool OnMessage(std::string_view operation, const std::string& argument) override {
    if (operation != "OnMessageFromPlatform2Game") return false;
    texts.push_back(argument);
    threads.push_back(std::this_thread::get_id());
    return true;
  }
};

// The JVM of this process, made once with the test jar beside the Java side's; nullptr when it
// cannot be made (the reason in *error).
JavaVM* TestJvm(std::string* error = nullptr);

class JvmFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A test of the game's own receiver sets this false in its constructor.
  bool withReceiver = true;
  JNIEnv* env = nullptr;
  engine::Host host;
  testing_support::LogCapture logs;
  Receiver* receiver = nullptr;

  jstring JavaText(std::string_view utf8);
  // An instance of a test class, by its slashed name, made with (String info).
  jobject NewRecording(std::string_view info = "{}");
  jclass Class(const char* slashedName);
  int ErrorCount() const;

 private:
  bool framed_ = false;
};

}  // namespace android_test
