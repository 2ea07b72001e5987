/*
 * Turns a plain description of a level into a JSON scene document, so that a test changes only the
 * fields it cares about and takes defaults for the rest. SceneDocument walks the layout in a fixed
 * order and adds each root object to one list, while rooms with a parent are gathered aside and
 * added once the last room is read. All objects draw ids from one counter, and components refer to
 * each other by such an id plus a component type name. The finish is the one piece with two
 * possible places: inside a room or at the root.
 */
#pragma once
// A small level scene from a description, for the level runtime's test suites: the camera with
// its fitter, the level controller, rooms (nested under a parent, or holding the finish, when
// asked), spawn targets, balls, the finish, score targets and walls. No gravity is assumed:
// balls lie where they are put.

#include <string>
#include <vector>

#include "platform/json/json.h"
#include "platform/math/vector.h"

namespace game_test {

using platform::json::Json;
using platform::math::Vector3;

struct RoomLayout {
  std::string name;
  Vector3 position;
  Vector3 size{10, 10, 4};
  Vector3 center;
  // The room's position is written unchanged when it is nested, and the parent gets no transform
  // entry of its own.
  std::string parent;  ///< name of a root object to put the room under (made on demand); empty: a root
};

struct BallLayout {
  std::string name = "Player";
  Vector3 position;
};

struct TargetLayout {
  std::string name;
  Vector3 position;
  std::string tag = "Untagged";
  int score = 1;
  // Written as the component's type name, so a test can pick another component that takes the same
  // score and collisionType fields.
  std::string type = "ScoreObstacle";
};

/// What the level scene holds.
struct LevelLayout {
  std::vector<RoomLayout> rooms = {{"Room0", {0, 0, 0}}};
  std::vector<Vector3> spawnTargets;
  std::vector<BallLayout> balls = {BallLayout{}};
  bool finish = true;
  Vector3 finishPosition{0, 3, 0};
  /// The room the finish sits in (as its child); empty: a root object of its own.
  std::string finishRoom;
  // These two flags only drop components: with both off, the LevelCamera object is still written,
  // with an empty component list.
  bool cameraFitter = true;
  bool cameraComponent = true;
  Vector3 cameraPosition{0, 0, -20};
  int lockScore = 50;
  std::vector<TargetLayout> targets;
  std::vector<Vector3> walls;
};

inline Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

/// The scene document of a description.
inline Json SceneDocument(const LevelLayout& layout) {
  Json objects = Json::array();
  // Ids follow the order of creation, not the order in the document. With rooms A (parent P), B
  // (root) and C (parent P), and no finish in them, the camera is 1, the level 2, A 3, P 4, B 5
  // and C 6, yet the list reads camera, level, B, P.
  int nextId = 1;
  auto id = [&] { return nextId++; };

  Json cameraObject = {{"id", id()}, {"name", "LevelCamera"}, {"transform", {{"position", Vec(layout.cameraPosition)}}}};
  Json cameraComponents = Json::array();
  if (layout.cameraComponent) cameraComponents.push_back({{"type", "Camera"}, {"fields", {{"fieldOfView", 50}}}});
  if (layout.cameraFitter) cameraComponents.push_back({{"type", "CameraFitter"}});
  cameraObject["components"] = cameraComponents;
  objects.push_back(cameraObject);

  objects.push_back({{"id", id()},
                     {"name", "Level"},
                     {"components", Json::array({{{"type", "LevelBehaviour"}, {"fields", {{"lockScore", layout.lockScore}}}},
                                                 {{"type", "LevelTouchBehaviour"}}})}});

  // Takes a fresh id at each call; finishPlaced keeps it to one call per document.
  auto finishObject = [&](const Vector3& position) {
    return Json{{"id", id()},
                {"name", "Lock"},
                {"layer", 13},
                {"transform", {{"position", Vec(position)}}},
                {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Vec({1, 1, 1})}}}},
                                            {{"type", "LockObstacle"}}})}};
  };

  // Starting as true when no finish is wanted switches off both the room placement and the root
  // fallback.
  bool finishPlaced = !layout.finish;
  std::vector<std::string> parents;
  // Runs parallel to parents: the same index gives a parent's name and its object, so both must
  // grow together.
  std::vector<Json> parentObjects;
  for (const RoomLayout& room : layout.rooms) {
    // Held in a variable because the room's roomSize field refers back to the collider on this
    // same object.
    const int roomId = id();
    Json object = {{"id", roomId},
                   {"name", room.name},
                   {"transform", {{"position", Vec(room.position)}}},
                   {"components",
                    Json::array({{{"type", "BoxCollider"},
                                  {"fields", {{"isTrigger", true}, {"size", Vec(room.size)}, {"center", Vec(room.center)}}}},
                                 {{"type", "RoomBehaviour"},
                                  {"fields", {{"roomSize", {{"ref", roomId}, {"component", "BoxCollider"}}}}}}})}};
    // Done before the room is stored, so the finish goes along whether the room ends up at the
    // root or under a parent. A room at (10, 0, 0) and a finish at (10, 3, 0) give a local
    // position of (0, 3, 0).
    if (!finishPlaced && room.name == layout.finishRoom) {
      // Children keep local positions: the finish goes where the layout says in the world.
      object["children"] = Json::array({finishObject(layout.finishPosition - room.position)});
      finishPlaced = true;
    }
    if (room.parent.empty()) {
      objects.push_back(object);
      continue;
    }
    // Rooms naming the same parent share one object; an index equal to the size means the name is
    // new.
    std::size_t index = 0;
    while (index < parents.size() && parents[index] != room.parent) ++index;
    if (index == parents.size()) {
      parents.push_back(room.parent);
      parentObjects.push_back({{"id", id()}, {"name", room.parent}, {"children", Json::array()}});
    }
    parentObjects[index]["children"].push_back(object);
  }
  // Added only now, when each parent has all its children.
  for (Json& parent : parentObjects) objects.push_back(parent);

  for (std::size_t i = 0; i < layout.spawnTargets.size(); ++i) {
    objects.push_back({{"id", id()},
                       {"name", "Spawn" + std::to_string(i)},
                       {"transform", {{"position", Vec(layout.spawnTargets[i])}}},
                       {"components", Json::array({{{"type", "SpawnTargetBehaviour"}}})}});
  }

  for (const BallLayout& ball : layout.balls) {
    // One id serves the object and its three references; calling id() again would point them at
    // another object.
    const int ballId = id();
    objects.push_back(
        {{"id", ballId},
         {"name", ball.name},
         {"tag", "Player"},
         {"layer", 9},
         {"transform", {{"position", Vec(ball.position)}}},
         {"components",
          Json::array({{{"type", "Rigidbody"}, {"fields", {{"mass", 1.0}, {"useGravity", false}}}},
                       {{"type", "SphereCollider"}, {"fields", {{"radius", 0.45}}}},
                       {{"type", "MeshFilter"}, {"fields", {{"shape", 2}, {"size", Vec({0.9f, 0.9f, 0.9f})}}}},
                       {{"type", "MeshRenderer"}},
                       {{"type", "PlayerBehaviour"},
                        {"fields",
                         {{"rigidbody", {{"ref", ballId}, {"component", "Rigidbody"}}},
                          {"collider", {{"ref", ballId}, {"component", "SphereCollider"}}},
                          {"mesh", {{"ref", ballId}, {"component", "MeshRenderer"}}}}}}})}});
  }

  // Reached when finishRoom is empty or matched no room; the position is then used as given, with
  // nothing subtracted.
  if (!finishPlaced) objects.push_back(finishObject(layout.finishPosition));

  for (const TargetLayout& target : layout.targets) {
    objects.push_back(
        {{"id", id()},
         {"name", target.name},
         {"tag", target.tag},
         {"layer", 15},
         {"transform", {{"position", Vec(target.position)}}},
         {"components", Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Vec({1, 1, 1})}}}},
                                     {{"type", target.type}, {"fields", {{"score", target.score}, {"collisionType", 1}}}}})}});
  }

  for (std::size_t i = 0; i < layout.walls.size(); ++i) {
    // Kept for the wall's meshRenderers list, which names the renderer on this same object.
    const int wallId = id();
    objects.push_back(
        {{"id", wallId},
         {"name", "Wall" + std::to_string(i)},
         {"layer", 12},
         {"transform", {{"position", Vec(layout.walls[i])}}},
         {"components",
          Json::array({{{"type", "BoxCollider"}, {"fields", {{"size", Vec({4, 0.5f, 1})}}}},
                       {{"type", "MeshFilter"}, {"fields", {{"shape", 1}, {"size", Vec({4, 0.5f, 1})}}}},
                       {{"type", "MeshRenderer"}, {"fields", {{"material", {{"asset", "Level/Materials/Wall"}}}}}},
                       {{"type", "WallBehaviour"},
                        {"fields", {{"meshRenderers", Json::array({{{"ref", wallId}, {"component", "MeshRenderer"}}})}}}}})}});
  }
  return Json{{"objects", objects}};
}

}  // namespace game_test
