/*
 * Forwards a component's routines, delayed calls and activation changes to the World of its
 * object, passing itself as the owner. These calls need an attached component, since object_ is
 * null until then.
 */
#include "engine/Component.h"

#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

// Releasing the handle stops a Ref held elsewhere from resolving to this component.
Component::~Component() { HandleTable::Release(handle_); }

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the refresh, which works from the new state.
  enabled_ = enabled;
  object_->world().RefreshActivation(*object_);
}

bool Component::isActiveAndEnabled() const { return active_; }

bool Component::IsDestroying() const { return destroying_ || object_->IsDestroying(); }

void Component::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { world().StopRoutines(*this); }
void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> call) {
  world().Invoke(*this, name, delaySeconds, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { world().CancelInvoke(*this, name, false); }
// The last argument selects every call of this component, so the empty name is not compared.
void Component::CancelInvoke() { world().CancelInvoke(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return world().IsInvoking(*this, name); }

}  // namespace engine
