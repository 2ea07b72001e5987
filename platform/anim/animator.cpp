/*
 * Runs a state machine that picks which clip poses the game object. The controller holds the
 * shared description of states, transitions and parameters, while each Animator keeps its own
 * parameter values, current state and time in that state. Advance enters the start state on its
 * first run, takes at most one transition, moves the time on and applies the clip. The setters
 * only change values, which take effect when the next Advance tests the conditions.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/scene_object.h"

namespace platform::anim {

namespace {
constexpr std::string_view kAnyState = "*";
}

// Returns the first match, so a later state with a duplicate name can never be reached by name.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < states.size(); ++i)
    for (std::size_t j = i + 1; j < states.size(); ++j)
      if (states[i].name == states[j].name) out.push_back("two states are named '" + states[i].name + "'");
  // An empty default is allowed: Advance then starts in the first state.
  if (!defaultState.empty() && FindState(defaultState) < 0) out.push_back("no default state '" + defaultState + "'");
  auto hasParameter = [&](const std::string& n) {
    for (const auto& p : parameters)
      if (p.name == n) return true;
    return false;
  };
  for (const auto& t : transitions) {
    // The wildcard counts only as a source; a target of "*" is looked up like any other name.
    if (t.from != kAnyState && FindState(t.from) < 0) out.push_back("a transition leaves unknown state '" + t.from + "'");
    if (FindState(t.to) < 0) out.push_back("a transition enters unknown state '" + t.to + "'");
    for (const auto& c : t.conditions)
      if (!hasParameter(c.parameter)) out.push_back("a condition tests unknown parameter '" + c.parameter + "'");
  }
  return out;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  // No current state and `entered_` cleared make the next Advance enter the new controller's start
  // state. Problems are only logged, and the controller is used all the same.
  state_ = -1;
  entered_ = false;
  ResetParameters();
  if (controller_)
    for (const auto& problem : controller_->Problems())
      core::Log::Error("AnimatorController '" + controller_->path() + "': " + problem);
}

void Animator::OnAfterDeserialize() { SetController(controller_); }

void Animator::Awake() {
  // Values that already exist are kept, so parameters set before Awake are not lost.
  if (values_.empty() && controller_) ResetParameters();
}

void Animator::ResetParameters() {
  values_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) {
    Value v{p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // Only a Bool takes its default; a trigger starts cleared whatever the asset says.
    v.b = p.type == ParameterType::Bool && p.defaultBool;
    values_[p.name] = v;
  }
}

// The lookup for setters: an unknown name or a wrong type is logged and gives null, which turns
// the set into a no-op. The getters use the silent overload, which does not check the type.
Animator::Value* Animator::Find(std::string_view name, ParameterType expected) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    core::Log::Warning("Animator on '" + this->name() + "' has no parameter '" + std::string(name) + "'");
    return nullptr;
  }
  if (it->second.type != expected) {
    core::Log::Warning("Animator parameter '" + std::string(name) + "' is not of the type used");
    return nullptr;
  }
  return &it->second;
}

const Animator::Value* Animator::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

void Animator::SetBool(std::string_view n, bool value) {
  if (Value* v = Find(n, ParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(std::string_view n) const {
  const Value* v = Find(n);
  return v != nullptr && v->b;
}
void Animator::SetFloat(std::string_view n, float value) {
  if (Value* v = Find(n, ParameterType::Float)) v->f = value;
}
float Animator::GetFloat(std::string_view n) const {
  const Value* v = Find(n);
  return v != nullptr ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int value) {
  if (Value* v = Find(n, ParameterType::Int)) v->i = value;
}
int Animator::GetInteger(std::string_view n) const {
  const Value* v = Find(n);
  return v != nullptr ? v->i : 0;
}
void Animator::SetTrigger(std::string_view n) {
  if (Value* v = Find(n, ParameterType::Trigger)) v->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  if (Value* v = Find(n, ParameterType::Trigger)) v->b = false;
}

std::string Animator::currentStateName() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->states[static_cast<std::size_t>(state_)].name;
}

float Animator::normalizedTime() const {
  if (!controller_ || state_ < 0) return 0;
  const auto& s = controller_->states[static_cast<std::size_t>(state_)];
  const float d = s.clip ? s.clip->duration() : 0;
  // Not wrapped for looping states: 2.5 s into a 1 s clip gives 2.5. A state with no clip or a
  // zero length counts as finished, so an exit time of up to 1 passes at once.
  return d > 0 ? stateTime_ / d : 1.0f;
}

void Animator::Play(std::string_view stateName, float normalized) {
  const int index = controller_ ? controller_->FindState(stateName) : -1;
  if (index < 0) {
    core::Log::Warning("Animator on '" + name() + "' has no state '" + std::string(stateName) + "'");
    return;
  }
  // Keeps a later first Advance from replacing this state with the default one.
  entered_ = true;
  Enter(index, normalized);
  ApplyState();
}

void Animator::Enter(int state, float normalized) {
  state_ = state;
  const auto& s = controller_->states[static_cast<std::size_t>(state)];
  stateTime_ = s.clip ? normalized * s.clip->duration() : 0;
  // Copied because a handler may replace the controller, and `s` would then refer to a state that
  // is gone.
  const std::string entered = s.name;
  stateChanged_.Invoke(entered);
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
  const Value* v = Find(c.parameter);
  if (v == nullptr) return false;
  const float number = v->type == ParameterType::Int ? static_cast<float>(v->i) : v->f;
  switch (c.mode) {
    case ConditionMode::If: return v->b;
    case ConditionMode::IfNot: return !v->b;
    case ConditionMode::Greater: return number > c.threshold;
    case ConditionMode::Less: return number < c.threshold;
    // An Int is compared with the rounded threshold, so a stored 1.9999 still matches 2. A Float
    // must match exactly.
    case ConditionMode::Equals: return v->type == ParameterType::Int ? v->i == static_cast<int>(std::lround(c.threshold)) : number == c.threshold;
    case ConditionMode::NotEqual: return v->type == ParameterType::Int ? v->i != static_cast<int>(std::lround(c.threshold)) : number != c.threshold;
  }
  return false;
}

void Animator::ApplyState() {
  if (!controller_ || state_ < 0) return;
  const auto& s = controller_->states[static_cast<std::size_t>(state_)];
  if (!s.clip) return;
  const float d = s.clip->duration();
  float t = stateTime_;
  // Only the local copy wraps: 2.5 s in a looping 1 s clip samples 0.5 s. Without looping, the
  // clamp holds the last pose.
  if (s.loop && d > 0) t = std::fmod(t, d);
  s.clip->Apply(gameObject(), std::clamp(t, 0.0f, d));
}

void Animator::Advance(float deltaTime, float) {
  if (!controller_) return;
  if (!entered_) {
    entered_ = true;
    const int start = controller_->FindState(controller_->defaultState);
    if (start >= 0) Enter(start, 0);
    else if (!controller_->states.empty()) Enter(0, 0);
  }
  if (state_ < 0) return;
  // One transition a frame: the first whose source, exit time and conditions all hold.
  for (const auto& t : controller_->transitions) {
    const bool fromAny = t.from == kAnyState;
    const std::string current = currentStateName();
    if (!fromAny && t.from != current) continue;
    const int target = controller_->FindState(t.to);
    // A wildcard transition into the current state is skipped, or it would restart that state each
    // frame while its conditions hold. A transition that names its source may still lead back to
    // it.
    if (target < 0 || (fromAny && target == state_)) continue;
    if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
    bool all = true;
    for (const auto& c : t.conditions) all = all && ConditionHolds(c);
    if (!all) continue;
    // Triggers are used up only once the whole transition is taken. One tested by a transition
    // that failed stays set for a later transition or frame.
    for (const auto& c : t.conditions)
      if (auto it = values_.find(c.parameter); it != values_.end() && it->second.type == ParameterType::Trigger)
        it->second.b = false;
    Enter(target, 0);
    break;
  }
  const auto& s = controller_->states[static_cast<std::size_t>(state_)];
  // A state entered in this frame also gets the full frame time. Both speeds multiply: 0.02 s at 2
  // and 0.5 advances 0.02 s.
  stateTime_ += deltaTime * speed * s.speed;
  ApplyState();
}

}  // namespace platform::anim
