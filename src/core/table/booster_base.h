#pragma once
/// `BaseBooster`: the base of the boosters, data assets the player spends during a level. The
/// core scene initialises each with its content record when play starts, applies it when the
/// player uses it and cancels it once its duration has run out.

#include <memory>
#include <optional>
#include <string>

#include "meta/content_records.h"
#include "platform/engine/field_traits.h"
#include "platform/engine/resources.h"
#include "platform/render/texture.h"
#include "platform/rx/observable.h"
#include "platform/rx/reactive_property.h"
#include "platform/rx/subject.h"

namespace game::level {

/// A temporary power of the player. The asset lives as long as the process; every level calls
/// `Init` again.
class BaseBooster : public platform::engine::DataAsset {
  TR_TYPE(BaseBooster, platform::engine::DataAsset)

 public:
  ~BaseBooster() override = default;

  /// Keeps the record; the tutorial may start unless the booster is started by an action.
  virtual void Init(const meta::Booster& booster);
  /// Performs the booster; returns how long the booster buttons stay busy when the booster has
  /// no duration of its own.
  virtual float Apply() = 0;
  /// Ends the booster: publishes `Complete`.
  virtual void Cancel();

  /// The identifier, equal to the `Id` of the content record.
  const std::string& Id() const { return id; }
  const std::shared_ptr<platform::render::Sprite>& Icon() const { return icon; }
  /// The button plays its whole-screen animation before applying.
  bool IsGlobal() const { return isGlobal; }
  /// Asks the button to start (true) or stop (false) its hint animation.
  platform::rx::Observable<bool> CanAnimate() const { return canAnimate.AsObservable(); }
  /// The booster has ended.
  platform::rx::Observable<platform::rx::Unit> Complete() const { return complete.AsObservable(); }
  /// The booster's tutorial may start.
  platform::rx::ReadOnlyReactiveProperty<bool> CanStartTutorial() const { return canStartTutorial.ToReadOnly(); }
  /// Uses allowed per level; -1 for unlimited.
  int UseCount() const { return useCount; }
  void SetUseCount(int value) { useCount = value; }
  /// The content record given to the last `Init` (none before it).
  const std::optional<meta::Booster>& Booster() const { return booster_; }
  void SetBooster(std::optional<meta::Booster> value) { booster_ = std::move(value); }

  // ---- set on the asset ----
  std::string id;
  std::shared_ptr<platform::render::Sprite> icon;
  bool isGlobal = false;
  int useCount = -1;

  static void Fields(platform::engine::FieldList<BaseBooster>& f) {
    f("id", &BaseBooster::id);
    f("icon", &BaseBooster::icon);
    f("isGlobal", &BaseBooster::isGlobal);
    f("UseCount", &BaseBooster::useCount);
  }

 protected:
  platform::rx::Subject<bool> canAnimate;
  platform::rx::ReactiveProperty<bool> canStartTutorial{false};
  platform::rx::Subject<platform::rx::Unit> complete;

 private:
  std::optional<meta::Booster> booster_;
};

}  // namespace game::level
