#pragma once
// SingletonMono<T>: a scene component of which one instance is shared, reached through Instance().
// The instance is the first live, active T found in the loaded scenes, else a copy of the template
// "Singleton/" + T's full name, else a new object named after T; it survives scene loads and lives
// until the host destroys its object (the next read then finds or makes another). A second copy
// (a later scene's own) destroys its whole object when it is created. Main thread only, like the
// rest of the game: nothing here is locked. Making the instance re-enters Instance() from the new
// component's creation hook, which finds that component.
#include <string>

#include "core/TypeName.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Host.h"
#include "engine/Log.h"

template <class T>
class SingletonMono : public engine::Component {
 public:
  static T* Instance();

 protected:
  SingletonMono() = default;
  // Keeps this component when it is the shared instance; otherwise destroys its whole object.
  void OnCreate() override;

 private:
  static const std::string& TemplatePath() {
    static const std::string path = "Singleton/" + TypeName<T>();
    return path;
  }

  static inline engine::Ref<T> instance;
};

template <class T>
T* SingletonMono<T>::Instance() {
  if (T* existing = instance.get()) return existing;
  engine::World& world = engine::host().world;
  if (T* found = world.FindFirst<T>()) {
    instance = found;
  } else if (const engine::Template* tmpl = engine::Assets::LoadTemplate(TemplatePath())) {
    engine::Object* copy = world.Instantiate(*tmpl);
    if (T* made = copy ? copy->GetComponentInChildren<T>(true) : nullptr) instance = made;
  }
  if (!instance) {
    engine::Log::Info("Singleton===临时创建的单例===");
    engine::Object* object = world.CreateObject(TypeName<T>());
    instance = object->AddComponent<T>();
  }
  if (engine::Application::isPlaying) world.MarkPersistent(&instance->object());
  return instance.get();
}

template <class T>
void SingletonMono<T>::OnCreate() {
  if (Instance() == this) {
    world().MarkPersistent(&object());
    return;
  }
  world().Destroy(&object());
}
