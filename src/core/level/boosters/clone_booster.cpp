/*
 * Copies a ball and reports when the copies are gone. Apply picks the source and hands it to
 * CreateClones, which replaces the watch group, makes the copies, has WatchDestruction subscribe
 * to their destruction and then publishes them. The list of copies spans applications, while the
 * group holds only the current watches.
 */
#include "core/level/boosters/clone_booster.h"

#include "core/level/ball/ball.h"
#include "core/level/ball/ball_dressing.h"
#include "platform/engine/engine.h"
#include "platform/engine/streams.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

namespace game::level {

namespace engine = platform::engine;
using platform::math::Vector3;

CloneBooster::CloneBooster() : disposable(std::make_shared<platform::rx::CompositeDisposable>()) {}

// The watch callbacks hold a plain this, so they are disposed before the object goes.
CloneBooster::~CloneBooster() {
  if (disposable) disposable->Dispose();
}

float CloneBooster::Apply() {
  PlayerBehaviour* best = nullptr;
  for (PlayerBehaviour* ball : engine::FindObjectsOfType<PlayerBehaviour>()) {
    if (!ball->IsVisible()) continue;
    if (best == nullptr || ball->Score().Value() > best->Score().Value()) best = ball;
  }
  if (best == nullptr) return 0;
  CreateClones(best, best->transform().position(), false);
  return 0;
}

void CloneBooster::CreateClones(PlayerBehaviour* source, const Vector3& position, bool hasNullify) {
  // Ends the earlier watches: their count knows nothing of the copies about to be made and would
  // complete too soon.
  if (disposable) disposable->Dispose();
  disposable = std::make_shared<platform::rx::CompositeDisposable>();
  if (source == nullptr) return;

  std::vector<PlayerBehaviour*> made;
  engine::Transform& origin = source->transform();
  const Vector3 sourceBodyPosition =
      source->Rigidbody() != nullptr ? source->Rigidbody()->transform().position() : origin.position();
  for (int i = 1; i <= countClones; ++i) {
    const Vector3 direction = (sourceBodyPosition - position).normalized();
    engine::SceneObject* copy = engine::Instantiate(source->gameObject(), origin.position(), origin.rotation());
    if (copy == nullptr) continue;
    auto* clone = copy->GetComponent<PlayerBehaviour>();
    if (clone == nullptr) {
      engine::Destroy(copy);
      continue;
    }
    if (platform::physics::Rigidbody* body = clone->Rigidbody()) {
      const float speed = body->velocity().magnitude();
      body->AddForce(direction / static_cast<float>(i) * speed, platform::physics::ForceMode::Impulse);
    }
    clone->Score().SetValue(hasNullify ? 0 : source->Score().Value());
    if (auto* fire = copy->GetComponentInChildren<FireParticle>(true)) fire->Render();
    clones.emplace_back(copy);
    made.push_back(clone);
  }

  // Takes the whole list, so survivors of earlier applications delay the completion too. Watching
  // before publishing means a copy destroyed by a subscriber is still counted.
  WatchDestruction(clones);
  clonesCreated.OnNext(made);
}

void CloneBooster::WatchDestruction(const std::vector<engine::Ref<engine::SceneObject>>& watched) {
  auto left = std::make_shared<int>(0);
  std::vector<engine::SceneObject*> live;
  for (const auto& ref : watched)
    if (engine::SceneObject* object = ref.get()) live.push_back(object);
  *left = static_cast<int>(live.size());
  if (live.empty()) return;

  // Weak, because the group owns the subscriptions and a shared pointer inside them would form a
  // cycle.
  std::weak_ptr<platform::rx::CompositeDisposable> group = disposable;
  for (engine::SceneObject* object : live) {
    disposable->Add(engine::OnDestroyAsObservable(*object).Subscribe([this, left, group](const platform::rx::Unit&) {
      if (--*left > 0) return;
      auto held = group.lock();
      if (!held || held->IsDisposed()) return;
      // The qualified call skips this class's own Cancel, which destroys copies; held keeps the
      // group alive through Dispose.
      BaseBooster::Cancel();
      held->Dispose();
    }));
  }
}

void CloneBooster::Cancel() {
  for (auto& ref : clones)
    if (engine::SceneObject* object = ref.get()) engine::Destroy(object);
  clones.clear();
}

}  // namespace game::level
