#include "platform/tween/sequence_core.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform::tween::detail {

std::string SequenceCore::RefuseChild(const TweenCore& child) const {
  if (&child == this) return "a sequence cannot hold itself";
  if (child.killed) return "the tween was killed";
  if (child.parent != nullptr) return "the tween is already inside a sequence";
  if (child.started || child.delayElapsed > 0) return "the tween has already started";
  if (child.Endless()) return "an endless tween has no end to place after it";
  return {};
}

std::string SequenceCore::RefuseChanges() const {
  if (killed) return "the sequence was killed";
  if (parent != nullptr) return "the sequence is inside another sequence";
  if (started || delayElapsed > 0) return "the sequence has already started";
  return {};
}

void SequenceCore::Place(Item item) {
  // After every item that starts at the same time or earlier: equal times keep their order.
  auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                              [](double at, const Item& i) { return at < i.at; });
  items_.insert(pos, std::move(item));
}

void SequenceCore::Insert(double at, TweenCore& child) {
  at = std::max(0.0, at);
  const double placed = at + child.delay;
  child.delay = 0;
  child.parent = this;
  // The root now answers for the child's objects: its death check covers them.
  if (child.target.generation != 0) watched.push_back(child.target);
  if (child.link.generation != 0) watched.push_back(child.link);
  watched.insert(watched.end(), child.watched.begin(), child.watched.end());
  child.watched.clear();
  child.link = {};
  Place({placed, &child, {}});
  length_ = std::max(length_, placed + child.FullDuration());
  lastAt_ = at;
}

void SequenceCore::Prepend(TweenCore& child) {
  const double shift = child.delay + child.FullDuration();
  Shift(shift);
  Insert(0, child);
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
  at = std::max(0.0, at);
  Place({at, nullptr, std::move(callback)});
  length_ = std::max(length_, at);
  lastAt_ = at;
}

void SequenceCore::AppendInterval(double seconds) {
  lastAt_ = length_;
  length_ += seconds;
}

void SequenceCore::PrependInterval(double seconds) { Shift(seconds); }

void SequenceCore::Shift(double seconds) {
  for (Item& item : items_) item.at += seconds;
  length_ += seconds;
  lastAt_ += seconds;
}

void SequenceCore::Move(std::int64_t loop, double from, double to, bool fresh) {
  const bool back = Backward(loop);
  const double a = back ? length_ - from : from;
  const double b = back ? length_ - to : to;
  const std::int64_t offset = OffsetFor(loop);
  if (b >= a) {
    // Forward: items in timeline order. A tween is moved when the playhead reaches into it or
    // passes over it, so one skipped within a long step still lands on its end.
    for (Item& item : items_) {
      if (item.at > b) break;
      if (item.tween == nullptr) {
        if (item.at > a || (fresh && item.at == a)) Raise(item.callback, "sequence");
      } else {
        TweenCore& child = *item.tween;
        const double full = child.FullDuration();
        if (item.at + full < a) continue;  // ended before this move: already at its end
        child.loopOffset = offset;
        child.Goto(std::clamp(b - item.at, 0.0, full));
      }
      if (Halted()) return;
    }
  } else {
    // Backward (a yoyo's way back): the same in reverse order, so the earliest tween of a
    // property writes last and its start is what remains.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      Item& item = *it;
      if (item.tween == nullptr) {
        if (item.at < a && item.at >= b) Raise(item.callback, "sequence");
      } else {
        TweenCore& child = *item.tween;
        const double full = child.FullDuration();
        if (item.at > a || item.at + full < b) continue;
        child.loopOffset = offset;
        child.Goto(std::clamp(b - item.at, 0.0, full));
      }
      if (Halted()) return;
    }
  }
}

void SequenceCore::Wrap(std::int64_t loop, bool forward) {
  if (loopType == LoopType::Yoyo) return;  // a yoyo turns where it stands
  const std::int64_t offset = OffsetFor(loop);
  if (forward) {
    // Back to the start for the next loop: rewind latest first so the earliest start wins.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->tween != nullptr) it->tween->SnapTo(false, offset);
      if (Halted()) return;
    }
  } else {
    for (Item& item : items_) {
      if (item.tween != nullptr) item.tween->SnapTo(true, offset);
      if (Halted()) return;
    }
  }
}

void SequenceCore::SnapTo(bool end, std::int64_t offset) {
  loopOffset = offset;
  if (end) {
    if (!started) started = true;
    const std::int64_t last = Endless() ? 0 : loops - 1;
    const bool back = Backward(last);
    const std::int64_t childOffset = OffsetFor(last);
    // A yoyo's last loop played backwards ends at the timeline's start.
    if (back) {
      for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween != nullptr) it->tween->SnapTo(false, childOffset);
    } else {
      for (Item& item : items_)
        if (item.tween != nullptr) item.tween->SnapTo(true, childOffset);
    }
    total = FullDuration();
    loopsEnded = loops;
    completed = true;
  } else {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (it->tween != nullptr) it->tween->SnapTo(false, OffsetFor(0));
    total = 0;
    loopsEnded = 0;
    completed = false;
  }
}

}  // namespace platform::tween::detail
