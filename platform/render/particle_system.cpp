/*
 * Simulates particles on the CPU and turns the live ones into camera-facing quads. Each frame
 * Update feeds the frame time to Step, which ages and moves the particles, drops the expired ones,
 * and then works through delay, continuous emission and bursts; new particles come from EmitOne.
 * Play, Stop, Pause and Clear only change state, and CheckStopped later raises the stopped event
 * once this system and its children are done. Submit and bounds read the particle list without
 * changing it. The end of the file converts MinMaxFloat to and from JSON.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/frame.h"

namespace platform::render {

using math::Vector2;
using math::Vector3;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMaxStep = 1.0f / 30.0f;

/// A soft round dot, what particles look like without a texture of their own.
const std::shared_ptr<Texture>& SoftDot() {
  // Built on first use and shared by every system that falls back to it.
  static const std::shared_ptr<Texture> dot = [] {
    constexpr int n = 32;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres are mapped to -1..1, so with n = 32 column 0 lies at 0.5 / 32 * 2 - 1 =
        // -0.96875 and the dot stays symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float a = math::Mathf::Clamp01(1 - d);
        // A smoothstep falloff: half way out d = 0.5 gives a = 0.5 and alpha 0.25 * 2 = 0.5, while
        // the corners, where d exceeds 1, are clamped to alpha 0.
        t->SetPixel(x, y, math::Color(1, 1, 1, a * a * (3 - 2 * a)));
      }
    return t;
  }();
  return dot;
}

// One material instance serves all systems without their own, so changing it would change them
// all.
const std::shared_ptr<Material>& ParticleMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto material = std::make_shared<Material>(math::Color::white(), ShaderKind::Unlit);
    material->renderQueue = kTransparentQueue;
    material->mainTexture = SoftDot();
    return material;
  }();
  return m;
}

}  // namespace

// A constant takes no number from the generator, so switching a setting between constant and range
// shifts the random sequence for everything drawn after it.
float MinMaxFloat::Sample(math::RandomSource& random) const { return min == max ? min : random.Range(min, max); }

// Registers the authored settings only; running state such as the particles, the cycle time and
// the pause flag is left out. A new setting needs its own line here to be included.
void ParticleSystem::Fields(engine::FieldList<ParticleSystem>& f) {
  f("duration", &ParticleSystem::duration);
  f("looping", &ParticleSystem::looping);
  f("playOnAwake", &ParticleSystem::playOnAwake);
  f("startDelay", &ParticleSystem::startDelay);
  f("startLifetime", &ParticleSystem::startLifetime);
  f("startSpeed", &ParticleSystem::startSpeed);
  f("startSize", &ParticleSystem::startSize);
  f("startRotation", &ParticleSystem::startRotation);
  f("startColor", &ParticleSystem::startColor);
  f("gravityModifier", &ParticleSystem::gravityModifier);
  f("simulationSpace", &ParticleSystem::simulationSpace);
  f("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  f("maxParticles", &ParticleSystem::maxParticles);
  f("stopAction", &ParticleSystem::stopAction);
  f("rateOverTime", &ParticleSystem::rateOverTime);
  f("bursts", &ParticleSystem::bursts);
  f("shape", &ParticleSystem::shape);
  f("shapeRadius", &ParticleSystem::shapeRadius);
  f("shapeAngle", &ParticleSystem::shapeAngle);
  f("shapeBox", &ParticleSystem::shapeBox);
  f("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled);
  f("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  f("sizeOverLifetimeEnabled", &ParticleSystem::sizeOverLifetimeEnabled);
  f("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  f("randomSeed", &ParticleSystem::randomSeed);
}

math::RandomSource& ParticleSystem::Random() {
  // The generator is created once, so randomSeed has to be set before the first call, which Awake
  // makes at the latest; later changes have no effect. A non-zero seed leaves the process-wide
  // source untouched.
  if (!random_) random_.emplace(randomSeed != 0 ? randomSeed : math::Random::Next32());
  return *random_;
}

std::vector<ParticleSystem*> ParticleSystem::Children() const {
  std::vector<ParticleSystem*> out = GetComponentsInChildren<ParticleSystem>();
  // This system must not be in its own list, or Simulate with children would advance it twice.
  out.erase(std::remove(out.begin(), out.end(), this), out.end());
  return out;
}

void ParticleSystem::Awake() { Random(); }

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Children are not started from here, because each one has its own OnEnable and its own
  // playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  // A deactivated system starts afresh when it comes back (pooled effects rely on this).
  particles_.clear();
  // Going straight to Stopped bypasses CheckStopped, so deactivation raises no stopped event and
  // runs no stop action.
  state_ = State::Stopped;
  paused_ = false;
}

void ParticleSystem::Play(bool withChildren) {
  paused_ = false;
  // A system that is already playing is only unpaused and keeps its cycle. One that is Stopping
  // starts a new cycle, and its live particles stay.
  if (state_ != State::Playing) {
    state_ = State::Playing;
    cycleTime_ = 0;
    nextBurst_ = 0;
    emitAccumulator_ = 0;
    delayLeft_ = startDelay.Sample(Random());
    // Step walks the bursts with a single index and needs them in time order. The public list
    // itself is reordered; bursts with equal times keep their authored order.
    std::stable_sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  }
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Play(false);
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  // Only a playing system enters Stopping, so stopping one that is already Stopped raises no
  // second event. Even when the particles are cleared here, the event waits for the next
  // CheckStopped.
  if (state_ == State::Playing) state_ = State::Stopping;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Stop(false, behavior);
}

void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Clear(false);
}

void ParticleSystem::Pause(bool withChildren) {
  // The state stays as it is, so a paused system still counts as playing. Only Update honours the
  // flag; Simulate advances a paused system too.
  paused_ = true;
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Pause(false);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds, bool withChildren) {
  for (float left = seconds; left > 0; left -= kMaxStep) Step(std::min(left, kMaxStep));
  if (withChildren)
    for (ParticleSystem* c : Children()) c->Simulate(seconds, false);
  // Checked after the children have advanced, since their emission and live particles can hold
  // back this system's stopped event.
  CheckStopped();
}

void ParticleSystem::EmitOne() {
  // At the limit the request is dropped, not queued: Step has already taken it off its
  // accumulator.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  math::RandomSource& rng = Random();
  Vector3 pos, dir;
  switch (shape) {
    case ParticleShape::Point:
      dir = rng.onUnitSphere();
      break;
    case ParticleShape::Sphere:
      pos = rng.insideUnitSphere() * shapeRadius;
      // Too close to the centre there is no usable outward direction, so a random one is drawn
      // instead.
      dir = pos.sqrMagnitude() > 1e-10f ? pos.normalized() : rng.onUnitSphere();
      break;
    case ParticleShape::Cone: {
      const Vector2 c = rng.insideUnitCircle();
      pos = Vector3(c.x * shapeRadius, c.y * shapeRadius, 0);
      // The same disc point sets both position and tilt: the centre goes straight along +Z, and a
      // point on the rim leans out by the full shapeAngle. The clamp to 89 degrees keeps the
      // tangent finite.
      const float spread = std::tan(math::Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * math::Mathf::Deg2Rad);
      dir = Vector3(c.x * spread, c.y * spread, 1).normalized();
      break;
    }
    case ParticleShape::Box:
      pos = Vector3(rng.Range(-0.5f, 0.5f) * shapeBox.x, rng.Range(-0.5f, 0.5f) * shapeBox.y,
                    rng.Range(-0.5f, 0.5f) * shapeBox.z);
      dir = Vector3::forward();
      break;
  }
  Particle p;
  const float speed = startSpeed.Sample(rng);
  // World particles are converted once, at birth, and no longer follow the emitter. Local ones are
  // converted whenever they are drawn or measured.
  if (simulationSpace == ParticleSimulationSpace::World) {
    p.position = transform().TransformPoint(pos);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.startColor = startColor;
  p.startSize = startSize.Sample(rng);
  p.rotation = startRotation.Sample(rng);
  // The minimum keeps the age / lifetime division in Submit away from zero.
  p.lifetime = std::max(1e-4f, startLifetime.Sample(rng));
  particles_.push_back(p);
}

// Existing particles move before new ones are emitted, so a newborn ends the step at age 0 in its
// start position.
void ParticleSystem::Step(float dt) {
  if (dt <= 0) return;
  // Gravity pulls along world -Y; a local-space system sees it through its own rotation.
  Vector3 gravity(0, -kGravity * gravityModifier, 0);
  if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0)
    gravity = transform().InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());

  // Particles of a stopping system have moved by now; only emission ends here.
  if (state_ != State::Playing) return;
  if (delayLeft_ > 0) {
    // The delay consumes just its share of the step: with 0.01 s left and a step of 0.03 s, 0.02 s
    // still goes to emission.
    const float used = std::min(delayLeft_, dt);
    delayLeft_ -= used;
    dt -= used;
    if (dt <= 0) return;
  }
  const float end = cycleTime_ + dt;
  // Without looping, emission is cut at the end of the cycle: with duration 5 and cycle time 4.99,
  // a step of 0.03 s emits for only 0.01 s.
  const float emitTime = looping ? dt : std::max(0.0f, std::min(end, duration) - cycleTime_);
  emitAccumulator_ += rateOverTime * emitTime;
  const int continuous = static_cast<int>(emitAccumulator_);
  // The fraction is carried over. At 10 per second and 1/60 s steps each step adds about 0.17, so
  // a particle appears roughly every sixth step instead of never.
  emitAccumulator_ -= static_cast<float>(continuous);
  Emit(continuous);
  float t = end;
  while (true) {
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(t, duration)) Emit(bursts[nextBurst_++].count);
    // With a duration of zero or less, subtracting it would never bring t below the duration, so
    // the loop must end here.
    if (t < duration || duration <= 0) break;
    if (!looping) {
      state_ = State::Stopping;  // the cycle is over; the stopped event waits for the particles
      t = duration;
      break;
    }
    // A step across the cycle end first fires the old cycle's remaining bursts, then those of the
    // next: with duration 5 and t = 5.02, the second pass starts at 0.02 and fires a burst at time
    // 0. A long step may wrap several times.
    t -= duration;
    nextBurst_ = 0;
  }
  cycleTime_ = t;
}

bool ParticleSystem::ChildrenFinished() const {
  for (const ParticleSystem* c : Children())
    if (c->isEmitting() || c->particleCount() > 0) return false;
  return true;
}

void ParticleSystem::CheckStopped() {
  if (state_ != State::Stopping || !particles_.empty() || !ChildrenFinished()) return;
  // Set before the handlers run, so a handler that calls Play is not overwritten and the event is
  // raised once per stop.
  state_ = State::Stopped;
  onStopped_.Invoke(*this);
  stopped_.OnNext(rx::Unit{});
  // A handler may have destroyed or deactivated the object already.
  if (!IsAlive() || !gameObject().activeInHierarchy()) return;
  if (stopAction == ParticleStopAction::Disable) gameObject().SetActive(false);
  else if (stopAction == ParticleStopAction::Destroy) engine::Destroy(&gameObject());
}

void ParticleSystem::Update() {
  if (!paused_) Step(useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
  // Runs even while paused, because Clear or a finishing child can complete the stop without a
  // Step here.
  CheckStopped();
}

math::Bounds ParticleSystem::bounds() const {
  // Visibility is also decided for empty systems, and they count as a point at the emitter.
  if (particles_.empty()) return math::Bounds(transform().position(), Vector3::zero());
  const bool local = simulationSpace == ParticleSimulationSpace::Local;
  Vector3 lo, hi;
  float largest = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    const Vector3 w = local ? transform().TransformPoint(p.position) : p.position;
    // The first particle seeds both corners; starting from zero would pull the world origin into
    // the box.
    lo = i == 0 ? w : Vector3::Min(lo, w);
    hi = i == 0 ? w : Vector3::Max(hi, w);
    largest = std::max(largest, p.startSize);
  }
  math::Bounds b;
  b.SetMinMax(lo, hi);
  // The positions are quad centres, so the box is widened by the largest start size.
  b.Expand(largest);
  return b;
}

void ParticleSystem::Submit(FrameBuilder& frame, const Camera&) const {
  if (particles_.empty()) return;
  const bool local = simulationSpace == ParticleSimulationSpace::Local;
  frame.BeginGeometry();
  for (const Particle& p : particles_) {
    const float life = math::Mathf::Clamp01(p.age / p.lifetime);
    float size = p.startSize;
    // A curve without keys leaves the size unchanged.
    if (sizeOverLifetimeEnabled && sizeOverLifetime.length() > 0) size *= sizeOverLifetime.Evaluate(life);
    math::Color c = p.startColor;
    if (colorOverLifetimeEnabled) c = c * colorOverLifetime.Evaluate(life);
    const Vector3 centre = local ? transform().TransformPoint(p.position) : p.position;
    const float rad = p.rotation * math::Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    // Half-extents turned in the view plane: at 90 degrees right becomes the camera's up and up
    // becomes its negative right.
    const Vector3 right = (frame.cameraRight * cs + frame.cameraUp * sn) * (size / 2);
    const Vector3 up = (frame.cameraUp * cs - frame.cameraRight * sn) * (size / 2);
    const math::Color32 colour(c);
    const Vector3 n = -frame.cameraForward;
    frame.AddQuad({centre - right - up, n, {0, 0}, colour}, {centre - right + up, n, {0, 1}, colour},
                  {centre + right + up, n, {1, 1}, colour}, {centre + right - up, n, {1, 0}, colour});
  }
  const Material& material = sharedMaterial() ? *sharedMaterial() : *ParticleMaterial();
  // A material without a texture still draws round particles.
  const Texture* texture = material.mainTexture ? nullptr : SoftDot().get();
  // The whole system gets one depth, taken at the emitter; quads keep the order of the particle
  // list. Statistics count only if the geometry was accepted.
  if (frame.FinishGeometry(material, math::Color::white(), sortingOrder, frame.Depth(transform().position()), texture)) {
    ++frame.stats().particleDraws;
    frame.stats().particles += static_cast<int>(particles_.size());
  }
}

}  // namespace platform::render

namespace platform::engine {

void FieldTraits<render::MinMaxFloat>::Read(const Json& j, render::MinMaxFloat& v, ReadContext& ctx) {
  if (j.is_number()) {
    v = render::MinMaxFloat(static_cast<float>(detail::ReadNumber(j, ctx)));
    return;
  }
  float pair[2];
  detail::ReadFloats(j, pair, 2, ctx);
  v = render::MinMaxFloat(pair[0], pair[1]);
}

Json FieldTraits<render::MinMaxFloat>::Write(const render::MinMaxFloat& v, WriteContext&) {
  // Equal bounds are written as a plain number, which Read turns back into the constant case.
  if (v.min == v.max) return v.min;
  Json out = Json::array();
  out.push_back(v.min);
  out.push_back(v.max);
  return out;
}

}  // namespace platform::engine
