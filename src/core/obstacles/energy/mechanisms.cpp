/*
 * Each mechanism answers Activate in its own way: the wall sets an animator flag from the state it
 * gets, while the moving part and the hatch ignore that state and toggle a flag of their own, so
 * two equal states in a row reverse them. The group controller subscribes in Init to the switches
 * in its list, and OnSwitch then hands each state to the other members.
 */
#include "core/obstacles/energy/mechanisms.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/engine/streams.h"
#include "platform/engine/transform.h"
#include "platform/tween/transform_tweens.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace rx = platform::rx;

// --- WallMechanismObstacle ---

void WallMechanismObstacle::Activate(const ActivateData& data) {
  if (auto* a = animator.get()) a->SetBool(kIsUp, data.IsEnable());
}

// --- MotionMechanismObstacle ---

void MotionMechanismObstacle::Start() { transform().SetLocalPosition(startPosition); }

void MotionMechanismObstacle::Activate(const ActivateData&) {
  // The old tween must end first, or two tweens would drive the same local position.
  tween_.Kill();
  tween_ = platform::tween::DOLocalMove(transform(), isMoved_ ? startPosition : endPosition, duration)
               .SetEase(animationCurve)
               .SetLink(gameObject());
  // Flipped as the move starts, not when it ends, so an activation halfway turns the part round.
  isMoved_ = !isMoved_;
}

// --- HatchWay ---

void HatchWay::Awake() {
  if (obstacleReward) obstacleReward->Init();
}

void HatchWay::OnDestroy() {
  if (obstacleReward) obstacleReward->Dispose();
}

void HatchWay::Init() {
  if (!obstacleReward) return;
  if (engine::Transform* holder = rewardTransform.get()) obstacleReward->SetParent(*holder);
  else platform::core::Log::Warning(gameObject().name() + ": the hatch has no reward place; the reward stays where it is.");
  // Held even without a holder, since the hatch starts closed.
  obstacleReward->Freeze(true);
}

void HatchWay::Play(const std::shared_ptr<platform::anim::AnimationClip>& clip) {
  platform::anim::SequencePlayer* player = playableDirector.get();
  if (player == nullptr || clip == nullptr) return;
  player->Stop();
  player->clip = clip;
  player->Play();
}

void HatchWay::Activate(const ActivateData&) {
  isOpen_ = !isOpen_;
  Play(isOpen_ ? openAnimation : closeAnimation);
  // The reward follows the flag at once, without waiting for the clip, and also when no clip can
  // play.
  if (obstacleReward) obstacleReward->Freeze(!isOpen_);
}

// --- GroupMechanismController ---

void GroupMechanismController::Init(const InitializedWrapper&) {
  for (IMechanism* found : gameObject().GetComponentsInChildren<IMechanism>()) {
    const engine::Ref<IMechanism> ref(found);
    // The list may already hold mechanisms set through its field; adding one again would activate
    // it twice per state.
    if (std::find(mechanisms.begin(), mechanisms.end(), ref) == mechanisms.end()) mechanisms.push_back(ref);
  }
  for (const engine::Ref<IMechanism>& ref : mechanisms) {
    auto* source = dynamic_cast<IActivateMechanism*>(ref.get());
    if (source == nullptr) continue;
    rx::Observable<ActivateData> states = Observe<ActivateData>(*source);
    // This limits what the switch sends; it stays in the list and can still be activated by
    // another switch.
    if (source->IsOnce()) states = states.Take(1);
    IMechanism* raiser = source;
    engine::AddTo(states.Subscribe([this, raiser](const ActivateData& data) { OnSwitch(raiser, data); }), gameObject());
  }
}

void GroupMechanismController::OnSwitch(IMechanism* source, const ActivateData& data) {
  // Iterating over a copy keeps the loop valid if an Activate leads back here and the list
  // shrinks.
  const std::vector<engine::Ref<IMechanism>> snapshot = mechanisms;
  std::vector<engine::Ref<IMechanism>> used;
  for (const engine::Ref<IMechanism>& ref : snapshot) {
    IMechanism* mechanism = ref.get();
    if (mechanism == nullptr || mechanism == source) continue;
    mechanism->Activate(data);
    if (mechanism->IsOnce()) used.push_back(ref);
  }
  // With a list of S, A (once only) and B, a state from S activates A and B and leaves S and B.
  std::erase_if(mechanisms, [&](const engine::Ref<IMechanism>& ref) {
    return std::find(used.begin(), used.end(), ref) != used.end();
  });
}

}  // namespace game::obstacles
