#pragma once
/// Energy on the table: the charge records, the switch's state record and the interfaces of
/// energy, rechargeable objects and mechanisms.

#include <memory>
#include <utility>
#include <vector>

#include "platform/math/vector.h"
#include "platform/rx/observable.h"

namespace game::obstacles {

/// The fill ratio of a rechargeable: `current / target` kept within 0..1. A target of 0 or less
/// means charged from the start and reads as full (1); a NaN reads as empty (0).
float ChargeProgress(float current, float target);

/// One charge step: the charging object's fill ratio (kept within 0..1) and, when the step went
/// down a cable to a child, the cable's world path (else empty).
class Charge {
 public:
  explicit Charge(float progress) : Charge({}, progress) {}
  Charge(std::vector<platform::math::Vector3> cablePoints, float progress);

  const std::vector<platform::math::Vector3>& CablePoints() const { return cablePoints_; }
  float Progress() const { return progress_; }

 private:
  std::vector<platform::math::Vector3> cablePoints_;
  float progress_ = 0;
};

/// The object has reached its target energy.
struct Charged {};

/// The state a switch asks its mechanisms to take.
class ActivateData {
 public:
  explicit ActivateData(bool isEnable) : isEnable_(isEnable) {}
  bool IsEnable() const { return isEnable_; }

 private:
  bool isEnable_ = false;
};

/// An amount of energy offered to a rechargeable.
class IEnergy {
 public:
  virtual ~IEnergy() = default;
  virtual float Energy() const = 0;
};

/// An object that takes energy up to a target and reports its charge steps.
class IRechargeable : public virtual platform::rx::IObservable<obstacles::Charge>,
                      public virtual platform::rx::IObservable<Charged> {
 public:
  virtual float TargetEnergy() const = 0;
  virtual float CurrentEnergy() const = 0;
  virtual bool IsCanCharge() const = 0;
  virtual bool IsCharged() const = 0;
  virtual void Charge(const IEnergy& energy) = 0;
};

/// A table part that a switch drives.
class IMechanism {
 public:
  virtual ~IMechanism() = default;
  /// Used once: a group drops it after its first activation.
  virtual bool IsOnce() const = 0;
  virtual void Activate(const ActivateData& data) = 0;
};

/// A switch: a mechanism that also reports the state it asks the others to take.
class IActivateMechanism : public IMechanism, public virtual platform::rx::IObservable<ActivateData> {};

}  // namespace game::obstacles
