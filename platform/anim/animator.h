#pragma once
/// `Animator`: a small state machine of clips. Its controller (a data asset) names the states,
/// each with a clip, a speed and whether it loops, the parameters (bool, float, int, trigger)
/// and the transitions between states, each guarded by conditions on parameters and
/// optionally by an exit time. Transitions switch at once (no cross-fade).
///
/// ```json
/// {"type": "AnimatorController", "fields": {
///   "defaultState": "Idle",
///   "parameters": [{"name": "Win", "type": 3}, {"name": "Speed", "type": 0, "defaultFloat": 1}],
///   "states": [{"name": "Idle", "clip": {"asset": "Anim/Idle"}, "loop": true},
///              {"name": "Celebrate", "clip": {"asset": "Anim/Celebrate"}}],
///   "transitions": [{"from": "Idle", "to": "Celebrate", "conditions": [{"parameter": "Win", "mode": 0}]},
///                   {"from": "Celebrate", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}}
/// ```
/// A transition "from" "*" leaves any state (except into the state it is already in). Each
/// frame at most one transition fires, the first in file order whose conditions hold; triggers
/// it tests are consumed.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_service.h"
#include "platform/anim/clip.h"
#include "platform/core/event.h"

namespace platform::anim {

/// The kind of an animator parameter.
enum class ParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
/// How a condition tests its parameter.
enum class ConditionMode {
  If = 0,        ///< bool true, or trigger set
  IfNot = 1,     ///< bool false
  Greater = 2,   ///< float or int above the threshold
  Less = 3,      ///< float or int below the threshold
  Equals = 4,    ///< int equal to the threshold
  NotEqual = 5,  ///< int different from the threshold
};

/// A parameter and its starting value.
struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  static void Fields(engine::FieldList<AnimatorParameter>& f) {
    f("name", &AnimatorParameter::name);
    f("type", &AnimatorParameter::type);
    f("defaultFloat", &AnimatorParameter::defaultFloat);
    f("defaultInt", &AnimatorParameter::defaultInt);
    f("defaultBool", &AnimatorParameter::defaultBool);
  }
};

/// One state: a clip played at a speed, looping or holding its last frame.
struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  ///< nullptr: an empty state
  float speed = 1;
  bool loop = false;
  static void Fields(engine::FieldList<AnimatorState>& f) {
    f("name", &AnimatorState::name);
    f("clip", &AnimatorState::clip);
    f("speed", &AnimatorState::speed);
    f("loop", &AnimatorState::loop);
  }
};

/// One test of a parameter.
struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
  static void Fields(engine::FieldList<AnimatorCondition>& f) {
    f("parameter", &AnimatorCondition::parameter);
    f("mode", &AnimatorCondition::mode);
    f("threshold", &AnimatorCondition::threshold);
  }
};

/// A way from one state ("*" for any) to another.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  /// Only once the state's normalised time reached `exitTime` (1 = one full play).
  bool hasExitTime = false;
  float exitTime = 1;
  static void Fields(engine::FieldList<AnimatorTransition>& f) {
    f("from", &AnimatorTransition::from);
    f("to", &AnimatorTransition::to);
    f("conditions", &AnimatorTransition::conditions);
    f("hasExitTime", &AnimatorTransition::hasExitTime);
    f("exitTime", &AnimatorTransition::exitTime);
  }
};

/// The states, parameters and transitions of an animator; see the file comment.
class AnimatorController : public engine::DataAsset {
  TR_TYPE(AnimatorController, engine::DataAsset)

 public:
  static const char* ResourceTypeName() { return "AnimatorController"; }

  std::string defaultState;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  /// The state's index, or -1.
  int FindState(std::string_view name) const;
  /// Names every problem (unknown states and parameters, duplicate names); empty when sound.
  std::vector<std::string> Problems() const;

  static void Fields(engine::FieldList<AnimatorController>& f) {
    f("defaultState", &AnimatorController::defaultState);
    f("parameters", &AnimatorController::parameters);
    f("states", &AnimatorController::states);
    f("transitions", &AnimatorController::transitions);
  }
};

/// Runs an AnimatorController on its object tree; see the file comment.
class Animator : public AnimatedBehaviour {
  TR_COMPONENT(Animator, AnimatedBehaviour)

 public:
  /// Replaces the controller, resetting the parameters and entering its default state.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
  /// Multiplies every state's speed.
  float speed = 1;

  /// Enters a state by name at a normalised time (0 = its start). Unknown names log a warning
  /// and change nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// The controller has a parameter of that name.
  bool HasParameter(std::string_view name) const;

  /// The current state's name (empty before the first state).
  std::string currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  /// Seconds in the current state (scaled by speeds).
  float stateTime() const { return stateTime_; }
  /// Plays of the current state's clip so far (1 = once through).
  float normalizedTime() const;

  /// Raised with the new state's name on every state change.
  core::Event<const std::string&>& stateChanged() { return stateChanged_; }

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void OnAfterDeserialize() override;
  void Awake() override;

  static void Fields(engine::FieldList<Animator>& f) {
    f("controller", &Animator::controller_);
    f("speed", &Animator::speed);
  }

 private:
  struct Value {
    ParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  Value* Find(std::string_view name, ParameterType expected);
  const Value* Find(std::string_view name) const;
  void ResetParameters();
  void Enter(int state, float normalizedTime);
  bool ConditionHolds(const AnimatorCondition& c) const;
  void ApplyState();

  std::shared_ptr<AnimatorController> controller_;
  std::map<std::string, Value, std::less<>> values_;
  int state_ = -1;
  float stateTime_ = 0;
  bool entered_ = false;
  core::Event<const std::string&> stateChanged_;
};

}  // namespace platform::anim
