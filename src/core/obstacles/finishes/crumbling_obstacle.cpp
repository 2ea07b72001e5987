/*
 * Lets the parts of a decoration go as the score on its own object falls. Awake freezes the parts,
 * Init remembers the score at the start of play and subscribes to its changes, and PartsToRelease
 * turns each later score into a number of parts. ReleaseParts then walks the list from the front,
 * one part a frame when they are physical, and records the loose ones in released_, which Update
 * empties. These runs are started without being awaited, so several can be at work on the same
 * list at once.
 */
#include "core/obstacles/finishes/crumbling_obstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/tasks/waits.h"
#include "utils/helpers/reactive_extensions.h"

namespace game::obstacles {

namespace engine = platform::engine;
using platform::physics::Rigidbody;

void CrumblingObstacle::Awake() {
  const int layer = engine::LayerMask::NameToLayer(LOCK_PART);
  if (layer < 0 && !parts.empty()) {
    platform::core::Log::Warning("CrumblingObstacle on '" + name() + "': the project has no layer \"" +
                                 std::string(LOCK_PART) + "\"; the parts keep their layers.");
  }
  for (const auto& ref : parts) {
    auto* part = ref.get();
    if (part == nullptr) continue;
    auto* body = part->GetComponent<Rigidbody>();
    // ReleaseParts only frees a body that already exists, so a part without one gets it here.
    // Being kinematic keeps it hanging until then.
    if (body == nullptr) body = part->gameObject().AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    if (layer >= 0) part->gameObject().SetLayer(layer);
  }
}

void CrumblingObstacle::Init(const InitializedWrapper&) {
  auto* score = GetComponent<IScore>();
  auto* publisher = GetComponent<platform::rx::IObservable<level::ScoreData>>();
  if (score == nullptr || publisher == nullptr) {
    platform::core::Log::Error("CrumblingObstacle on '" + name() +
                               "': its object has no score (a finish or a boss); the parts stay in place.");
    return;
  }
  // Must be set before subscribing: the current score can arrive inside Subscribe, and measured
  // against itself it has lost nothing, so no part drops.
  startScore = score->Score().Value();
  engine::Ref<CrumblingObstacle> self(this);
  utils::ReactiveExtensions::AddTo(Observe<level::ScoreData>(*publisher).Subscribe([self](const level::ScoreData& data) {
    if (CrumblingObstacle* me = self.get()) me->OnScore(data);
  }),
                                   this, utils::DisposableTypes::Destroy);
}

int CrumblingObstacle::PartsToRelease(int current, int startScore, float stagePercents, int partCount) {
  if (partCount <= 0) return 0;
  // Tested before the start score, so an empty score drops everything even when the start score
  // was 0 too.
  if (current <= 0) return partCount;
  // Without a start score there is no share to lose: only an empty score drops anything.
  if (startScore <= 0) return 0;
  // With a start score of 100, stagePercents 0.6 and 5 parts: at 80 the loss of 0.2 gives 1 part,
  // at 50 the loss of 0.5 is capped at 0.4 and gives 2, and at 0 the early return gives all 5. A
  // score above the start makes the loss negative, which the clamp turns into 0.
  const double lost = 1.0 - static_cast<double>(current) / startScore;
  const double stage = 1.0 - static_cast<double>(stagePercents);
  // A small nudge keeps a product such as 0.4 x 5 from landing just under 2 by rounding.
  const double n = std::min(lost, stage) * partCount + 1e-6;
  return std::clamp(static_cast<int>(std::trunc(n)), 0, partCount);
}

void CrumblingObstacle::OnScore(const level::ScoreData& data) {
  if (parts.empty()) return;
  const int n = PartsToRelease(data.Current, startScore, stagePercents, static_cast<int>(parts.size()));
  if (n > 0) ReleaseParts(n).Forget();
}

platform::tasks::Task<> CrumblingObstacle::ReleaseParts(int count) {
  engine::Ref<CrumblingObstacle> self(this);
  const platform::tasks::CancellationToken token = GetCancellationTokenOnDestroy();
  // The count is a total from the front of the list, not a number of new parts. Physical parts
  // freed by an earlier run and still alive are therefore pushed again.
  for (int i = 0; i < count; ++i) {
    // Looked up again on each turn, because the obstacle may have been destroyed during the frame
    // wait.
    CrumblingObstacle* me = self.get();
    if (me == nullptr || i >= static_cast<int>(me->parts.size())) co_return;
    engine::Ref<platform::render::MeshRenderer> part = me->parts[static_cast<std::size_t>(i)];
    if (part.get() == nullptr) continue;
    if (!me->hasPhysical) {
      engine::Destroy(&part.get()->gameObject());
      continue;
    }
    engine::Ref<Rigidbody> body(part.get()->GetComponent<Rigidbody>());
    if (body.get() != nullptr) body.get()->SetIsKinematic(false);
    me->Track(part.get());
    part.get()->transform().SetParent(nullptr);
    // The push comes one frame after the body stops being kinematic. The body is held by a Ref
    // because the part can be destroyed in between.
    platform::tasks::Task<> frame = platform::tasks::NextFrame(token);
    co_await frame;
    if (Rigidbody* b = body.get()) {
      const float r = platform::math::Random::Range(-1.0f, 1.0f);
      b->AddForce(platform::math::Vector3(r * kPushForce, 0, 0));
    }
  }
}

void CrumblingObstacle::Track(platform::render::MeshRenderer* part) {
  for (const Released& r : released_)
    if (r.part.get() == part) return;  // the first release's lifetime stands
  released_.push_back(Released{engine::Ref<platform::render::MeshRenderer>(part), engine::Time::time(), part->isVisible()});
}

void CrumblingObstacle::Update() {
  const float now = engine::Time::time();
  for (Released& r : released_) {
    platform::render::MeshRenderer* part = r.part.get();
    if (part == nullptr) continue;
    // A part released out of view is not removed for being unseen; it must first be seen and then
    // lost, or reach its 3 seconds. Released in view at 10.0 and gone from it at 11.2, it is
    // destroyed at 11.2.
    const bool visible = part->isVisible();
    // Gone from the camera's view, or its time is up: whichever comes first.
    if ((r.wasVisible && !visible) || now - r.releasedAt >= kPartLifetime) {
      engine::Destroy(&part->gameObject());
      // Cleared by hand so that the erase below drops the entry in this same pass.
      r.part = nullptr;
      continue;
    }
    r.wasVisible = visible;
  }
  std::erase_if(released_, [](const Released& r) { return r.part.get() == nullptr; });
}

}  // namespace game::obstacles
