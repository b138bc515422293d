// The three singleton bases: finding, making from a template or creating the shared instance,
// copies that remove themselves, and a new instance after the host destroyed the old one.
#include <gtest/gtest.h>

#include <memory>

#include "core/SingletonClass.h"
#include "core/SingletonMono.h"
#include "core/SingletonSO.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "support/LogCapture.h"

namespace singleton_test {

// The two fields let a test tell instances apart: state is written through Instance(), while
// madeBy is set by the template builder alone, so 0 means the object came from a scene or was
// created.
class Panel : public SingletonMono<Panel> {
 public:
  int state = 0;
  int madeBy = 0;  // 1 when a copy of the template
};

class Counter : public SingletonClass<Counter> {
 public:
  // The count is shared by the whole process, so a test has to set it back to 0 before it relies
  // on it.
  Counter() { ++constructed; }
  static inline int constructed = 0;
};

class Settings : public SingletonSO<Settings> {
 public:
  int value = 0;
};

// Compared with the captured log text, so it has to match what the singleton base logs. Its count
// is how the tests tell a created instance from one found in a scene or copied from a template.
constexpr const char* kCreatedLog = "Singleton===临时创建的单例===";
// The key is "Singleton/" followed by the type's full name with its namespace. Renaming Panel or
// the namespace means changing this string too.
constexpr const char* kPanelTemplate = "Singleton/singleton_test::Panel";

class SingletonMonoTest : public ::testing::Test {
 protected:
  // Templates are registered through static functions, not in the host, so one left behind would
  // be picked up by the next test that expects a created instance.
  ~SingletonMonoTest() override { engine::Assets::UnregisterTemplate(kPanelTemplate); }

  // Builds objects the way a scene does: hooks run when the scope closes, in hierarchy order.
  void BuildScene(int copies) {
    // With the scope open, both copies exist before the first hook runs, which is the situation
    // the test needs.
    engine::World::BuildScope scope(host.world);
    for (int i = 0; i < copies; ++i) host.world.CreateObject("copy" + std::to_string(i))->AddComponent<Panel>();
  }

  // Declared before the host, so the capture is built first and destroyed last and also covers the
  // host's own start and teardown.
  testing_support::LogCapture log;
  engine::Host host;
};

TEST_F(SingletonMonoTest, WithoutComponentOrTemplateCreatesAnObjectNamedAfterTheTypeOnce) {
  Panel* first = Panel::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "singleton_test::Panel");
  EXPECT_TRUE(first->object().persistent());
  EXPECT_EQ(Panel::Instance(), first);
  EXPECT_EQ(log.Count(kCreatedLog), 1);
}

TEST_F(SingletonMonoTest, OfTwoCopiesInASceneTheFirstFoundWinsAndTheOtherRemovesItsObject) {
  BuildScene(2);
  host.Frame(1 / 60.0);
  EXPECT_EQ(Panel::Instance()->object().name(), "copy0");
  EXPECT_TRUE(Panel::Instance()->object().persistent());
  EXPECT_EQ(host.world.FindObject("copy1"), nullptr);
  EXPECT_FALSE(log.Contains(kCreatedLog));
}

TEST_F(SingletonMonoTest, LaterSceneCopyFindsThePersistentInstanceAndRemovesItself) {
  host.world.RegisterScene(1, "First", [](engine::World& w) { w.CreateObject("first")->AddComponent<Panel>(); });
  host.world.RegisterScene(2, "Second", [](engine::World& w) { w.CreateObject("second")->AddComponent<Panel>(); });
  host.world.LoadSceneAsync(1);
  host.Frame(1 / 60.0);
  Panel* original = Panel::Instance();
  // Marks the original: a Panel from the second scene would start at 0, so reading 7 later shows
  // that the same object survived.
  original->state = 7;
  host.world.LoadSceneAsync(2);
  host.Frame(1 / 60.0);
  EXPECT_EQ(Panel::Instance(), original);
  EXPECT_EQ(Panel::Instance()->state, 7);
  EXPECT_EQ(host.world.FindObject("second"), nullptr);
}

TEST_F(SingletonMonoTest, TemplateUnderTheTypesFullNameIsCopiedAndStaysUnchanged) {
  engine::Assets::RegisterTemplate(kPanelTemplate, [](engine::World& w) {
    engine::Object* root = w.CreateObject("FromTemplate");
    root->AddComponent<Panel>()->madeBy = 1;
    return root;
  });
  Panel* instance = Panel::Instance();
  EXPECT_EQ(instance->object().name(), "FromTemplate");
  EXPECT_EQ(instance->madeBy, 1);
  instance->state = 5;
  EXPECT_FALSE(log.Contains(kCreatedLog));

  // A fresh copy shows the template as it was.
  engine::Object* again = host.world.Instantiate(*engine::Assets::LoadTemplate(kPanelTemplate));
  // Read from the new copy itself, because Instance() would give the first copy with its 5. A 0
  // here shows that the write did not reach the template.
  EXPECT_EQ(again->GetComponentExact<Panel>()->state, 0);
}

TEST_F(SingletonMonoTest, AfterTheHostDestroysTheObjectTheNextReadMakesANewOne) {
  Panel* first = Panel::Instance();
  // Taken while the object is alive. The raw pointer must not be followed after the destruction,
  // but the Ref can still be asked.
  engine::Ref<Panel> firstRef(first);
  host.world.Destroy(&first->object());
  host.Frame(1 / 60.0);
  EXPECT_FALSE(firstRef);
  Panel* second = Panel::Instance();
  ASSERT_NE(second, nullptr);
  // Compared as Refs, since a raw pointer could match by chance if the new object were placed at
  // the old address.
  EXPECT_FALSE(engine::Ref<Panel>(second) == firstRef);
  EXPECT_EQ(Panel::Instance(), second);
  EXPECT_EQ(log.Count(kCreatedLog), 2);
}

TEST(SingletonClassTest, ConstructsOnceAndReturnsTheSameObject) {
  // The reset comes before the counter is cleared. With an instance left from earlier, the read
  // below would construct nothing and the count would stay 0 instead of 1.
  Counter::ResetForTests();
  Counter::constructed = 0;
  Counter* a = Counter::Instance();
  EXPECT_EQ(Counter::Instance(), a);
  EXPECT_EQ(Counter::constructed, 1);
}

class SingletonSOTest : public ::testing::Test {
 protected:
  SingletonSOTest() { Settings::ResetForTests(); }
  ~SingletonSOTest() override {
    engine::Assets::ClearConfigAssets();
    Settings::ResetForTests();
  }
  testing_support::LogCapture log;
};

TEST_F(SingletonSOTest, TakesTheFirstAssetUnderData) {
  auto first = std::make_shared<Settings>();
  first->value = 1;
  auto second = std::make_shared<Settings>();
  second->value = 2;
  // Added first and with value 0, so a lookup that ignored the folder name would return this one
  // and fail the check for 1.
  engine::Assets::AddConfigAsset("Other", std::make_shared<Settings>());
  engine::Assets::AddConfigAsset("Data", first);
  engine::Assets::AddConfigAsset("Data", second);
  EXPECT_EQ(Settings::Instance()->value, 1);
  EXPECT_EQ(Settings::Instance(), first);
  EXPECT_EQ(log.Count("找到的第一个"), 1);
}

TEST_F(SingletonSOTest, WithoutAssetLogsAnErrorOnceAndKeepsTheEmptyInstance) {
  auto made = Settings::Instance();
  EXPECT_EQ(made->value, 0);
  EXPECT_EQ(Settings::Instance(), made);
  // Fatal on failure, so that back() below is not called on an empty list.
  ASSERT_EQ(log.Count("临时创建的单例"), 1);
  EXPECT_EQ(log.lines.back().level, engine::LogLevel::Error);
}

TEST_F(SingletonSOTest, AnAssetTheHostDropsIsLookedUpAgain) {
  auto first = std::make_shared<Settings>();
  engine::Assets::AddConfigAsset("Data", first);
  EXPECT_EQ(Settings::Instance(), first);
  engine::Assets::ClearConfigAssets();
  // The registry and this pointer both held the asset. Once both have let go, a singleton that
  // kept it alive itself would return it again instead of the replacement.
  first.reset();
  auto replacement = std::make_shared<Settings>();
  engine::Assets::AddConfigAsset("Data", replacement);
  EXPECT_EQ(Settings::Instance(), replacement);
}

}  // namespace singleton_test
