#pragma once
/// `InvisibleFinishObstacle`: a finish with no body to hit. It counts the ball's score up to a
/// target; the texts on the table say how much is left to win and travel with the camera.

#include "core/obstacles/finishes/finish_obstacle.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"

namespace game::obstacles {

/// Keeps a transform's world x at the camera's x plus the offset it had when it began.
class CameraFollowX {
 public:
  void Begin(platform::engine::Transform* block, platform::render::Camera* camera);
  void Update();
  float StartOffset() const { return startOffset_; }

 private:
  platform::engine::Ref<platform::engine::Transform> block_;
  platform::engine::Ref<platform::render::Camera> camera_;
  float startOffset_ = 0;
  bool running_ = false;
};

class InvisibleFinishObstacle : public BaseFinishObstacle, public IStartInitialized {
  TR_COMPONENT(InvisibleFinishObstacle, BaseFinishObstacle)

 public:
  using BaseFinishObstacle::Init;

  /// Level set-up: the target is the score; the first ball's score (the current one first) is
  /// taken as damage; the target text reads "<left> TO WIN".
  void Init(int score) override;
  /// Start of play: the texts follow the camera sideways.
  void Init(const InitializedWrapper& wrapper) override;
  void Update() override;

  float StartOffset() const { return follow_.StartOffset(); }

  platform::engine::Ref<platform::render::TextMesh> maxScoreText;
  platform::engine::Ref<platform::render::TextMesh> currentScoreText;
  /// The transform carrying both texts.
  platform::engine::Ref<platform::engine::Transform> scoreBlock;

  static void Fields(platform::engine::FieldList<InvisibleFinishObstacle>& f) {
    f("maxScoreText", &InvisibleFinishObstacle::maxScoreText);
    f("currentScoreText", &InvisibleFinishObstacle::currentScoreText);
    f("scoreBlock", &InvisibleFinishObstacle::scoreBlock);
  }

 protected:
  /// The remaining score is the target less the ball's score.
  void ApplyScore(int count, IBall* player) override;

 private:
  CameraFollowX follow_;
};

/// Helpers shared by the finishes that follow the ball's score.
namespace finish_helpers {
/// Sends every value of the first ball's score (the current one first) to the finish's
/// `Collision` as damage of the ball's body, tied to the finish. False when there is no ball.
bool FollowBallScore(BaseFinishObstacle& finish);
/// The localised word, upper-cased; the key itself when no localisation is running.
std::string LocalizedUpper(const std::string& key);
}  // namespace finish_helpers

}  // namespace game::obstacles
