/*
 * Connects a flipper of the table to the control that moves it. `Start` and then `Update` look for
 * the content until it is there; start-up then subscribes the contact sound and builds one control
 * from the configuration. From then on touches, side queries and push queries are handed to that
 * control. Until it exists, touches do nothing and the queries answer false, none or zero.
 */
#include "core/level/flippers/flipper_behaviour.h"

#include "core/level/ball/ball.h"
#include "meta/db.h"
#include "platform/core/log.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/streams.h"
#include "sound/sounds_manager.h"
#include "utils/helpers/reactive_extensions.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::level {

namespace {

using platform::engine::Ref;
using platform::engine::Transform;

/// The configuration document, or its built-in defaults while the SDK wrapper has none.

bool IsBall(const platform::engine::SceneObject& object) { return object.GetComponent<PlayerBehaviour>() != nullptr; }

}  // namespace

FlipperBehaviour::FlipperBehaviour() = default;
FlipperBehaviour::~FlipperBehaviour() = default;

void FlipperBehaviour::Start() {
  if (!startUpDone_) TryStartUp();
}

void FlipperBehaviour::Update() {
  // The content is polled once a frame until it is there.
  if (!startUpDone_) TryStartUp();
}

bool FlipperBehaviour::TryStartUp() {
  const game::meta::ContentPtr content = game::meta::Db::Instance().Content().Value();
  if (!content) return false;
  // Set before the control is chosen, so a configuration value without a control ends the polling
  // too, and the sound subscription below is made just once.
  startUpDone_ = true;

  const TouchFlipperType::TouchFlipperArgs args(this, springUpPosition, hingeJoint.get(), launchHaptic,
                                                GetComponent<platform::physics::Collider>(), content->Settings());
  const int type = wrapper::UniWrapper::GameConfig().core_ball_physics_type;

  const int playerLayer = platform::engine::LayerMask::NameToLayer("Player");
  const platform::rx::Disposable sounds =
      platform::physics::OnCollisionEnterAsObservable(*this).Subscribe(
          [this, playerLayer](const platform::physics::Collision& collision) {
            const platform::engine::SceneObject* other = collision.gameObject();
            // With a negative layer index no contact makes a sound. The layer is only the first
            // filter: `PlayContactSound` applies a second one.
            if (other != nullptr && playerLayer >= 0 && other->layer() == playerLayer) PlayContactSound(collision);
          });
  game::utils::ReactiveExtensions::AddTo(sounds, this, game::utils::DisposableTypes::Destroy);

  switch (type) {
    case 0: touchFlipperType = std::make_unique<TouchFlipperType>(args); break;
    case 1: touchFlipperType = std::make_unique<CustomAnglesFlipperType>(args); break;
    case 3: touchFlipperType = std::make_unique<DeterministicFlipperType>(args); break;
    case 4: {
      std::vector<Transform*> points = SectorsPoints();
      touchFlipperType = std::make_unique<SectorsFlipperType>(args, mainPoint.get(), points);
      break;
    }
    default: break;  // no control: the flipper never moves
  }
  return true;
}

void FlipperBehaviour::PlayContactSound(const platform::physics::Collision& collision) const {
  const std::optional<game::sound::AudioSettings> settings =
      game::meta::SoundSettingsExtensions::GetAudioSettings(&soundSettings);
  const platform::engine::SceneObject* other = collision.gameObject();
  // Being on the "Player" layer is not enough: the object must also carry a `PlayerBehaviour`, so
  // other things on that layer stay silent.
  if (other == nullptr || !IsBall(*other)) return;
  game::sound::SoundsManager::PlayFirst(soundSettings.SoundKey().Key(), false, settings);
}

void FlipperBehaviour::Touch(bool isDown, bool isRightScreen) {
  if (!gameObject().activeInHierarchy()) return;
  // The half test below reads the side from the control, so this check has to come first.
  if (!touchFlipperType) return;
  // With paired flippers a press moves only its own half's flippers; releases always pass.
  if (isDown && wrapper::UniWrapper::GameConfig().core_flippers_type == 1 && isRightScreen != touchFlipperType->IsRight()) return;
  touchFlipperType->Touch(isDown);
}

std::vector<Transform*> FlipperBehaviour::SectorsPoints() const {
  std::vector<Transform*> out;
  for (const Ref<Transform>& point : sectorsPoints)
    if (Transform* t = point.get()) out.push_back(t);
  return out;
}

bool FlipperBehaviour::IsRight() const { return touchFlipperType && touchFlipperType->IsRight(); }

// The stream is shared, so a subscriber also hears the contacts of other flippers and must compare
// the pointer it receives to tell them apart.
std::optional<platform::rx::Observable<FlipperBehaviour*>> FlipperBehaviour::ConnectFlipper() const {
  if (!touchFlipperType) return std::nullopt;
  return TouchFlipperType::ConnectFlipper();
}

platform::math::Vector3 FlipperBehaviour::GetImpulseVector(const platform::math::Vector3& playerPos,
                                                           bool hasEditor) const {
  // The deterministic and sectors controls derive from `CustomAnglesFlipperType`, so this one cast
  // matches all three aiming controls and the virtual call picks the right formula. The spring
  // control, or no control, fails the cast and gives zero.
  if (auto* aiming = dynamic_cast<CustomAnglesFlipperType*>(touchFlipperType.get()))
    return aiming->GetImpulseVector(playerPos, hasEditor);
  return platform::math::Vector3::zero();
}

}  // namespace game::level
