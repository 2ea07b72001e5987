/*
 * Rolls how many chance coins a hit is worth and places them in the scene around a target.
 * RollChanceCoins only returns a number; CreateCoins turns a count into angles, and CreateCoin
 * builds one coin for each angle. The ball physics type selects one of two modes: coins thrown out
 * by an impulse, or coins set on a free spot of the floor. Both position finders answer the zero
 * vector for "no place", on which CreateCoin makes nothing. A taken coin is reported through the
 * process-wide stream, and each coin's subscriptions are tied to that coin.
 */
#include "core/obstacles/coins/coins_obstacle_spawner.h"

#include <algorithm>
#include <string>

#include "core/table/room_behaviour.h"
#include "core/obstacles/coins/coin_obstacle.h"
#include "meta/db.h"
#include "meta/user_extensions.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/streams.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/physics/physics.h"
#include "platform/rx/time_sources.h"
#include "platform/tween/transform_tweens.h"
#include "utils/helpers/rich_random.h"
#include "wrapper/config_manager.h"
#include "wrapper/uni_wrapper.h"
#include "wrapper/uni_wrapper_game_config.h"

namespace game::level {

namespace engine = platform::engine;
namespace physics = platform::physics;
using platform::math::Quaternion;
using platform::math::Vector2;
using platform::math::Vector3;

namespace {

// Asks the config manager on every call, so a changed config counts from the next coin on. The
// built-in default serves only while there is no manager, and is built once.
int BallPhysicsType() {
  if (wrapper::IConfigManager* manager = wrapper::UniWrapper::ConfigManager())
    return manager->GetConfig().core_ball_physics_type;
  static const int builtIn = wrapper::PloverGameConfig{}.core_ball_physics_type;
  return builtIn;
}

/// The player's coin-magnet factor; 1 (no widening) while no content is loaded.
float MagnetFactor() {
  try {
    const meta::UserPtr& user = meta::Db::Instance().User().Value();
    return meta::UserExtensions::GetAbilityPercents(user.get(), AbilityTypes::CoinMagnet);
  } catch (const std::exception& error) {
    // Every new coin asks for the factor, so without this flag a missing user would log an error
    // per coin.
    static bool reported = false;
    if (!reported) {
      reported = true;
      platform::core::Log::Error(std::string("Chance coins: no coin-magnet value (") + error.what() + "); coins keep their size.");
    }
    return 1.0f;
  }
}

// An exact comparison is enough, because the "no place" answer is a plain zero vector and not a
// computed one.
bool IsZero(const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

/// The radius of the first sphere collider in a template document (0 when there is none).
float SphereRadius(const platform::json::Json& object) {
  // Searches depth first: the object's own components come before its children, so a collider on
  // the root wins over one further down.
  if (const auto components = object.find("components"); components != object.end() && components->is_array()) {
    for (const auto& component : *components) {
      const auto type = component.find("type");
      if (type == component.end() || !type->is_string() || type->get<std::string>() != "SphereCollider") continue;
      const auto fields = component.find("fields");
      if (fields != component.end() && fields->is_object()) {
        const auto radius = fields->find("radius");
        if (radius != fields->end() && radius->is_number()) return radius->get<float>();
      }
      return 0.5f;  // a sphere collider's own default
    }
  }
  if (const auto children = object.find("children"); children != object.end() && children->is_array()) {
    // A child's 0 means "nothing found here", so the search goes on to its siblings.
    for (const auto& child : *children)
      if (const float r = SphereRadius(child); r > 0) return r;
  }
  return 0;
}

}  // namespace

CoinsObstacleSpawner::CoinsObstacleSpawner() {
  coinTemplate_ = engine::Resources::Load<engine::Template>(COIN_PATH);
  if (!coinTemplate_) platform::core::Log::Error(std::string("The coin template '") + COIN_PATH + "' is missing; no chance coins drop.");
  floorLayers_ = engine::LayerMask::GetMask({"Plane", "Floor"});
}

// A missing or malformed template gives 0, which only shortens the clearance ray in
// GetEmptyCoinPosition by the coin's radius.
float CoinsObstacleSpawner::TemplateRadius() const {
  if (!coinTemplate_) return 0;
  try {
    return SphereRadius(coinTemplate_->root());
  } catch (const std::exception&) {
    return 0;
  }
}

std::vector<int> CoinsObstacleSpawner::CoinAngles(int startAngle, int count) {
  std::vector<int> angles;
  if (count <= 0) return angles;
  // Whole degrees only, so the remainder widens the last gap: 7 coins get a step of 51 and a
  // closing gap of 54. Angles are not wrapped at 360; 3 coins from 350 give 350, 470 and 590,
  // which is harmless to a rotation.
  const int step = 360 / count;
  for (int i = 0; i < count; ++i) angles.push_back(startAngle + step * i);
  return angles;
}

float CoinsObstacleSpawner::Draw(float min, float max) {
  return randomRange_ ? randomRange_(min, max) : platform::math::Random::Range(min, max);
}

// Takes no draw when the chance is not positive, one when the hit fails and two when it succeeds,
// which matters to a scripted RandomRange. With a chance of 0.26 the weights are 0.26, 0.052 and
// 0.026, so 20% of hits give one coin, 4% give two and 2% give three. The multiplier turns these
// into 2, 4 and 6.
int CoinsObstacleSpawner::RollChanceCoins(float chance, bool coinMultiplier) {
  // Also keeps a chance of 0 (no ability) from dropping on a draw of exactly 0.
  if (!(chance > 0)) return 0;
  if (Draw(0.0f, 1.0f) > chance) return 0;
  const float weights[] = {chance, chance / 5, chance / 10};
  // Summed smallest first, as the pick walks them, so the top draw reaches the last weight.
  const float total = weights[2] + weights[1] + weights[0];
  const int index = utils::RichRandom::PickFromChances(weights, Draw(0.0f, total));
  return (coinMultiplier ? 2 : 1) * (index + 1);
}

void CoinsObstacleSpawner::CreateCoins(engine::Component* scoreObstacle, int count) {
  if (count <= 0) return;
  // The start angle comes straight from the platform's random stream; SetRandomRange does not
  // affect it.
  CreateCoins(scoreObstacle, count, platform::math::Random::Range(0, 360));
}

void CoinsObstacleSpawner::CreateCoins(engine::Component* scoreObstacle, int count, int startAngle) {
  // Held as a Ref and read again for each coin, so a target that goes away during the loop reaches
  // CreateCoin as null.
  engine::Ref<engine::Component> target(scoreObstacle);
  for (int angle : CoinAngles(startAngle, count)) CreateCoin(target.get(), static_cast<float>(angle));
}

obstacles::CoinObstacle* CoinsObstacleSpawner::CreateCoin(engine::Component* scoreObstacle, float angle) {
  engine::Ref<engine::Component> targetRef(scoreObstacle);
  engine::Component* target = targetRef.get();
  // An object marked for destruction can still be reached through its pointer, so the marks on
  // both the component and its object are checked as well.
  if (target == nullptr || target->destroyRequested() || target->gameObject().destroyRequested()) return nullptr;
  if (!coinTemplate_) return nullptr;
  engine::Transform& place = target->transform();

  float size = 0;
  if (auto* collider = target->GetComponent<physics::Collider>()) {
    const Vector3 bounds = collider->bounds().size();
    size = std::max(bounds.x, bounds.z);
  }
  // Turns the up axis by the angle within the target's local XY plane, then leans it 45 degrees
  // against the target's forward, the way the floor is searched for. With no rotation and angle 0
  // this gives (0, 0.71, -0.71). The two parts are perpendicular, so their difference never has
  // zero length.
  const Vector3 around = Quaternion::AngleAxis(angle, Vector3::forward()) * Vector3::up();
  const Vector3 direction = ((place.rotation() * around) - place.forward()).normalized();

  const bool physicsCoins = BallPhysicsType() == PHYSICS_COINS_TYPE;
  // A thrown coin starts half the target's size out along its direction. In the other mode the
  // angle has no say in the place: the first free spot is taken.
  const Vector3 position = physicsCoins
                               ? GetValidPosition(place.position(), place.position() + direction * size * 0.5f, place.up())
                               : GetEmptyCoinPosition(*target);
  if (IsZero(position)) return nullptr;

  // The coin goes beside the target's group: under the parent of the target's parent, or at
  // the scene's root when the target has no such ancestor.
  engine::Transform* parent = place.parent();
  engine::Transform* holder = parent != nullptr ? parent->parent() : nullptr;
  engine::SceneObject* object = engine::Instantiate(*coinTemplate_, position, Quaternion::identity(), holder);
  if (object == nullptr) return nullptr;
  auto* coin = object->GetComponent<obstacles::CoinObstacle>();
  if (coin == nullptr) coin = object->GetComponentInChildren<obstacles::CoinObstacle>(true);
  if (coin == nullptr) {
    platform::core::Log::Error(std::string("The coin template '") + COIN_PATH + "' has no CoinObstacle.");
    engine::Destroy(object);
    return nullptr;
  }
  coin->transform().SetLocalRotation(Quaternion::identity());
  // The template's own scale has to be read before it is set to zero, as it is the goal of the
  // growth tween.
  const Vector3 fullScale = object->transform().localScale();
  object->transform().SetLocalScale(Vector3(0, 0, 0));
  platform::tween::DOScale(object->transform(), fullScale, SCALE_DURATION).SetLink(*object);
  coin->Init(MagnetFactor());

  // Each coin pays once: at its first contact with a ball's body, however many contacts
  // reach it while it flies into the ball.
  auto paid = std::make_shared<bool>(false);
  engine::AddTo(coin->DetectCollision().Subscribe([paid](const obstacles::CollisionWrapper& hit) {
    // A contact without a body leaves the flag unset, so a later contact with a ball can still
    // pay.
    if (*paid || hit.Rigidbody() == nullptr) return;
    *paid = true;
    const Vector3 at = hit.Other() != nullptr ? hit.Other()->position() : Vector3();
    Stream().OnNext(CoinRewardWrapper(at, Vector2(0, 0), hit.Argument().value_or(0), false));
  }),
                *coin);

  if (physicsCoins) {
    if (auto* body = object->GetComponent<physics::Rigidbody>()) {
      // A kinematic body ignores forces, so this has to come before the impulse.
      body->SetIsKinematic(false);
      body->AddForce(direction * THROW_IMPULSE, physics::ForceMode::Impulse);
      engine::Ref<physics::Rigidbody> bodyRef(body);
      // Adds the y part of gravity at each fixed step for as long as the coin lives. The body is
      // held by Ref because the callback runs long after this method has returned.
      engine::AddTo(platform::rx::EveryFixedUpdate().Subscribe([bodyRef](std::int64_t) {
        if (physics::Rigidbody* b = bodyRef.get()) b->AddForce(Vector3(0, physics::Physics::gravity().y, 0));
      }),
                    *coin);
    } else {
      platform::core::Log::Error(std::string("The coin template '") + COIN_PATH + "' has no body; the coin is not thrown.");
    }
  }

  // The delay equals SCALE_DURATION, so the coin cannot be touched through this collider until it
  // has about reached full size. Change the two constants together.
  if (physics::SphereCollider* sphere = coin->Collider()) {
    sphere->SetEnabled(false);
    engine::Ref<physics::SphereCollider> sphereRef(sphere);
    engine::AddTo(platform::rx::Timer(COLLIDER_DELAY).Subscribe([sphereRef](std::int64_t) {
      if (physics::SphereCollider* s = sphereRef.get()) s->SetEnabled(true);
    }),
                  *coin);
  }
  return coin;
}

Vector3 CoinsObstacleSpawner::GetValidPosition(const Vector3& start, const Vector3& aim, const Vector3& up) {
  const engine::LayerMask walls = engine::LayerMask::GetMask({"Walls"});
  const Vector3 path = aim - start;
  const float distance = path.magnitude();
  physics::RaycastHit hit;
  if (!physics::Physics::Raycast(start, path, hit, distance, walls)) return aim;
  // The reflection flips the part of the path that runs along up and keeps the length: from the
  // origin, an aim of (1, 2, 0) with up (0, 1, 0) becomes (1, -2, 0). A path at right angles to up
  // reflects onto itself, meets the same wall and ends as "no place".
  const Vector3 offset = Vector3::Reflect(path.normalized(), up).normalized() * distance;
  if (physics::Physics::Raycast(start, offset, hit, distance, walls)) return Vector3();
  return start + offset;
}

Vector3 CoinsObstacleSpawner::GetEmptyCoinPosition(const engine::Component& target) const {
  const engine::Transform& place = target.transform();
  float m = 0;
  if (auto* collider = target.GetComponent<physics::Collider>()) {
    const Vector3 bounds = collider->bounds().size();
    m = std::max(bounds.x, bounds.y);
  }
  const float d = 2 * m;
  const float r = TemplateRadius();
  const Vector3 up = place.up();
  const Vector3 base(d * up.x, d * up.y, 0);
  const Vector3 forward = place.forward();
  // Tries ten spots, 36 degrees apart, and returns the first that passes both the floor test and
  // the clearance test.
  for (int angle = 0; angle < 360; angle += 36) {
    const Vector3 p = place.TransformPoint(Quaternion::AngleAxis(static_cast<float>(angle), Vector3::forward()) * base);
    physics::RaycastHit floor;
    // The ray starts 10 units before the spot and is 15 long, so it finds a floor up to 5 units
    // beyond it.
    if (!physics::Physics::Raycast(p - forward * 10.0f, forward, floor, 15.0f)) continue;
    physics::Collider* hitCollider = floor.collider();
    if (hitCollider == nullptr) continue;
    const engine::SceneObject& hitObject = hitCollider->gameObject();
    // What the ray hits must itself be floor, by layer or by RoomBehaviour; another object lying
    // over the floor rules the spot out.
    if (!floorLayers_.Contains(hitObject.layer()) && hitObject.GetComponent<RoomBehaviour>() == nullptr) continue;
    const Vector3 toward = p - place.position();
    physics::RaycastHit blocked;
    // The ray runs the coin's radius past the ring distance, leaving room for the coin's far side
    // as well as its centre.
    if (!physics::Physics::Raycast(place.position(), toward, blocked, r + d)) return p;
  }
  return Vector3();
}

}  // namespace game::level
