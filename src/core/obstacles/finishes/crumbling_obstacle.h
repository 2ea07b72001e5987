#pragma once
/// `CrumblingObstacle`: a decoration on a finish or a boss that drops its parts as the score of
/// its object falls: a first stage once the score has lost a share, the rest at 0.

#include <vector>

#include "core/table/level_records.h"
#include "core/table/obstacle_interfaces.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"
#include "platform/tasks/task.h"

namespace game::obstacles {

class CrumblingObstacle : public platform::engine::Behaviour, public IStartInitialized {
  TR_COMPONENT(CrumblingObstacle, platform::engine::Behaviour)

 public:
  /// The physics layer given to the parts.
  static constexpr const char* LOCK_PART = "LockPart";
  /// Seconds a released part lives at most.
  static constexpr float kPartLifetime = 3.0f;
  /// The sideways push of a released part at most.
  static constexpr float kPushForce = 500.0f;

  /// Every part gets a kinematic body and the parts' layer.
  void Awake() override;
  /// Start of play: the start score is the object's score now; its changes drop the parts.
  void Init(const InitializedWrapper& wrapper) override;
  void Update() override;

  /// How many parts a score of `current` out of `startScore` releases (-1: all of them).
  static int PartsToRelease(int current, int startScore, float stagePercents, int partCount);

  int StartScore() const { return startScore; }

  /// The share of the score that stays before the first stage (the first stage drops
  /// 1 - stagePercents of the parts).
  float stagePercents = 0.6f;
  /// Released parts fall and are pushed; without it they are destroyed at once.
  bool hasPhysical = true;
  std::vector<platform::engine::Ref<platform::render::MeshRenderer>> parts;

  static void Fields(platform::engine::FieldList<CrumblingObstacle>& f) {
    f("stagePercents", &CrumblingObstacle::stagePercents);
    f("hasPhysical", &CrumblingObstacle::hasPhysical);
    f("parts", &CrumblingObstacle::parts);
  }

 protected:
  int startScore = 0;

 private:
  struct Released {
    platform::engine::Ref<platform::render::MeshRenderer> part;
    float releasedAt = 0;
    bool wasVisible = false;
  };

  void OnScore(const level::ScoreData& data);
  platform::tasks::Task<> ReleaseParts(int count);
  void Track(platform::render::MeshRenderer* part);

  std::vector<Released> released_;
};

}  // namespace game::obstacles
