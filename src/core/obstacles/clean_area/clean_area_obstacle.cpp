/*
 * Turns contacts into wiped patches of a picture and pays score as the wiped share grows.
 * `Collision` starts a detached `Wipe`, which awaits `Execute` while patches are painted over
 * several frames, then reads the progress and pays the steps still owed. Painting changes texels
 * only; `Update` uploads them on every third call. `Start` must have built the util and `canClear`
 * must be set before a contact wipes anything. The wipes share one cancellation source, which
 * `OnDestroy` cancels.
 */
#include "core/obstacles/clean_area/clean_area_obstacle.h"

#include <cmath>
#include <functional>

#include "platform/core/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/tasks/waits.h"

namespace game::obstacles {

namespace engine = platform::engine;
namespace math = platform::math;
namespace rx = platform::rx;
namespace tasks = platform::tasks;

int CleanAreaObstacle::RewardsDue(float progress, float percents, int paid) {
  if (!std::isfinite(progress) || !std::isfinite(percents) || percents <= 0 || progress <= 0) return 0;
  // The small addition keeps float rounding from losing a step: 0.7f / 0.1f comes out just below 7
  // and would truncate to 6. With progress 0.5, a share of 0.25 and 1 paid, steps is 2 and one
  // reward is due.
  const double steps = std::trunc(static_cast<double>(progress) / percents + 1e-6);
  const double due = steps - paid;
  // The cap keeps the cast to int in range when the share is tiny.
  return due > 0 ? static_cast<int>(std::min(due, 1.0e6)) : 0;
}

rx::Observable<CollisionWrapper> CleanAreaObstacle::DetectCollision() const { return collision.AsObservable(); }

rx::Disposable CleanAreaObstacle::Subscribe(std::shared_ptr<rx::IObserver<CollisionWrapper>> observer) {
  return collision.AsObservable().Subscribe(std::move(observer));
}

void CleanAreaObstacle::Init(const InitializedWrapper&) { canClear = true; }

void CleanAreaObstacle::Start() {
  if (!texture) {
    platform::core::Log::Error("CleanAreaObstacle on '" + name() + "': no picture is set; nothing can be wiped.");
  } else if (!brushTexture || brushTexture->width() <= 0 || brushTexture->height() <= 0) {
    platform::core::Log::Error("CleanAreaObstacle on '" + name() + "': no usable brush is set; nothing can be wiped.");
  } else {
    // This area's own copy: other areas showing the same picture keep theirs whole.
    auto own = std::make_shared<platform::render::Texture>(texture->width(), texture->height());
    own->SetPixels32(texture->pixels());
    own->filterMode = texture->filterMode;
    own->wrapMode = texture->wrapMode;
    own->Apply();
    // The copy must be on the material before wiping starts, since the util paints into this same
    // object.
    if (auto* renderer = meshRenderer.get()) renderer->material().mainTexture = own;
    textureAlphaUtil = std::make_unique<TextureAlphaUtil>(own, brushTexture);
  }
  // With a single scene loaded, wiping is allowed at once, without waiting for `Init`.
  if (engine::SceneManager::Instance().sceneCount() == 1) canClear = true;
}

void CleanAreaObstacle::Update() {
  if (++currentSkipCount < COUNT_SKIP_TO_APPLY_TEXTURE) return;
  currentSkipCount = 0;
  if (textureAlphaUtil) textureAlphaUtil->ApplyTexture();
}

void CleanAreaObstacle::OnDestroy() {
  // Cancelled before the util is disposed, so a wipe waiting for its next frame ends there instead
  // of going on to pay.
  wipeSequences.Cancel();
  if (textureAlphaUtil) textureAlphaUtil->Dispose();
}

void CleanAreaObstacle::Collision(const CollisionWrapper& collisionData, CollisionType) {
  if (!canClear || collisionData.Other() == nullptr) return;
  Wipe(collisionData).Forget();
}

// Takes the record by value because the coroutine outlives the contact callback that passed it by
// reference.
tasks::Task<> CleanAreaObstacle::Wipe(CollisionWrapper record) {
  engine::Ref<CleanAreaObstacle> self(this);
  const tasks::CancellationToken token = wipeSequences.Token();
  try {
    engine::Transform* body = record.Other();
    if (body == nullptr) co_return;
    tasks::Task<> wiped = Execute(body->position(), body);
    co_await wiped;
  } catch (const tasks::OperationCanceledError&) {
    co_return;
  }
  // The area may have been destroyed during the waits, so members are reached through the checked
  // reference from here on.
  CleanAreaObstacle* me = self.get();
  if (me == nullptr || token.IsCancellationRequested()) co_return;
  const float progress = me->textureAlphaUtil ? me->textureAlphaUtil->Progress() : 0.0f;
  // Progress is read after the painting, and nothing suspends between here and the end of the
  // loop, so overlapping wipes see each other's paid steps.
  const int n = RewardsDue(progress, me->scorePercents, me->currentCountRewards);
  engine::Transform* other = record.Other();
  // A body without a score renderer only skips the ball's update; the stream still gets each
  // reward.
  auto* ball = other != nullptr ? other->GetComponent<IScoreRenderer>() : nullptr;
  for (int i = 0; i < n; ++i) {
    const int value = me->Score().Value();
    me->collision.OnNext(CollisionWrapper(value, record));
    if (ball != nullptr) ball->UpdateScore(value, true);
    ++me->currentCountRewards;
  }
}

math::Vector2 CleanAreaObstacle::PixelPoint(const math::Vector3& worldPosition) const {
  const math::Vector3 local = transform().InverseTransformPoint(worldPosition);
  const math::Bounds bounds = meshRenderer.get() != nullptr ? meshRenderer.get()->bounds() : math::Bounds();
  const math::Vector3 size = bounds.size();
  const float sizeX = size.x;
  // The larger of the two extents serves as the height, so a picture lying flat, with its height
  // along z, works like an upright one.
  const float sizeY = std::max(size.y, size.z);
  const int width = textureAlphaUtil && textureAlphaUtil->Texture() ? textureAlphaUtil->Texture()->width() : 0;
  const int height = textureAlphaUtil && textureAlphaUtil->Texture() ? textureAlphaUtil->Texture()->height() : 0;
  const math::Vector3 scale = transform().localScale();
  // A renderer without size maps everything to the picture's corner.
  const float x = sizeX > 0 ? local.x / sizeX * width * scale.x : 0.0f;
  const float y = sizeY > 0 ? local.y / sizeY * height * scale.y : 0.0f;
  return math::Vector2(x, y);
}

tasks::Task<> CleanAreaObstacle::Execute(math::Vector3 worldPosition, engine::Transform* body) {
  engine::Ref<CleanAreaObstacle> self(this);
  const tasks::CancellationToken token = wipeSequences.Token();
  const math::Vector2 point = PixelPoint(worldPosition);
  auto found = lastPoses.find(body);
  // A body's first contact has no earlier point, so its own point stands in and nothing is
  // interpolated.
  if (found == lastPoses.end()) found = lastPoses.emplace(body, point).first;
  const math::Vector2 last = found->second;
  tasks::Task<> frame = tasks::NextFrame(token);
  co_await frame;
  for (int i = 0; i < 3; ++i) {
    CleanAreaObstacle* me = self.get();
    if (me == nullptr || !me->textureAlphaUtil) co_return;
    // The fractions are 1, 1 and 1/2. Moving from x 0 to x 40 tries 40, then 40 again, which
    // `CanPaint` refuses once that corner is painted, then 20.
    const float fraction = i == 0 ? 1.0f : std::min(1.0f, 1.0f / static_cast<float>(i));
    const math::Vector2 at = last + (point - last) * fraction;
    math::Vector2Int start;
    math::Vector2Int end;
    if (me->textureAlphaUtil->CanPaint(at, start, end)) {
      me->textureAlphaUtil->Paint(start, end);
      tasks::Task<> next = tasks::NextFrame(token);
      co_await next;
    }
  }
  // Stored last, so the next contact of this body interpolates from here.
  if (CleanAreaObstacle* me = self.get()) me->lastPoses[body] = point;
}

}  // namespace game::obstacles
