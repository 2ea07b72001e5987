#pragma once
// A group of wall buttons built in code: the group object with its buttons (trigger boxes in a
// row, each with a small spawn box for coins below it) as children.

#include <string>
#include <vector>

#include "core/obstacles/buttons/button_obstacle.h"
#include "core/obstacles/buttons/composite_button_obstacle.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/colliders.h"

namespace buttons_test {

struct ButtonGroup {
  game::obstacles::CompositeButtonObstacle* composite = nullptr;
  std::vector<game::obstacles::ButtonObstacle*> buttons;
  std::vector<platform::physics::BoxCollider*> spawns;
};

inline platform::math::Vector3 ButtonPosition(int index) { return {4.0f * static_cast<float>(index + 1), 0, 0}; }
inline platform::math::Vector3 SpawnPosition(int index) { return ButtonPosition(index) + platform::math::Vector3(0, -6, 0); }

/// A group of `count` buttons taking trigger entries, placed from `origin`; its first frame is
/// still to run.
inline ButtonGroup MakeButtonGroup(int count, bool repeated, game::obstacles::RewardType reward, int score = 0,
                                   const platform::math::Vector3& origin = {}) {
  namespace engine = platform::engine;
  namespace physics = platform::physics;
  ButtonGroup group;
  auto* root = engine::SceneObject::Create("Group");
  root->transform().SetPosition(origin);
  group.composite = root->AddComponent<game::obstacles::CompositeButtonObstacle>();
  group.composite->isRepeated = repeated;
  group.composite->rewardType = reward;
  group.composite->Score().SetValue(score);
  for (int i = 0; i < count; ++i) {
    auto* object = engine::SceneObject::Create("Button" + std::to_string(i), &root->transform());
    object->SetLayer(15);
    object->transform().SetPosition(origin + ButtonPosition(i));
    auto* box = object->AddComponent<physics::BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    auto* button = object->AddComponent<game::obstacles::ButtonObstacle>();
    button->collisionType = game::obstacles::CollisionType::TriggerEnter;
    auto* spawn = engine::SceneObject::Create("Spawn" + std::to_string(i), &object->transform());
    spawn->transform().SetPosition(origin + SpawnPosition(i));
    auto* spawnBox = spawn->AddComponent<physics::BoxCollider>();
    spawnBox->SetSize({0.5f, 0.5f, 0.5f});
    button->coinsSpawnTransform = spawnBox;
    group.buttons.push_back(button);
    group.spawns.push_back(spawnBox);
  }
  return group;
}

}  // namespace buttons_test
