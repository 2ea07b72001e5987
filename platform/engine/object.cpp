/*
 * Backs object handles with one static table of slots. Constructing an Object takes a slot, and
 * MarkDead or the destructor gives it back, whichever comes first. Lookups compare generations, so
 * a released handle resolves to null even while the object's memory still exists.
 */
#include "platform/engine/object.h"

#include <vector>

namespace platform::engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// Main-thread only, like every engine call. Slots are reused with a new generation,
// so a stale handle can never name a newer object.
struct HandleTable {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
  std::vector<std::uint32_t> free;

  ObjectHandle Acquire(Object* object) {
    std::uint32_t index;
    if (!free.empty()) {
      index = free.back();
      free.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
  }

  // The generation check makes a second release do nothing. That matters because the destructor
  // releases again after an earlier MarkDead, when the slot may already belong to another object.
  void Release(ObjectHandle handle) {
    if (handle.index == 0 || handle.index >= slots.size()) return;
    Slot& slot = slots[handle.index];
    if (slot.generation != handle.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    // After 4294967295 the counter wraps to 0, which marks a handle that was never set, so it
    // moves on to 1.
    if (slot.generation == 0) slot.generation = 1;
    free.push_back(handle.index);
  }

  Object* Find(ObjectHandle handle) const {
    if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
    const Slot& slot = slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() : handle_(Table().Acquire(this)) {}

Object::~Object() { MarkDead(); }

bool Object::IsAlive() const { return Table().Find(handle_) == this; }

bool Object::IsAlive(ObjectHandle handle) { return Table().Find(handle) != nullptr; }

Object* Object::Resolve(ObjectHandle handle) { return Table().Find(handle); }

void Object::MarkDead() { Table().Release(handle_); }

}  // namespace platform::engine
