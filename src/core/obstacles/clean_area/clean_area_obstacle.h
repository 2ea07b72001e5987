#pragma once
/// `CleanAreaObstacle`: a picture on the table that the ball wipes away as it rolls over it;
/// each further `scorePercents` of the picture wiped pays the area's score to the ball.

#include <memory>
#include <unordered_map>

#include "core/obstacles/base/score_obstacle.h"
#include "core/obstacles/clean_area/texture_alpha_util.h"
#include "platform/engine/ref.h"
#include "platform/math/math.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/rx/disposable.h"
#include "platform/rx/subject.h"
#include "platform/tasks/task.h"

namespace game::obstacles {

/// Wipes its own copy of `texture` (the shared picture asset is never written), shown on
/// `meshRenderer`'s own material. Its local x and y (origin at the picture's lower-left corner)
/// map onto the picture's texels across the renderer's world bounds.
class CleanAreaObstacle : public ScoreObstacle, public IStartInitialized {
  TR_COMPONENT(CleanAreaObstacle, ScoreObstacle)

 public:
  /// Frames between two uploads of the picture.
  static constexpr int COUNT_SKIP_TO_APPLY_TEXTURE = 3;

  using BaseCollisionObstacle::Subscribe;
  using ScoreObstacle::Subscribe;
  using BaseCollisionObstacle::Init;

  bool HasCombo() const override { return false; }
  /// The rewards, on both the raw and the annotated stream.
  platform::rx::Observable<CollisionWrapper> DetectCollision() const override;
  platform::rx::Disposable Subscribe(std::shared_ptr<platform::rx::IObserver<CollisionWrapper>> observer) override;

  /// Start of play: wiping is allowed from now on.
  void Init(const InitializedWrapper& wrapper) override;
  /// Makes the wiping util over a copy of the picture (no score-target set-up here).
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// The wipe of one contact at a world position by a moving body, with its interpolation.
  platform::tasks::Task<> Execute(platform::math::Vector3 worldPosition, platform::engine::Transform* body);
  /// The picture point (texels) of a world position.
  platform::math::Vector2 PixelPoint(const platform::math::Vector3& worldPosition) const;

  TextureAlphaUtil* AlphaUtil() const { return textureAlphaUtil.get(); }
  int CurrentCountRewards() const { return currentCountRewards; }
  bool CanClear() const { return canClear; }

  std::shared_ptr<platform::render::Texture> texture;
  std::shared_ptr<platform::render::Texture> brushTexture;
  platform::engine::Ref<platform::render::Renderer> meshRenderer;
  /// Share of the picture per reward (0..1); 0 or less pays nothing.
  float scorePercents = 0.25f;

  static void Fields(platform::engine::FieldList<CleanAreaObstacle>& f) {
    f("texture", &CleanAreaObstacle::texture);
    f("brushTexture", &CleanAreaObstacle::brushTexture);
    f("meshRenderer", &CleanAreaObstacle::meshRenderer);
    f("scorePercents", &CleanAreaObstacle::scorePercents);
  }

  /// Rewards due at a progress, given the rewards paid: none for a zero or invalid step.
  static int RewardsDue(float progress, float scorePercents, int paid);

 protected:
  using ScoreObstacle::Collision;
  void Collision(const CollisionWrapper& collisionData, CollisionType currentCollisionType) override;

 private:
  platform::tasks::Task<> Wipe(CollisionWrapper record);

  std::unique_ptr<TextureAlphaUtil> textureAlphaUtil;
  platform::rx::Subject<CollisionWrapper> collision;
  platform::tasks::CancellationTokenSource wipeSequences;
  std::unordered_map<const platform::engine::Transform*, platform::math::Vector2> lastPoses;
  int currentCountRewards = 0;
  bool canClear = false;
  int currentSkipCount = 0;
};

}  // namespace game::obstacles
