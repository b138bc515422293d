// The text conversion used at the JNI boundary, including the ill-formed input of either side.
#include <gtest/gtest.h>

#include <string>

#include "engine/android/Utf16.h"

namespace {

TEST(Utf16, WellFormedTextRoundTripsByteExact) {
  const std::string texts[] = {
      "", "plain ascii", std::string("nul\0inside", 10), "激励视频广告", "🚗💨 emoji outside the BMP", "\xF4\x8F\xBF\xBF",
  };
  for (const std::string& text : texts) EXPECT_EQ(engine::Utf16ToUtf8(engine::Utf8ToUtf16(text)), text) << text;
  EXPECT_EQ(engine::Utf8ToUtf16("🚗"), u"\xD83D\xDE97");
}

TEST(Utf16, EachIllFormedUtf8SequenceBecomesOneReplacementCharacter) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                  // a byte that never starts a character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong form of '/'
      {"\xE6\x97", u"\uFFFD"},        // truncated at the end
      {"\xE6\x97"
       "x",
       u"\uFFFDx"},                                       // truncated before ASCII, which survives
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80\x80", u"\uFFFD\uFFFD"},                      // stray continuation bytes
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Utf8ToUtf16(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(engine::Utf16ToUtf8(u"a\xD800"
                                "b"),
            "a\uFFFDb");
  EXPECT_EQ(engine::Utf16ToUtf8(u"\xDC00\xD800"), "\uFFFD\uFFFD");
  EXPECT_EQ(engine::Utf16ToUtf8(u"end\xD83D"), "end\uFFFD");
}

}  // namespace
