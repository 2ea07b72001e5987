/*
 * Runs a ball through a level: it starts play, keeps and shows the score, spends it on finishes,
 * reacts to walls and notices when the ball is stuck. Balls that are not clones share one score,
 * camera and started flag in a static state, while a clone works on a score of its own. A finish
 * contact passes the score to the obstacle as damage, subtracts it, asks every ball to redraw and
 * sends a reward text flying. Init acts once until a non-clone ball is destroyed. Effects that
 * outlast a call run as coroutines or tweens and check that their objects are still alive.
 */
#include "core/level/ball/ball.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "core/observers/observers.h"
#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/waits.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "sound/sounds_manager.h"
#include "utils/helpers/reactive_extensions.h"
#include "utils/helpers/rigidbody_extensions.h"
#include "utils/helpers/transform_extensions.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::level {

namespace engine = platform::engine;
namespace math = platform::math;
namespace physics = platform::physics;
namespace render = platform::render;
namespace rx = platform::rx;
namespace tasks = platform::tasks;
namespace tween = platform::tween;

namespace {

constexpr const char* kWallSoundSettingsPath = "Level/Settings/WallSoundSettings";
constexpr const char* kFireTrailId = "fire_trail_id";

/// The configuration document, or its built-in defaults while the SDK wrapper has none.

struct SharedState {
  rx::ReactiveProperty<int> score{0};
  // Carries the ball that asked for a redraw, so that it can skip its own request.
  rx::Subject<PlayerBehaviour*> renderScore;
  engine::Ref<render::Camera> camera;
  bool isInitialized = false;
};

// Created on first use and kept until the program ends, so the score outlives any single ball or
// scene.
SharedState& Shared() {
  static SharedState state;
  return state;
}

bool AnyBroken(const math::Vector3& v) { return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z); }

/// The reward text of a finish hit: pops up, then shrinks while it flies into the finish.
tasks::Task<> FlyFinishReward(std::shared_ptr<engine::Template> original, math::Vector3 position, math::Quaternion rotation,
                              engine::Ref<engine::Transform> obstacle, math::Vector3 obstacleUp, int value) {
  // The parameters are taken by value because this coroutine goes on after its caller has
  // returned, when references to the caller's locals would be dead.
  engine::SceneObject* made = engine::Instantiate(*original, position, rotation);
  if (made == nullptr) co_return;
  // The text can be destroyed during either wait below, so it is reached through checked
  // references afterwards and not through `made`.
  engine::Ref<engine::SceneObject> text(made);
  engine::Ref<engine::Transform> textTransform(&made->transform());
  made->transform().SetLocalScale(made->transform().localScale() * 1.5f);
  if (auto* mesh = made->GetComponentInChildren<render::TextMesh>(true)) mesh->SetText("+" + std::to_string(value));

  // A relative move: the text rises two units along the obstacle's up direction, from wherever it
  // was created.
  const tween::Tween rise = tween::DOMove(made->transform(), obstacleUp * 2.0f, 0.2f).SetRelative(true);
  tasks::Task<> rising = rise.AwaitCompletion();
  co_await rising;
  if (!text.alive()) co_return;

  // The shrink waits 0.2 s and lasts 0.2 s, so the text reaches zero size just as the 0.4 s flight
  // ends.
  tween::DOScale(text->transform(), math::Vector3::zero(), 0.2f).SetDelay(0.2f);
  try {
    tasks::Task<> flying = utils::TransformExtensions::DoMoveToTransform(textTransform, obstacle, 0.4f,
                                                                         text->DestroyToken(), tween::Ease::Linear);
    co_await flying;
  } catch (const tasks::OperationCanceledError&) {
    // The text went away on its way in.
  }
  if (auto* alive = text.get()) engine::Destroy(alive);
}

/// Removes a wall particle once it has played out; one destroyed first needs nothing.
tasks::Task<> RetireWallParticle(engine::Ref<engine::SceneObject> particleObject) {
  auto* object = particleObject.get();
  if (object == nullptr) co_return;
  engine::Ref<render::ParticleSystem> system(object->GetComponentInChildren<render::ParticleSystem>(true));
  // Without a particle system there is no end to wait for, so the object goes at once.
  if (!system.alive()) {
    engine::Destroy(object);
    co_return;
  }
  try {
    // The reference is captured by value, and a system that has died also ends the wait; otherwise
    // the condition would read a dead object.
    tasks::Task<> playing = tasks::WaitUntil([system] { return !system.alive() || system->isStopped(); });
    co_await playing;
  } catch (const std::exception&) {
    co_return;  // a failure while waiting is of no consequence
  }
  if (system.alive()) {
    if (auto* stillThere = particleObject.get()) engine::Destroy(stillThere);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared state

rx::ReactiveProperty<int>& PlayerBehaviour::SharedScore() { return Shared().score; }
render::Camera* PlayerBehaviour::LevelCamera() { return Shared().camera.get(); }
bool PlayerBehaviour::IsInitialized() { return Shared().isInitialized; }

bool PlayerBehaviour::IsBrokenVelocity(const math::Vector3& velocity) { return AnyBroken(velocity); }

PlayerBehaviour::PlayerBehaviour() = default;
PlayerBehaviour::~PlayerBehaviour() { disposables_.Dispose(); }

// ---------------------------------------------------------------------------------------------
// Lifecycle

void PlayerBehaviour::Awake() {
  // References assigned beforehand win; the ball's own components are only a fallback.
  if (!rigidbody.assigned()) rigidbody = GetComponent<physics::Rigidbody>();
  if (!collider.assigned()) collider = GetComponent<physics::Collider>();

  // A finish is recognised by the layer named "Lock", both in collisions and in triggers.
  finishLayerMask_ = engine::LayerMask::GetMask({"Lock"});
  flipperLayerMask_ = engine::LayerMask::GetMask({"Flipper"});
  wallLayerMask_ = engine::LayerMask::GetMask({"Walls"});

  scoreRenderer_ = std::make_unique<ScoreRenderer>(SharedScore().ToReadOnly(), scoreCounter.get());

  auto* body = rigidbody.get();
  // Taken before the configuration below alters the body, so the starting constraints can still be
  // restored.
  startConstraints_ = body != nullptr ? body->constraints() : physics::RigidbodyConstraints::None;
  wallSoundSettings_ = engine::Resources::Load<meta::SoundSettingsAsset>(kWallSoundSettingsPath);

  if (canChangeText_) RenderScore(true);

  float radius = 0;
  if (auto* sphere = dynamic_cast<physics::SphereCollider*>(collider.get())) radius = sphere->radius();
  else if (auto* capsule = dynamic_cast<physics::CapsuleCollider*>(collider.get())) radius = capsule->radius();
  // The margin keeps the score text just off the surface: a radius of 0.5 gives 0.55. Other
  // collider shapes count as radius 0.
  colliderRadius_ = radius + 0.05f;

  if (body != nullptr) {
    // The value 3 lifts just the freeze on the Z position and keeps every other constraint; other
    // values apply the starting set.
    const auto constraints = wrapper::UniWrapper::GameConfig().core_ball_physics_type == 3
                                 ? body->constraints() & ~physics::RigidbodyConstraints::FreezePositionZ
                                 : startConstraints_;
    body->SetConstraints(constraints);
    constraints_ = body->constraints();
  }

  const rx::Disposable requests = Shared().renderScore.Subscribe([this](PlayerBehaviour* const& source) {
    // Answers without asking the others again. If each ball passed the request on, the redraws
    // would never end.
    if (source != this) RenderScore(false);
  });
  // The handler captures `this`, so the subscription has to end with the ball.
  utils::ReactiveExtensions::AddTo(requests, this, utils::DisposableTypes::Destroy);

  // One end timer per ball: renewing one ball's trail must not end another's.
  const auto handle = Handle();
  // Index 12 with generation 3 gives "fire_trail_id#12.3". The generation tells this ball from a
  // later object that reuses the index.
  fireTrailId_ = std::string(kFireTrailId) + "#" + std::to_string(handle.index) + "." + std::to_string(handle.generation);
  previousPosition_ = transform().position();
}

void PlayerBehaviour::Start() {
  // A level scene played on its own has nobody to hand out the start data: the lone ball
  // starts itself with the finish's score and the camera it finds.
  if (engine::SceneManager::Instance().sceneCount() != 1) return;
  if (engine::FindObjectsOfType<PlayerBehaviour>().size() != 1) return;
  auto* finish = engine::FindObjectOfType<obstacles::BaseFinishObstacle>();
  auto* camera = engine::FindObjectOfType<render::Camera>();
  Init(obstacles::InitializedWrapper(finish != nullptr ? finish->Score().Value() : 0, camera));
}

void PlayerBehaviour::Update() {
  // A counter that is switched off, for instance while a blocker holds the ball, is not placed.
  if (auto* text = scoreCounter.get(); text != nullptr && text->gameObject().activeInHierarchy() && LevelCamera())
    PlaceScoreText();
  DetectStuck();
}

// Done per physics step and not per frame, because several steps may run between two frames.
void PlayerBehaviour::FixedUpdate() { GuardInfinity(); }

void PlayerBehaviour::OnDestroy() {
  // The end of a non-clone ball lets the next Init run. A clone leaves the flag alone, since the
  // level goes on without it, and shows its particle instead.
  if (!isClone_) {
    Shared().isInitialized = false;
  } else if (destroyParticle) {
    engine::Instantiate(*destroyParticle, transform().position(), math::Quaternion::identity());
  }
}

// ---------------------------------------------------------------------------------------------
// Start of play and the score

void PlayerBehaviour::Init(const obstacles::InitializedWrapper& wrapper) {
  auto& shared = Shared();
  // The first ball to get here starts the level; later calls, from this ball or another, change
  // nothing.
  if (shared.isInitialized) return;
  shared.isInitialized = true;

  // Taken again so that a move made between Awake and Init does not count as movement in the stuck
  // check.
  previousPosition_ = transform().position();
  // Has to come before the text is placed, since LevelCamera reads it.
  shared.camera = wrapper.Camera();

  for (auto* fire : GetComponentsInChildren<FireParticle>(true)) fire->Render();

  if (scoreCounter.get() != nullptr && LevelCamera() != nullptr) PlaceScoreText();

  obstacles::IBlocker* blocker = GetComponent<obstacles::IBlocker>();
  if (blocker != nullptr && !blocker->IsDisposed()) {
    if (auto* text = scoreCounter.get()) text->gameObject().SetActive(false);
    // Frozen before the blocker starts, so the ball stays put until the blocker reports
    // completion.
    Freeze(true);
    blocker->Init(obstacles::BlockerData(&transform()));
    const rx::Disposable released = obstacles::Observe<obstacles::CompleteWrapper>(*blocker).Subscribe(
        [this](const obstacles::CompleteWrapper&) {
          Freeze(false);
          if (auto* text = scoreCounter.get()) text->gameObject().SetActive(true);
        });
    utils::ReactiveExtensions::AddTo(released, this, utils::DisposableTypes::Destroy);
  }
}

// Code that reads the score through here works for both kinds of ball: a clone gets its private
// value, any other ball the shared one.
rx::ReactiveProperty<int>& PlayerBehaviour::Score() { return isClone_ ? fakeScore_ : SharedScore(); }

void PlayerBehaviour::UpdateScore(int obstacleScore, bool isWithNotify) {
  if (isClone_ || !canChangeText_) return;
  auto& score = SharedScore();
  // Saved before the new value is set, because subscribers build their old and new pair while
  // being notified.
  previousScore_ = score.Value();
  // Widened so that a huge negative change cannot overflow on its way to the floor of 0.
  const long long sum = static_cast<long long>(score.Value()) + obstacleScore;
  // A score of 3 with a change of -10 gives 0, and one already at INT32_MAX stays there when
  // something is added.
  const int value = sum < 0 ? 0 : sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
  if (isWithNotify) score.SetValue(value);
  else utils::ReactivePropertyExtensions::SetValueSilence(score, value);
}

void PlayerBehaviour::RenderScore() { RenderScore(true); }

void PlayerBehaviour::RenderScore(bool askOthers) {
  // A ball with custom text neither redraws nor passes the request on.
  if (!canChangeText_) return;
  if (scoreRenderer_) scoreRenderer_->Render();
  if (askOthers) Shared().renderScore.OnNext(this);
}

void PlayerBehaviour::InitPlayerScores(int savedScore) {
  // Set first, so observers of the restored score see no change: a saved 50 is reported as 50
  // before and 50 after.
  previousScore_ = savedScore;
  SharedScore().SetValue(savedScore);
  if (canChangeText_) RenderScore(true);
}

void PlayerBehaviour::SetIsClone(bool value) {
  isClone_ = value;
  // A renderer is tied to one score source, so changing sides needs a new one.
  scoreRenderer_ = std::make_unique<ScoreRenderer>(value ? fakeScore_.ToReadOnly() : SharedScore().ToReadOnly(),
                                                   scoreCounter.get());
  if (value) scoreRenderer_->Render();
}

void PlayerBehaviour::SetCustomText(const std::string& text) {
  // From here on UpdateScore and RenderScore return early, so the text below is not replaced by a
  // number.
  canChangeText_ = false;
  if (auto* shown = scoreCounter.get()) {
    // A count animation still running would write its next number over the custom text.
    if (auto* counter = dynamic_cast<ScoreRenderer*>(scoreRenderer_.get())) counter->Tween().Kill();
    shown->SetText(text);
    shown->SetEnabled(true);
  }
}

void PlayerBehaviour::Freeze(bool isFreeze) {
  if (auto* body = rigidbody.get()) utils::RigidbodyExtensions::Freeze(*body, isFreeze);
}

bool PlayerBehaviour::IsFreeze() const {
  auto* body = rigidbody.get();
  // Both conditions must hold; a body that is merely kinematic still counts as free.
  return body != nullptr && !body->detectCollisions() && body->isKinematic();
}

void PlayerBehaviour::ChangeVisibility(bool isVisible, PlayerBehaviour* clone, physics::RigidbodyConstraints constraints) {
  // The flag belongs to this ball and pauses its stuck check, while the collider and constraints
  // changed below are the clone's.
  isVisible_ = isVisible;
  if (clone == nullptr) return;
  if (auto* c = clone->Collider()) c->SetEnabled(isVisible);
  // A hidden clone has no collider to rest on, so it is pinned in place until it is shown again.
  if (auto* body = clone->Rigidbody())
    body->SetConstraints(isVisible ? constraints : physics::RigidbodyConstraints::FreezeAll);
}

std::vector<render::TrailRenderer*> PlayerBehaviour::TrailRenderers() const {
  std::vector<render::TrailRenderer*> out;
  for (const auto& trail : trailRenderers)
    if (auto* t = trail.get()) out.push_back(t);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Streams

rx::Disposable PlayerBehaviour::Subscribe(std::shared_ptr<rx::IObserver<ScoreData>> observer) {
  // A new observer gets the current state at once. If the score went from 10 to 7 before it
  // joined, its first item is 10 and 7.
  observer->OnNext(ScoreData(previousScore_, Score().Value()));
  // The handler reads the previous score through `this` at the moment of the change, so the
  // returned subscription must not outlast the ball.
  return Score().AsObservable().Subscribe(
      [this, observer](const int& value) { observer->OnNext(ScoreData(previousScore_, value)); },
      [observer](std::exception_ptr error) { observer->OnError(error); }, [observer] { observer->OnCompleted(); });
}

rx::Disposable PlayerBehaviour::Subscribe(std::shared_ptr<rx::IObserver<FinishCollision>> observer) {
  return finishCollision_.AsObservable().Subscribe(std::move(observer));
}

rx::Disposable PlayerBehaviour::Subscribe(std::shared_ptr<rx::IObserver<obstacles::CollisionWrapper>> observer) {
  return collisionSubject_.AsObservable().Subscribe(std::move(observer));
}

// ---------------------------------------------------------------------------------------------
// Every frame and every step

void PlayerBehaviour::PlaceScoreText() {
  auto* text = scoreCounter.get();
  auto* camera = LevelCamera();
  if (text == nullptr || camera == nullptr) return;
  engine::Transform& placed = text->transform();
  const math::Vector3 ball = transform().position();
  // Turned first, because the position below is worked out from the new forward direction, which
  // points from the camera to the ball.
  placed.SetRotation(math::Quaternion::LookRotation(ball - camera->transform().position(), math::Vector3::up()));
  // Moves the text out on the camera's side. With a stored radius of 0.55 and a scale of 2 it sits
  // 1.1 units in front of the ball's centre.
  placed.SetPosition(ball - placed.forward() * (colliderRadius_ * transform().localScale().x));
}

void PlayerBehaviour::DetectStuck() {
  const math::Vector3 position = transform().position();
  const math::Vector3 movement = position - previousPosition_;
  // Compares squared lengths, which saves a square root per frame. A frozen or hidden ball is
  // expected to stay still, so it does not count.
  if (movement.sqrMagnitude() <= kStillDistanceSqr && !IsFreeze() && isVisible_) {
    // Time also adds up on a flipper, so a ball past the limit is marked stuck as soon as it no
    // longer overlaps one while still at rest.
    stuckDuration_ += engine::Time::deltaTime();
    // Lying still on a flipper is waiting for the player, not being stuck.
    if (stuckDuration_ >= STUCK_DURATION && !IsOnFlippers()) isStuck_ = true;
  } else {
    isStuck_ = false;
    stuckDuration_ = 0;
  }
  previousPosition_ = position;
}

bool PlayerBehaviour::IsOnFlippers() const {
  float radius = 0;
  // Searching 5 percent beyond the collider catches flippers that touch the ball without
  // overlapping it: 0.5 becomes 0.525.
  if (auto* sphere = dynamic_cast<physics::SphereCollider*>(collider.get())) radius = sphere->radius() * 1.05f;
  else if (auto* capsule = dynamic_cast<physics::CapsuleCollider*>(collider.get())) radius = capsule->height() * 1.05f;
  else return false;
  return !physics::Physics::OverlapSphere(transform().position(), radius, flipperLayerMask_).empty();
}

void PlayerBehaviour::GuardInfinity() {
  auto* body = rigidbody.get();
  if (body == nullptr) return;
  // Any broken component poisons the body's next step, whatever the signs of the others.
  if (AnyBroken(body->velocity())) body->SetVelocity(math::Vector3::zero());
  // The whole vector is cleared, including its good components; the spin is checked apart from the
  // speed because either can break alone.
  if (AnyBroken(body->angularVelocity())) body->SetAngularVelocity(math::Vector3::zero());
}

// ---------------------------------------------------------------------------------------------
// Contacts

void PlayerBehaviour::OnCollisionEnter(const physics::Collision& collision) {
  engine::SceneObject* other = collision.gameObject();
  // Published before any test, so observers hear of every contact, even one without an object or
  // one that changes no score.
  collisionSubject_.OnNext(obstacles::CollisionWrapper(collision.rigidbody(), &collision, &transform(),
                                                       collision.transform(),
                                                       CollisionExtensions::GetCollisionPoints(collision)));
  if (other == nullptr) return;
  if (finishLayerMask_.Contains(other->layer())) {
    // A hit may destroy the finish. Its remaining components would then be dead pointers, so the
    // loop checks the object before each one.
    engine::Ref<engine::SceneObject> finishObject(other);
    for (auto* obstacle : other->GetComponents<obstacles::IHeathObstacle>()) {
      if (!finishObject.alive()) break;
      ChangeScore(&collision, *obstacle);
    }
  }
  // A clone spent by the finish hit just above is already on its way out and must not set off a
  // wall effect too.
  if (!destroyRequested() && wallLayerMask_.Contains(other->layer())) OnWallCollision(collision);
}

void PlayerBehaviour::OnTriggerEnter(physics::Collider& other) {
  engine::SceneObject& object = other.gameObject();
  if (!finishLayerMask_.Contains(object.layer())) return;
  engine::Ref<engine::SceneObject> finishObject(&object);
  for (auto* obstacle : object.GetComponents<obstacles::IHeathObstacle>()) {
    if (!finishObject.alive()) break;
    // A trigger has no contact data, so the reward text will start from the ball's own position.
    ChangeScore(nullptr, *obstacle);
  }
}

void PlayerBehaviour::ChangeScore(const physics::Collision* collision, obstacles::IHeathObstacle& healthObstacle) {
  // A finish with nothing left to take is ignored, and no finish event is sent.
  if (healthObstacle.Score().Value() <= 0) return;
  // A clone is spent by its first finish hit; contacts that arrive before it is gone are void.
  if (hasSpentScore_) return;
  finishCollision_.OnNext(FinishCollision{});

  // Read once, before the hit. A score of 12 deals 12 damage, then drops to 0, and the reward text
  // still shows +12.
  const int value = Score().Value();
  healthObstacle.Collision(obstacles::Damage(value, rigidbody.get(), collision));
  // Does nothing for a clone, whose score stays as it is; `hasSpentScore_` is what keeps a clone
  // from paying twice.
  UpdateScore(-value, true);
  RenderScore();

  // Everything the reward text needs is taken before a clone goes.
  const math::Vector3 ballPosition = transform().position();
  if (isClone_) {
    hasSpentScore_ = true;
    engine::Destroy(&gameObject());
  }

  // The interface has no transform of its own, so the text can only fly to obstacles that are also
  // components.
  auto* obstacle = dynamic_cast<engine::Component*>(&healthObstacle);
  if (value == 0 || obstacle == nullptr || !rewardText) return;
  const math::Vector3 start =
      collision != nullptr && collision->contactCount() > 0 ? collision->GetContact(0).point : ballPosition;
  // A zero vector gives no direction to look in, so the text then keeps the neutral rotation.
  const math::Quaternion rotation = cameraDirection.sqrMagnitude() > 0 ? math::Quaternion::LookRotation(cameraDirection)
                                                                       : math::Quaternion::identity();
  engine::Transform& aim = obstacle->transform();
  // The text starts two units back against the obstacle's forward direction. Nothing waits for the
  // flight, so contact handling goes on at once.
  FlyFinishReward(rewardText, start - aim.forward() * 2.0f, rotation, engine::Ref<engine::Transform>(&aim), aim.up(),
                  value)
      .Forget();
}

void PlayerBehaviour::OnWallCollision(const physics::Collision& collision) {
  if (collision.contactCount() == 0) return;
  const physics::ContactPoint& contact = collision.GetContact(0);
  // Near 0 the relative velocity lines up with the contact normal, near 90 the ball only grazes
  // the wall. The sound plays at any angle, the particle only below the configured one.
  const float angle = math::Vector3::Angle(collision.relativeVelocity().normalized(), contact.normal);

  if (wallSoundSettings_) {
    const meta::SoundSettings& settings = wallSoundSettings_->SoundSettings();
    sound::SoundsManager::PlayFirst(settings.SoundKey().Key(), true,
                                    meta::SoundSettingsExtensions::GetAudioSettings(&settings));
  }

  if (angle < static_cast<float>(wrapper::UniWrapper::GameConfig().core_angle_wall_particle) && wallParticle) {
    engine::SceneObject* particle = engine::Instantiate(*wallParticle, contact.point, math::Quaternion::identity());
    RetireWallParticle(engine::Ref<engine::SceneObject>(particle)).Forget();
  }
}

// ---------------------------------------------------------------------------------------------
// Fire trail and reward score

void PlayerBehaviour::TrySpawnFireTrail(float lifeTime) {
  if (!currentFireTrail_.alive() && fireTrailEffect) {
    currentFireTrail_ = engine::Instantiate(*fireTrailEffect, &transform());
  } else {
    // A living trail is kept and only its end timer is dropped. A 3 s trail renewed after 2 s
    // therefore lasts 5 s in all.
    tween::Kill(fireTrailId_);
  }
  auto* trail = currentFireTrail_.get();
  if (trail == nullptr) return;
  engine::Ref<PlayerBehaviour> self(this);
  // The timer is linked to the trail, so it does not run on after the trail is destroyed, and it
  // reaches the ball only through a checked reference.
  tween::Sequence::Create()
      .AppendInterval(lifeTime)
      .SetId(fireTrailId_)
      .SetLink(*trail)
      .OnComplete([self] {
        if (auto* ball = self.get()) ball->EndFireTrail();
      });
}

void PlayerBehaviour::EndFireTrail() {
  auto* trail = currentFireTrail_.get();
  // Forgotten before it fades, so a new request in the meantime spawns a fresh trail instead of
  // renewing the dying one.
  currentFireTrail_.reset();
  if (trail == nullptr) return;
  for (auto* system : trail->GetComponentsInChildren<render::ParticleSystem>(true)) system->Stop();
  // Detached in its world position, so the particles already emitted fade where they are during
  // the last second instead of following the ball.
  trail->transform().SetParent(nullptr, true);
  engine::Destroy(trail, 1.0f);
}

tasks::Task<> PlayerBehaviour::RewardScore(int addScore, int delay) {
  if (addScore <= 0) co_return;
  // The delay comes in milliseconds: 1500 waits 1.5 s of scaled time. The token ends the wait when
  // the ball is destroyed, so the code below does not run on a dead ball.
  tasks::Task<> waiting = tasks::Delay(delay / 1000.0, tasks::TimeKind::Scaled, GetCancellationTokenOnDestroy());
  co_await waiting;

  engine::SceneObject* made = nullptr;
  if (rewardText) {
    // Read after the delay, so the text appears where the ball is now.
    const math::Vector3 position = transform().position();
    auto* camera = LevelCamera();
    const math::Quaternion rotation = camera != nullptr
                                          ? math::Quaternion::LookRotation(position - camera->transform().position())
                                          : math::Quaternion::identity();
    made = engine::Instantiate(*rewardText, position, rotation);
  }
  // Added without notifying, and before the animation, so the points count even if the text
  // disappears early.
  UpdateScore(addScore, false);

  engine::Ref<engine::SceneObject> text(made);
  render::TextMesh* mesh = made != nullptr ? made->GetComponentInChildren<render::TextMesh>(true) : nullptr;
  if (mesh != nullptr) {
    const tween::Tween shown = observers::TextCollisionObserver::ShowAnimation(*mesh, addScore, 2.5f, 0.3f);
    tasks::Task<> showing = shown.AwaitCompletion();
    // Past this wait only the local reference is used, so the ball itself may be gone by then.
    co_await showing;
  }
  if (auto* alive = text.get()) engine::Destroy(alive);
}

}  // namespace game::level
