#include "platform/tween/manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/tween/sequence_core.h"

namespace platform::tween {
namespace {

// Process-wide, so handles never match a tween of another engine that reuses the slot.
std::uint64_t gNextSerial = 1;

template <class F>
void ForEachDescendant(detail::TweenCore& core, F&& visit) {
  auto* sequence = dynamic_cast<detail::SequenceCore*>(&core);
  if (sequence == nullptr) return;
  for (const auto& item : sequence->items()) {
    if (item.tween == nullptr) continue;
    visit(*item.tween);
    ForEachDescendant(*item.tween, visit);
  }
}

}  // namespace

TweenManager::TweenManager(engine::Engine& engine) : engine_(engine) {
  frameHook_ = engine.AddHook(engine::FrameStage::Update, [this] { AdvanceFrameLanes(); });
  physicsHook_ = engine.AddHook(engine::FrameStage::FixedLate, [this] { AdvancePhysicsLane(); });
}

TweenManager::~TweenManager() {
  engine_.RemoveHook(frameHook_);
  engine_.RemoveHook(physicsHook_);
  // No callbacks at shutdown: the scenes are gone. Awaits of unfinished tweens are abandoned,
  // which the task library turns into destroying the waiting coroutines.
  roots_.clear();
  std::vector<Slot> dropped;
  dropped.swap(slots_);
}

TweenManager& TweenManager::Current() { return engine::Engine::Current().GetService<TweenManager>(); }

TweenManager* TweenManager::TryCurrent() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine != nullptr ? engine->TryGetService<TweenManager>() : nullptr;
}

TweenRef TweenManager::Add(std::unique_ptr<detail::TweenCore> core) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  const std::uint64_t serial = gNextSerial++;
  core->serial = serial;
  core->slot = index;
  if (core->target.generation != 0) core->watched.push_back(core->target);
  roots_.push_back(core.get());
  slots_[index] = Slot{std::move(core), serial};
  return {index, serial};
}

detail::TweenCore* TweenManager::Resolve(TweenRef ref) const {
  if (ref.serial == 0 || ref.slot >= slots_.size()) return nullptr;
  const Slot& slot = slots_[ref.slot];
  if (slot.serial != ref.serial || !slot.core || slot.core->killed) return nullptr;
  return slot.core.get();
}

// ---- Advancing --------------------------------------------------------------------------------

void TweenManager::AdvanceFrameLanes() {
  if (advancing_ > 0) return;  // a frame run from inside a tween callback: not reentrant
  ++advancing_;
  const engine::TimeState& time = engine_.time();
  // Only the roots present now: tweens made by callbacks in this pass wait for the next one.
  const std::size_t count = roots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore* root = roots_[i];
    if (root->killed || root->parent != nullptr) continue;
    // Every lane is checked here, so a physics tween dies with its object even while paused time
    // runs no fixed steps.
    if (LostItsObjects(*root)) {
      Kill(*root, false);
      continue;
    }
    if (root->lane == UpdateLane::Scaled) {
      Advance(*root, time.deltaTime);
    } else if (root->lane == UpdateLane::Unscaled) {
      Advance(*root, time.unscaledDeltaTime);
    }
  }
  --advancing_;
  Compact();
}

void TweenManager::AdvancePhysicsLane() {
  if (advancing_ > 0) return;
  ++advancing_;
  const double step = engine_.time().fixedDeltaTime;
  const std::size_t count = roots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore* root = roots_[i];
    if (root->killed || root->parent != nullptr || root->lane != UpdateLane::Physics) continue;
    if (LostItsObjects(*root)) {
      Kill(*root, false);
      continue;
    }
    Advance(*root, step);
  }
  --advancing_;
  Compact();
}

void TweenManager::Advance(detail::TweenCore& root, double seconds) {
  if (!root.playing || !(seconds > 0)) return;  // a clock that stands still moves nothing
  root.busy = true;
  double left = seconds;
  if (root.delayElapsed < root.delay) {
    const double wait = root.delay - root.delayElapsed;
    if (left < wait) {
      root.delayElapsed += left;
      root.busy = false;
      return;
    }
    root.delayElapsed = root.delay;
    left -= wait;
  }
  root.Goto(root.total + left);
  root.busy = false;
  if (root.killed) return;
  if (root.completeAfterStep) {
    root.completeAfterStep = false;
    Kill(root, !root.lost);
  } else if (root.lost || root.completed) {
    Kill(root, false);
  }
}

bool TweenManager::LostItsObjects(const detail::TweenCore& root) const {
  if (root.link.generation != 0 && !engine::Object::IsAlive(root.link)) return true;
  for (const engine::ObjectHandle& handle : root.watched)
    if (!engine::Object::IsAlive(handle)) return true;
  return false;
}

// ---- Killing ----------------------------------------------------------------------------------

void TweenManager::Kill(detail::TweenCore& core, bool complete) {
  if (core.killed) return;
  if (core.parent != nullptr) {
    core::Log::Warning("A tween inside a sequence cannot be killed on its own; kill the sequence.");
    return;
  }
  if (complete) {
    if (core.busy) {
      // Asked from its own callback: the step in progress stops, then the tween completes.
      core.completeAfterStep = true;
      return;
    }
    Complete(core);
    if (core.killed) return;
  }
  // A tween killed from its own callback stops its step at the next check (Halted).
  Retire(core);
}

void TweenManager::Complete(detail::TweenCore& root) {
  root.busy = true;
  root.delayElapsed = root.delay;
  if (root.Endless()) {
    // An endless tween completes at the end of the loop it is in.
    const double cycle = root.CycleDuration();
    const double done = cycle > 0 ? std::floor(root.total / cycle) + 1 : 1;
    root.loops = static_cast<int>(std::min(done, static_cast<double>(std::numeric_limits<int>::max())));
  }
  do {
    root.completeAfterStep = false;
    root.Goto(root.FullDuration());
  } while (root.completeAfterStep && !root.killed && !root.lost);
  root.busy = false;
}

void TweenManager::Retire(detail::TweenCore& root) {
  root.killed = true;
  ForEachDescendant(root, [](detail::TweenCore& child) { child.killed = true; });
  changed_ = true;
  root.Raise(root.callbacks.onKill, "OnKill");
  // Awaits end last: their continuations may run inline and see the tween already gone.
  root.ResolveDone();
  ForEachDescendant(root, [](detail::TweenCore& child) { child.ResolveDone(); });
}

template <class Match>
int TweenManager::KillMatching(Match&& match, bool complete) {
  std::vector<TweenRef> found;
  for (detail::TweenCore* root : roots_)
    if (!root->killed && root->parent == nullptr && match(*root)) found.push_back({root->slot, root->serial});
  // Resolve again: killing one may run callbacks that kill the next.
  for (const TweenRef& ref : found)
    if (detail::TweenCore* core = Resolve(ref)) Kill(*core, complete);
  return static_cast<int>(found.size());
}

int TweenManager::KillById(const TweenId& id, bool complete) {
  if (!id.assigned()) return 0;
  return KillMatching([&](const detail::TweenCore& t) { return t.id == id; }, complete);
}

int TweenManager::KillByTarget(engine::ObjectHandle target, bool complete) {
  if (target.generation == 0) return 0;
  return KillMatching([&](const detail::TweenCore& t) { return t.target == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillMatching([](const detail::TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweening(engine::ObjectHandle target) const {
  if (target.generation == 0) return false;
  return std::any_of(roots_.begin(), roots_.end(), [&](const detail::TweenCore* t) {
    return !t->killed && t->parent == nullptr && t->target == target;
  });
}

bool TweenManager::IsTweening(const TweenId& id) const {
  if (!id.assigned()) return false;
  return std::any_of(roots_.begin(), roots_.end(), [&](const detail::TweenCore* t) {
    return !t->killed && t->parent == nullptr && t->id == id;
  });
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(roots_.begin(), roots_.end(), [](const detail::TweenCore* t) {
    return !t->killed && t->parent == nullptr;
  }));
}

// ---- Freeing ----------------------------------------------------------------------------------

void TweenManager::NoteNested() { changed_ = true; }

void TweenManager::Compact() {
  if (advancing_ > 0 || !changed_) return;
  changed_ = false;
  std::vector<detail::TweenCore*> dead;
  const auto keep = std::remove_if(roots_.begin(), roots_.end(), [&](detail::TweenCore* t) {
    if (t->parent != nullptr) return true;  // went into a sequence: the sequence moves it now
    if (!t->killed) return false;
    dead.push_back(t);
    return true;
  });
  roots_.erase(keep, roots_.end());
  for (detail::TweenCore* core : dead) Free(*core);
}

void TweenManager::Free(detail::TweenCore& core) {
  // Release the slots first and destroy afterwards: a callback's captured state may reach back
  // into the tween library while it is destroyed.
  std::vector<std::unique_ptr<detail::TweenCore>> owned;
  auto release = [&](detail::TweenCore& c) {
    Slot& slot = slots_[c.slot];
    owned.push_back(std::move(slot.core));
    slot.serial = 0;
    freeSlots_.push_back(c.slot);
  };
  ForEachDescendant(core, release);
  release(core);
}

}  // namespace platform::tween
