/*
 * Keeps the booster's content record and turns both calls into signals for subscribers.
 */
#include "core/table/booster_base.h"

namespace game::level {

void BaseBooster::Init(const meta::Booster& booster) {
  booster_ = booster;
  canStartTutorial.SetValue(!booster.IsInitByAction());
}

void BaseBooster::Cancel() { complete.OnNext(platform::rx::Unit{}); }

}  // namespace game::level
