#pragma once
/// `PlayerBehaviour`: the ball. It carries the score the player collects from score targets and
/// spends on the finish; all real balls share one score, a clone keeps its own.

#include <memory>
#include <string>
#include <vector>

#include "core/level/ball/ball_dressing.h"
#include "core/table/level_records.h"
#include "core/table/event_records.h"
#include "core/table/ball_interface.h"
#include "core/table/obstacle_interfaces.h"
#include "meta/sound_settings.h"
#include "platform/engine/component.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/math/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"
#include "platform/tasks/task.h"

namespace game::level {

/// Published by a ball each time it hits a finish that still has score.
struct FinishCollision {
  friend bool operator==(const FinishCollision&, const FinishCollision&) = default;
};

/// The ball: reports its contacts, hits the finish with its score as damage, finds out when it
/// is stuck, guards against broken velocities, renders its score text and shows a fire trail
/// and reward texts.
class PlayerBehaviour : public platform::engine::Behaviour,
                        public obstacles::IStartInitialized,
                        public obstacles::IBall,
                        public virtual platform::rx::IObservable<ScoreData>,
                        public virtual platform::rx::IObservable<FinishCollision>,
                        public virtual platform::rx::IObservable<obstacles::CollisionWrapper> {
  TR_COMPONENT(PlayerBehaviour, platform::engine::Behaviour)

 public:
  /// Seconds without moving after which a ball off the flippers counts as stuck.
  static constexpr float STUCK_DURATION = 1.0f;
  /// Squared distance per frame at or below which the ball counts as not moving.
  static constexpr float kStillDistanceSqr = 0.0008f;
  static constexpr const char* PLAYER_TAG = "Player";

  PlayerBehaviour();
  ~PlayerBehaviour() override;

  // --- process-wide state shared by every ball (it outlives the level scene) ---
  /// The shared score of all real balls.
  static platform::rx::ReactiveProperty<int>& SharedScore();
  /// The level camera that balls face their score texts to (set by `Init`); nullptr when unknown.
  static platform::render::Camera* LevelCamera();
  /// True once `Init` has run in this scene load.
  static bool IsInitialized();

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::physics::Collision& collision) override;
  void OnTriggerEnter(platform::physics::Collider& other) override;

  // --- the ball's operations ---
  /// Start of play; runs at most once per scene load for all balls together.
  void Init(const obstacles::InitializedWrapper& wrapper) override;
  /// Adds to the shared score (never below 0), notifying or silently. Nothing for a clone or
  /// after `SetCustomText`.
  void UpdateScore(int obstacleScore, bool isWithNotify) override;
  /// Renders this ball's score text and asks every other ball to render its own.
  void RenderScore() override;
  /// A clone's own score, otherwise the shared one.
  platform::rx::ReactiveProperty<int>& Score() override;
  /// Holds the body still (no collisions, kinematic) or lets it go.
  void Freeze(bool isFreeze) override;

  /// (`PreviousScore`, current) at once, then (`PreviousScore`, v) for every value of `Score()`.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<ScoreData>> observer) override;
  /// One record each time the ball hits a finish that still has score.
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<FinishCollision>> observer) override;
  /// Every solid contact of the ball.
  platform::rx::Disposable Subscribe(
      std::shared_ptr<platform::rx::IObserver<obstacles::CollisionWrapper>> observer) override;

  platform::rx::Observable<ScoreData> ScoreStream() { return obstacles::Observe<ScoreData>(*this); }
  platform::rx::Observable<FinishCollision> FinishStream() { return obstacles::Observe<FinishCollision>(*this); }
  platform::rx::Observable<obstacles::CollisionWrapper> CollisionStream() {
    return obstacles::Observe<obstacles::CollisionWrapper>(*this);
  }

  /// Whether the ball is a clone with its own score. Marking it gives it a score renderer on its
  /// own score and renders at once.
  bool IsClone() const override { return isClone_; }
  void SetIsClone(bool value) override;

  /// Sets the shared score and `PreviousScore` to a saved score, then renders the text.
  void InitPlayerScores(int savedScore);
  /// Shows a fixed text for good: the score text stops following the score.
  void SetCustomText(const std::string& text);
  /// Takes the ball in or out of play: collider on or off, constraints restored or all frozen.
  void ChangeVisibility(bool isVisible, PlayerBehaviour* clone, platform::physics::RigidbodyConstraints constraints);
  /// Shows the fire trail for `lifeTime` seconds from now (a shown trail is extended).
  void TrySpawnFireTrail(float lifeTime);
  /// After `delay` milliseconds adds `addScore` silently with a floating text.
  platform::tasks::Task<> RewardScore(int addScore, int delay);

  // --- read-only state ---
  platform::physics::Rigidbody* Rigidbody() const override { return rigidbody.get(); }
  platform::physics::Collider* Collider() const { return collider.get(); }
  platform::render::MeshRenderer* Mesh() const { return mesh.get(); }
  platform::render::TextMesh* Text() const override { return scoreCounter.get(); }
  platform::engine::Behaviour& AsBehaviour() override { return *this; }
  std::vector<platform::render::TrailRenderer*> TrailRenderers() const;
  /// The body detects no collisions and is kinematic.
  bool IsFreeze() const;
  /// A collider on the layer "Flipper" overlaps the ball.
  bool IsOnFlippers() const;
  int PreviousScore() const { return previousScore_; }
  bool IsVisible() const { return isVisible_; }
  bool IsStuck() const { return isStuck_; }
  /// The constraints to restore when the ball becomes visible.
  platform::physics::RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(platform::physics::RigidbodyConstraints value) { constraints_ = value; }
  /// The fire trail shown, or nullptr.
  platform::engine::SceneObject* CurrentFireTrail() const { return currentFireTrail_.get(); }
  /// The id of this ball's fire-trail end timer.
  const std::string& FireTrailId() const { return fireTrailId_; }
  /// Collider radius + 0.05 (0 + 0.05 for a collider that is neither a sphere nor a capsule).
  float ColliderRadius() const { return colliderRadius_; }

  /// True when a velocity is not a usable vector (a component is infinite or NaN).
  static bool IsBrokenVelocity(const platform::math::Vector3& velocity);

  // --- set on the ball's object by the level's designer ---
  platform::engine::Ref<platform::physics::Rigidbody> rigidbody;
  platform::engine::Ref<platform::physics::Collider> collider;  ///< a sphere or capsule
  platform::engine::Ref<platform::render::TextMesh> scoreCounter;
  platform::engine::Ref<platform::render::MeshRenderer> mesh;
  std::shared_ptr<platform::engine::Template> destroyParticle;  ///< played where a clone vanishes
  std::shared_ptr<platform::engine::Template> rewardText;       ///< a text object template
  std::shared_ptr<platform::engine::Template> wallParticle;     ///< played at wall hits
  std::shared_ptr<platform::engine::Template> fireTrailEffect;
  std::vector<platform::engine::Ref<platform::render::TrailRenderer>> trailRenderers;
  /// When not zero, the finish reward text faces along it.
  platform::math::Vector3 cameraDirection;

  static void Fields(platform::engine::FieldList<PlayerBehaviour>& f) {
    f("rigidbody", &PlayerBehaviour::rigidbody);
    f("collider", &PlayerBehaviour::collider);
    f("scoreCounter", &PlayerBehaviour::scoreCounter);
    f("mesh", &PlayerBehaviour::mesh);
    f("destroyParticle", &PlayerBehaviour::destroyParticle);
    f("rewardText", &PlayerBehaviour::rewardText);
    f("wallParticle", &PlayerBehaviour::wallParticle);
    f("fireTrailEffect", &PlayerBehaviour::fireTrailEffect);
    f("trailRenderers", &PlayerBehaviour::trailRenderers);
    f("cameraDirection", &PlayerBehaviour::cameraDirection);
  }

 private:
  /// Renders this ball's text; with `askOthers`, asks every other ball to render its own.
  void RenderScore(bool askOthers);
  void PlaceScoreText();
  void DetectStuck();
  void GuardInfinity();
  /// Spends the ball's score on a finish (contact may be absent for trigger contacts).
  void ChangeScore(const platform::physics::Collision* collision, obstacles::IHeathObstacle& healthObstacle);
  void OnWallCollision(const platform::physics::Collision& collision);
  void EndFireTrail();

  platform::rx::Subject<FinishCollision> finishCollision_;
  platform::rx::Subject<obstacles::CollisionWrapper> collisionSubject_;
  platform::rx::ReactiveProperty<int> fakeScore_{0};
  float colliderRadius_ = 0.05f;
  float stuckDuration_ = 0;
  platform::physics::RigidbodyConstraints startConstraints_ = platform::physics::RigidbodyConstraints::None;
  platform::math::Vector3 previousPosition_;
  platform::engine::LayerMask finishLayerMask_;
  platform::engine::LayerMask flipperLayerMask_;
  platform::engine::LayerMask wallLayerMask_;
  platform::engine::Ref<platform::engine::SceneObject> currentFireTrail_;
  bool isClone_ = false;
  bool canChangeText_ = true;
  /// A clone that has spent its score on the finish deals no further damage, even when more
  /// finish contacts arrive in the same step before it is gone.
  bool hasSpentScore_ = false;
  std::shared_ptr<meta::SoundSettingsAsset> wallSoundSettings_;
  std::unique_ptr<BaseScoreRenderer> scoreRenderer_;
  int previousScore_ = 0;
  bool isVisible_ = true;
  bool isStuck_ = false;
  platform::physics::RigidbodyConstraints constraints_ = platform::physics::RigidbodyConstraints::None;
  std::string fireTrailId_;
  platform::rx::CompositeDisposable disposables_;
};

}  // namespace game::level
