// The host's lifecycle semantics that the game leans on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/WeakCall.h"

using namespace engine;

namespace {

// Drives a real Host through frames and checks when component hooks, routines, delayed calls, weak
// calls, messages and scene loads take effect. Recorder components append "name:hook" strings to
// this shared list, so a test can compare the exact order of hooks with an expected list. The list
// outlives each test's Host, so the fixture empties it before a test starts, and some tests empty
// it again after their setup. Time moves on just when a test calls Frame, RunFrames or RunFor, so
// whatever is checked before such a call must have happened inside the call under test.
std::vector<std::string> g_events;

class Recorder : public Component {
 public:
  // An empty label stands for the object's name, which Label() looks up at each hook. The object
  // is not consulted here, during construction.
  explicit Recorder(std::string label = "") : label(std::move(label)) {}
  std::string label;
  int frames = 0;

 protected:
  void OnCreate() override { g_events.push_back(Label() + ":create"); }
  void OnActivate() override { g_events.push_back(Label() + ":activate"); }
  void OnFirstFrame() override { g_events.push_back(Label() + ":first"); }
  // Counted instead of logged, so that frames add nothing to g_events and the exact lists compared
  // in the tests stay short.
  void OnFrame() override { ++frames; }
  void OnDeactivate() override { g_events.push_back(Label() + ":deactivate"); }
  void OnDestroy() override { g_events.push_back(Label() + ":destroy"); }

 private:
  std::string Label() const { return label.empty() ? object().name() : label; }
};

// Finds itself by type from its own creation hook.
class SelfFinder : public Component {
 public:
  bool foundSelf = false;

 protected:
  // True only if the world already lists the component by type when its creation hook runs;
  // registering it after the hook would leave this false.
  void OnCreate() override { foundSelf = world().FindFirst<SelfFinder>() == this; }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  Host host;
};

TEST_F(Lifecycle, ComponentAddedToActiveObjectIsCreatedAndActivatedInsideTheCall) {
  Object* o = host.world.CreateObject("a");
  o->AddComponent<Recorder>();
  // No frame has run yet, so both hooks must have run inside AddComponent.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:create", "a:activate"}));
  host.Frame(1 / 60.0);
  host.Frame(1 / 60.0);
  // Frames are not logged, so the first-frame hook stays the last event after two frames. The
  // count of 2 shows that OnFrame also runs in the frame that runs OnFirstFrame.
  EXPECT_EQ(g_events.back(), "a:first");
  EXPECT_EQ(o->GetComponent<Recorder>()->frames, 2);
}

TEST_F(Lifecycle, ComponentIsFoundByTypeFromItsCreationHook) {
  auto* finder = host.world.CreateObject("f")->AddComponent<SelfFinder>();
  EXPECT_TRUE(finder->foundSelf);
}

TEST_F(Lifecycle, HookOrderAcrossAHierarchyBuiltInOneScope) {
  {
    World::BuildScope scope(host.world);
    Object* parent = host.world.CreateObject("parent");
    Object* child = host.world.CreateObject("child", parent);
    Object* sleeping = host.world.CreateObject("sleeping", parent);
    // Switched off before it gets its component, so closing the scope must leave its hooks pending
    // until it is activated.
    sleeping->SetActive(false);
    // The child gets its component before the parent does, so the expected parent-first order can
    // come from the hierarchy alone and not from the order of adding.
    child->AddComponent<Recorder>();
    parent->AddComponent<Recorder>();
    sleeping->AddComponent<Recorder>();
    EXPECT_TRUE(g_events.empty());
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"parent:create", "parent:activate", "child:create", "child:activate"}));
  g_events.clear();
  // The scope is closed by now, so both hooks run inside SetActive. The path lookup also has to
  // find an object that is inactive.
  host.world.FindByPath("parent/sleeping")->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"sleeping:create", "sleeping:activate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDeactivatesChildrenFirstAndStopsTheirRoutines) {
  Object* parent = host.world.CreateObject("parent");
  Object* child = host.world.CreateObject("child", parent);
  parent->AddComponent<Recorder>();
  auto* rec = child->AddComponent<Recorder>();
  int steps = 0;
  // The counter is passed as a parameter and not captured: a coroutine keeps its parameters in its
  // own frame, while the lambda object is a temporary that is gone after this statement. A capture
  // would dangle at the first resume.
  rec->StartRoutine([](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  }(steps));
  host.Frame(1 / 60.0);
  // Two steps after one frame: the pass up to the first wait, and the pass resumed after it.
  EXPECT_EQ(steps, 2);
  g_events.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_events, (std::vector<std::string>{"child:deactivate", "parent:deactivate"}));
  host.RunFrames(3);
  EXPECT_EQ(steps, 2);
  // One frame ran before the deactivation, and the three frames after it must add nothing.
  EXPECT_EQ(rec->frames, 1);
  parent->SetActive(true);
  host.RunFrames(2);
  EXPECT_EQ(steps, 2) << "a stopped routine does not come back with its object";
}

TEST_F(Lifecycle, FirstFrameRunsOnlyWhileActive) {
  Object* o = host.world.CreateObject("a");
  auto* rec = o->AddComponent<Recorder>();
  // Switched off before any frame has run, so the first-frame hook is still owed. It must wait
  // through the two idle frames and then run once.
  o->SetActive(false);
  host.RunFrames(2);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:first"), 0);
  o->SetActive(true);
  host.RunFrames(2);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:first"), 1);
  // Of the four frames run, the two while the object was active count.
  EXPECT_EQ(rec->frames, 2);
}

TEST_F(Lifecycle, DestroyedObjectIsGoneAtEndOfFrameAndEveryRefReadsEmpty) {
  Object* parent = host.world.CreateObject("parent");
  Object* child = host.world.CreateObject("child", parent);
  auto* rec = child->AddComponent<Recorder>();
  Ref<Object> parentRef(parent), childRef(child);
  Ref<Recorder> recRef(rec);
  // Only the parent is destroyed by name. The child and its component must go with it, which is
  // why the recorder sits on the child.
  host.world.Destroy(parent);
  EXPECT_TRUE(parentRef) << "destruction waits for the end of the frame";
  EXPECT_EQ(host.world.FindFirst<Recorder>(), nullptr) << "a dying object is no longer found";
  host.Frame(1 / 60.0);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(g_events.back(), "child:destroy");
  EXPECT_EQ(host.world.FindObject("parent"), nullptr);
}

TEST_F(Lifecycle, SceneLoadDestroysEverythingButPersistentObjects) {
  host.world.RegisterScene(0, "first", [](World& w) { w.CreateObject("scene0")->AddComponent<Recorder>(); });
  host.world.RegisterScene(1, "second", [](World& w) { w.CreateObject("scene1")->AddComponent<Recorder>(); });
  // The load is merely requested here; the returned handle turns done during the next frame.
  auto load = host.world.LoadSceneAsync(0);
  EXPECT_FALSE(load->done);
  host.Frame(1 / 60.0);
  EXPECT_TRUE(load->done);
  // Made after the first load has finished, so the second load is the one it must survive.
  Object* keeper = host.world.CreateObject("keeper");
  host.world.MarkPersistent(keeper);
  // Taken before the second load, so that it can show the old scene's object is gone and not just
  // hidden from lookup.
  Ref<Object> scene0(host.world.FindObject("scene0"));
  auto second = host.world.LoadSceneAsync("second");
  host.Frame(1 / 60.0);
  EXPECT_TRUE(second->done);
  EXPECT_FALSE(scene0);
  EXPECT_NE(host.world.FindObject("keeper"), nullptr);
  EXPECT_NE(host.world.FindObject("scene1"), nullptr);
  EXPECT_EQ(host.world.currentSceneIndex(), 1);
}

class Timed : public Component {};

TEST_F(Lifecycle, DelayedCallsAndGameTimeWaitsSlowDownWithTheTimeScaleButFrameWaitsDoNot) {
  auto* c = host.world.CreateObject("t")->AddComponent<Timed>();
  // At this scale one second of game time takes 100 seconds of frame time, so the one-second
  // delays below fall due after about 100 s of RunFor.
  host.clock.SetTimeScale(0.01f);
  int invoked = 0, waited = 0, framed = 0;
  c->Invoke("Tick", 1.0f, [&] { ++invoked; });
  c->StartRoutine([](int& n) -> Routine {
    co_await WaitSeconds(1.0);
    ++n;
  }(waited));
  c->StartRoutine([](int& n) -> Routine {
    co_await NextFrame();
    ++n;
  }(framed));
  host.Frame(1 / 60.0);
  EXPECT_EQ(framed, 1);
  // With the frame before it, this makes about 98.02 s, or 0.98 s of game time: just short of both
  // delays. The 2.1 s that follow bring it to about 1.001 s.
  host.RunFor(98);
  EXPECT_EQ(invoked, 0);
  EXPECT_EQ(waited, 0);
  host.RunFor(2.1);
  EXPECT_EQ(invoked, 1);
  EXPECT_EQ(waited, 1);
}

TEST_F(Lifecycle, CancellingANameCancelsEveryPendingCallOfIt) {
  auto* c = host.world.CreateObject("t")->AddComponent<Timed>();
  int a = 0, b = 0;
  c->Invoke("A", 0.5f, [&] { ++a; });
  // A second pending call under the same name with another due time; cancelling must remove both,
  // not just the first match.
  c->Invoke("A", 1.0f, [&] { ++a; });
  c->Invoke("B", 1.0f, [&] { ++b; });
  EXPECT_TRUE(c->IsInvoking("A"));
  c->CancelInvoke("A");
  EXPECT_FALSE(c->IsInvoking("A"));
  host.RunFor(2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(Lifecycle, ACallDueInTheSameFrameCanCancelAnother) {
  auto* c = host.world.CreateObject("t")->AddComponent<Timed>();
  int b = 0;
  // Both calls fall due in the same frame and A was queued first. The loop that runs due calls
  // must therefore check each one again just before running it, or B would still run from an
  // already collected batch.
  c->Invoke("A", 0.1f, [&] { c->CancelInvoke("B"); });
  c->Invoke("B", 0.1f, [&] { ++b; });
  host.RunFor(1);
  EXPECT_EQ(b, 0);
}

// Components without frame work leave the frame loop after their first frame; the rest keep
// being called every frame in activation order, also across deactivation and reactivation.
TEST_F(Lifecycle, ComponentsWithoutFrameWorkLeaveTheLoopAndTheOthersKeepTheirOrder) {
  struct Framed : Component {
    explicit Framed(std::vector<std::string>& calls, std::string name) : calls(calls), name(std::move(name)) {}
    void OnFrame() override { calls.push_back(name); }
    // Refers to a local of the test, while the component lives in the fixture's Host and outlasts
    // it. No frame may run after the test body ends.
    std::vector<std::string>& calls;
    std::string name;
  };
  std::vector<std::string> calls;
  Object* a = host.world.CreateObject("a");
  a->AddComponent<Framed>(calls, "a");
  Object* idle = host.world.CreateObject("idle");
  // A plain Component overrides no hook. It sits between the two framed ones, so that its leaving
  // the loop could disturb their order if removal were careless.
  idle->AddComponent<Component>();
  host.world.CreateObject("b")->AddComponent<Framed>(calls, "b");
  host.Frame(1 / 60.0);
  host.Frame(1 / 60.0);
  idle->SetActive(false);
  idle->SetActive(true);
  a->SetActive(false);
  a->SetActive(true);
  host.Frame(1 / 60.0);
  host.Frame(1 / 60.0);
  // Two frames give a, b each. Reactivating a puts it behind b, so the last two frames give b, a
  // each; the idle object's reactivation changes nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "b", "b", "a", "b", "a"}));
}

// A handler made by WeakCall reaches its component while it lives, with the arguments as given,
// and nothing once it is destroyed: not even a component made later in its handle's slot.
TEST_F(Lifecycle, AWeakCallReachesItsComponentWhileItLivesAndNothingAfter) {
  struct Counter : Component {
    std::vector<std::string> got;
    void Take(const std::string& text, int times) { got.insert(got.end(), times, text); }
  };
  auto* counter = host.world.CreateObject("Counter")->AddComponent<Counter>();
  std::function<void(const std::string&, int)> take = WeakCall(counter, &Counter::Take);
  take("a", 2);
  EXPECT_EQ(counter->got, (std::vector<std::string>{"a", "a"}));
  // After the next frame the counter pointer dangles, so from there on the component is reached
  // through the weak call alone.
  host.world.Destroy(&counter->object());
  host.Frame(1 / 60.0);
  auto* successor = host.world.CreateObject("Counter")->AddComponent<Counter>();
  take("b", 1);
  EXPECT_TRUE(successor->got.empty());
}

class Receiver : public Component {
 public:
  std::string got;
  bool OnMessage(std::string_view op, const std::string& arg) override {
    // Returning false tells the sender that the operation is unknown, and leaves the last argument
    // untouched.
    if (op != "Receive") return false;
    got = arg;
    return true;
  }
};

TEST_F(Lifecycle, MessageByObjectNameReachesTheNamedOperation) {
  auto* r = host.world.CreateObject("Target")->AddComponent<Receiver>();
  EXPECT_TRUE(host.world.SendMessage("Target", "Receive", "hello"));
  EXPECT_EQ(r->got, "hello");
  EXPECT_FALSE(host.world.SendMessage("Target", "Other", "x"));
  // The sender gets the same false for a missing object as for an object that refuses the
  // operation.
  EXPECT_FALSE(host.world.SendMessage("Nobody", "Receive", "x"));
}

// Delivery keeps its last lookup between calls; every change to the tree must send the next
// message to the object a fresh search finds.
TEST_F(Lifecycle, MessageByObjectNameFollowsEveryChangeOfTheTree) {
  struct Case {
    const char* change;
    std::function<void(Object& first, Object& second, World& w)> apply;
    int reached;  // 0 first, 1 second, -1 neither
  };
  // Each case starts from a holder with two children: "left", which contains the first Target, and
  // then the second Target. A depth-first search meets the first one before the second, although
  // it lies deeper.
  const std::vector<Case> cases = {
      {"nothing", [](Object&, Object&, World&) {}, 0},
      {"first deactivated", [](Object& a, Object&, World&) { a.SetActive(false); }, 1},
      {"first's parent deactivated", [](Object& a, Object&, World&) { a.parent()->SetActive(false); }, 1},
      {"first renamed", [](Object& a, Object&, World&) { a.SetName("Other"); }, 1},
      {"first destroyed", [](Object& a, Object&, World& w) { w.Destroy(&a); }, 1},
      {"second moved before it", [](Object&, Object& b, World&) { b.SetSiblingIndex(0); }, 1},
      {"both renamed",
       [](Object& a, Object& b, World&) {
         a.SetName("x");
         b.SetName("y");
       },
       -1},
      {"a third made before them",
       [](Object& a, Object&, World& w) {
         Object* holder = a.parent()->parent();
         w.CreateObject("Target", holder)->AddComponent<Receiver>();
         // The new Target is the holder's third child, index 2, behind "left" and the second
         // Target. Moving it to index 0 makes it the first match, so neither of the old two may
         // get the message.
         holder->child(2)->SetSiblingIndex(0);
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Object* holder = host.world.CreateObject("holder");
    Object* first = host.world.CreateObject("Target", host.world.CreateObject("left", holder));
    Object* second = host.world.CreateObject("Target", holder);
    auto* r1 = first->AddComponent<Receiver>();
    auto* r2 = second->AddComponent<Receiver>();
    // Fills the kept lookup with the first Target. Without this delivery the change below would
    // have nothing stale to expose.
    ASSERT_TRUE(host.world.SendMessage("Target", "Receive", "before"));
    ASSERT_EQ(r1->got, "before");
    c.apply(*first, *second, host.world);
    // The result is ignored because it differs by case: with both renamed there is no receiver at
    // all. What counts is which receiver's text changed.
    host.world.SendMessage("Target", "Receive", "after");
    EXPECT_EQ(r1->got == "after", c.reached == 0);
    EXPECT_EQ(r2->got == "after", c.reached == 1);
    // Clears this case's objects away, since a leftover Target would catch the next case's
    // messages.
    host.world.Destroy(holder);
    host.Frame(1 / 60.0);
  }
}

TEST_F(Lifecycle, ARoutineThatDeactivatesItsOwnObjectEndsSafely) {
  Object* o = host.world.CreateObject("self");
  auto* c = o->AddComponent<Timed>();
  int after = 0;
  c->StartRoutine([](Object* obj, int& n) -> Routine {
    co_await NextFrame();
    // The routine is running while its own object stops it, so its coroutine frame must stay alive
    // until the next wait. The first increment therefore still happens and the second does not.
    obj->SetActive(false);
    ++n;
    co_await NextFrame();
    ++n;
  }(o, after));
  host.RunFrames(3);
  EXPECT_EQ(after, 1);
}

// A closing scope runs the hooks it deferred, and only those, in hierarchy order across
// separate subtrees, whatever order they were built in.
TEST_F(Lifecycle, AClosingScopeRunsOnlyTheHooksItDeferredInHierarchyOrder) {
  Object* first = host.world.CreateObject("first");
  Object* second = host.world.CreateObject("second");
  // These hooks run at once, before the scope opens. Were the closing scope to run them again,
  // "first:create" would show up in the list.
  first->AddComponent<Recorder>();
  g_events.clear();
  {
    World::BuildScope scope(host.world);
    // Built first but placed under the second root, so build order and hierarchy order disagree.
    host.world.CreateObject("late", second)->AddComponent<Recorder>();
    host.world.CreateObject("early", first)->AddComponent<Recorder>();
    Object* sleeping = host.world.CreateObject("sleeping", first);
    sleeping->AddComponent<Recorder>();
    // Deactivated after its component was added but before the scope closes, so the deferred hooks
    // must look at the state at closing time.
    sleeping->SetActive(false);
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"early:create", "early:activate", "late:create", "late:activate"}));
}

// Many siblings destroyed in one frame: each runs its hooks once, every Ref to it reads empty,
// a hook of a later one no longer finds an earlier one, and the survivors keep their order.
class FindsSibling : public Component {
 public:
  std::string sibling;
  // Points outside the component, because the result is read after the component is gone. It must
  // be set before the object is destroyed.
  bool* found = nullptr;

 protected:
  void OnDestroy() override { *found = object().parent()->FindChild(sibling) != nullptr; }
};

TEST_F(Lifecycle, SiblingsDestroyedInOneFrameLeaveTheSurvivorsInOrder) {
  Object* parent = host.world.CreateObject("parent");
  std::vector<Ref<Object>> refs;
  for (int i = 0; i < 10; ++i) {
    Object* child = host.world.CreateObject(std::to_string(i), parent);
    child->AddComponent<Recorder>();
    refs.emplace_back(child);
  }
  // Starts as true, so the test also fails if the watcher's destroy hook never runs.
  bool watcherFoundZero = true;
  auto* watcher = host.world.CreateObject("watcher", parent)->AddComponent<FindsSibling>();
  watcher->sibling = "0";
  watcher->found = &watcherFoundZero;
  Ref<FindsSibling> watcherRef(watcher);
  g_events.clear();
  for (int i = 0; i < 10; i += 2) host.world.Destroy(refs[i].get());
  // Destroyed after the even siblings, so "0" must already be out of the parent's children when
  // the watcher's hook searches for it.
  host.world.Destroy(&watcher->object());
  host.Frame(1 / 60.0);
  EXPECT_FALSE(watcherRef);
  EXPECT_FALSE(watcherFoundZero) << "a sibling destroyed earlier in the frame is no longer found";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(static_cast<bool>(refs[i]), i % 2 == 1) << i;
  std::vector<std::string> survivors;
  for (size_t i = 0; i < parent->childCount(); ++i) survivors.push_back(parent->child(i)->name());
  EXPECT_EQ(survivors, (std::vector<std::string>{"1", "3", "5", "7", "9"}));
  // Five of the ten recorders were destroyed, one hook each; the watcher is no Recorder and logs
  // nothing.
  EXPECT_EQ(
      std::count_if(g_events.begin(), g_events.end(), [](const std::string& e) { return e.ends_with(":destroy"); }), 5);
}

// A destroyed component's routines and delayed calls end with it among many others' that go on;
// a call that ran or was cancelled no longer counts as pending.
TEST_F(Lifecycle, DestroyingAComponentEndsItsOwnRoutinesAndCallsAmongOthers) {
  std::vector<Timed*> others;
  int othersTicks = 0, doomedTicks = 0, othersCalls = 0, doomedCalls = 0;
  auto ticker = [](int& n) -> Routine {
    for (;;) {
      co_await NextFrame();
      ++n;
    }
  };
  for (int i = 0; i < 20; ++i) {
    auto* c = host.world.CreateObject("other")->AddComponent<Timed>();
    c->StartRoutine(ticker(othersTicks));
    c->Invoke("Later", 1.0f, [&] { ++othersCalls; });
    others.push_back(c);
  }
  auto* doomed = host.world.CreateObject("doomed")->AddComponent<Timed>();
  // Two routines on one component, so that ending just the first one found would show in the tick
  // count.
  doomed->StartRoutine(ticker(doomedTicks));
  doomed->StartRoutine(ticker(doomedTicks));
  doomed->Invoke("Later", 1.0f, [&] { ++doomedCalls; });
  doomed->Invoke("Soon", 0.0f, [&] {});
  host.Frame(1 / 60.0);
  EXPECT_FALSE(doomed->IsInvoking("Soon")) << "a call that ran is no longer pending";
  EXPECT_TRUE(doomed->IsInvoking("Later"));
  host.world.Destroy(&doomed->object());
  host.Frame(1 / 60.0);
  // Destruction waits for the end of the frame, so the doomed routines may still tick during it.
  // The baseline is taken afterwards.
  const int doomedBefore = doomedTicks, othersBefore = othersTicks;
  host.RunFor(2);
  EXPECT_EQ(doomedTicks, doomedBefore);
  EXPECT_GT(othersTicks, othersBefore);
  EXPECT_EQ(doomedCalls, 0);
  EXPECT_EQ(othersCalls, 20);
  EXPECT_FALSE(others.front()->IsInvoking("Later"));
  // Zero means that the calls that ran and those of the destroyed component have both left the
  // queue.
  EXPECT_EQ(host.world.delayedCallCount(), 0u);
}

}  // namespace
