#pragma once
/// CPU particle systems: emission over time and in bursts from a simple shape, start values,
/// colour and size over the particle's life, gravity, child systems that play and stop with
/// their parent, and a stopped event once nothing is left alive.

#include <optional>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/math.h"
#include "platform/render/gradient.h"
#include "platform/render/renderer.h"
#include "platform/rx/subject.h"

namespace platform::render {

/// A value that is either fixed or drawn uniformly between two bounds for each particle.
/// Authored as a number or as [min, max].
struct MinMaxFloat {
  float min = 0;
  float max = 0;
  constexpr MinMaxFloat() = default;
  // Implicit on purpose: a plain number is the constant case, as scenes write it.
  constexpr MinMaxFloat(float value) : min(value), max(value) {}
  constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
  float Sample(math::RandomSource& random) const;
};

/// Where new particles start and which way they go.
enum class ParticleShape {
  Point = 0,   ///< at the emitter, in random directions
  Sphere = 1,  ///< inside a sphere of `shapeRadius`, outwards
  Cone = 2,    ///< from a disc of `shapeRadius`, along +Z opened by `shapeAngle`
  Box = 3,     ///< inside a box of `shapeBox`, along +Z
};

/// Whether particles move with the emitter.
enum class ParticleSimulationSpace { Local = 0, World = 1 };

/// What the system does once it has stopped and its particles are gone.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

/// How Stop treats the live particles.
enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

/// A burst: `count` particles at `time` seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  static void Fields(engine::FieldList<ParticleBurst>& f) {
    f("time", &ParticleBurst::time);
    f("count", &ParticleBurst::count);
  }
};

/// One live particle (positions in the simulation space).
struct Particle {
  math::Vector3 position;
  math::Vector3 velocity;
  math::Color startColor;
  float startSize = 1;
  float rotation = 0;   ///< degrees around the view axis
  float lifetime = 1;   ///< seconds it lives
  float age = 0;        ///< seconds it has lived
};

/// A particle emitter that is also its own renderer (camera-facing quads with its material).
class ParticleSystem : public Renderer {
  TR_COMPONENT(ParticleSystem, Renderer)
 public:
  // Main settings.
  float duration = 5;        ///< seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;   ///< plays whenever the object becomes active
  MinMaxFloat startDelay{0};
  MinMaxFloat startLifetime{5};
  MinMaxFloat startSpeed{5};
  MinMaxFloat startSize{1};
  MinMaxFloat startRotation{0};
  math::Color startColor = math::Color::white();
  float gravityModifier = 0;  ///< times the world's gravity (0, -9.81, 0)
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;
  ParticleStopAction stopAction = ParticleStopAction::None;
  // Emission.
  float rateOverTime = 10;   ///< particles per second while emitting
  std::vector<ParticleBurst> bursts;
  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1;
  float shapeAngle = 25;     ///< cone half-angle, degrees
  math::Vector3 shapeBox{1, 1, 1};
  // Over lifetime.
  bool colorOverLifetimeEnabled = false;
  Gradient colorOverLifetime;  ///< multiplies the start colour
  bool sizeOverLifetimeEnabled = false;
  math::AnimationCurve sizeOverLifetime;  ///< multiplies the start size; time 0..1 of the life
  std::uint32_t randomSeed = 0;           ///< 0: seeded from the process-wide random source

  /// Starts (or resumes) emitting; with children, every particle system below does the same.
  void Play(bool withChildren = true);
  /// Stops emitting; live particles finish their lives unless `behavior` clears them.
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  /// Removes every live particle (emission goes on if playing).
  void Clear(bool withChildren = true);
  /// Freezes the simulation; Play resumes.
  void Pause(bool withChildren = true);
  /// Emits `count` particles now, whether playing or not.
  void Emit(int count);
  /// Advances the simulation by `seconds` at once (in steps of at most 1/30 s).
  void Simulate(float seconds, bool withChildren = true);

  /// True from Play until the system stopped and all its particles (and its children's) are gone.
  bool isPlaying() const { return state_ == State::Playing || state_ == State::Stopping; }
  bool isEmitting() const { return state_ == State::Playing; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return state_ == State::Stopped; }
  /// Live particles of this system (children not counted).
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return cycleTime_; }

  /// Raised once each time the system has stopped: emission over and no particle left in it
  /// or in its child systems. Also as a stream.
  core::Event<ParticleSystem&>& onStopped() { return onStopped_; }
  rx::Observable<rx::Unit> OnParticleSystemStopped() const { return stopped_.AsObservable(); }

  math::Bounds bounds() const override;
  bool HasContent() const override { return !particles_.empty(); }
  void Submit(FrameBuilder& frame, const Camera& camera) const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Fields(engine::FieldList<ParticleSystem>& f);

 private:
  enum class State { Stopped, Playing, Stopping };
  void Step(float dt);
  void EmitOne();
  void CheckStopped();
  bool ChildrenFinished() const;
  std::vector<ParticleSystem*> Children() const;  // child systems, not including this one
  math::RandomSource& Random();

  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  bool paused_ = false;
  float cycleTime_ = 0;
  float delayLeft_ = 0;
  float emitAccumulator_ = 0;
  std::size_t nextBurst_ = 0;
  bool stopPending_ = false;  // stopped emitting, waiting for particles (own and children's) to die
  std::optional<math::RandomSource> random_;
  core::Event<ParticleSystem&> onStopped_;
  rx::Subject<rx::Unit> stopped_;
};

}  // namespace platform::render

namespace platform::engine {
/// MinMaxFloat fields: a number (constant) or [min, max].
template <>
struct FieldTraits<render::MinMaxFloat> {
  static void Read(const Json& j, render::MinMaxFloat& v, ReadContext& ctx);
  static Json Write(const render::MinMaxFloat& v, WriteContext& ctx);
};
}  // namespace platform::engine
