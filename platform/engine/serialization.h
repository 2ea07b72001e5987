#pragma once
/// Reading and writing object hierarchies in the scene format, shared by scene loading,
/// templates and copies of live objects.
///
/// An object: {"id": 3, "name": "Ball", "tag": "Player", "layer": 9, "active": true,
///   "transform": {"position": [0,1,0], "rotation": [0,0,0], "scale": [1,1,1]},
///   "components": [{"type": "Rigidbody", "enabled": true, "fields": {...}}], "children": [...]}
/// A reference: {"ref": 3} (the object) or {"ref": 3, "component": "Type", "index": 0}.
/// A resource: {"asset": "Folder/Name"}.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"

namespace platform::engine {

/// Builds the objects of `objects` (a JSON array) and places them under `parent`, or at the root
/// of `scene`, without running any lifecycle hook. On any error nothing is left behind and a
/// SerializationError names the source and the place in it.
std::vector<SceneObject*> BuildObjects(const Json& objects, Scene& scene, SceneObject* parent, std::string_view source);

/// Writes objects (with their subtrees) in the scene format. References to objects outside the
/// written set and resources without a path are written in a form only `CopyObjects` reads.
Json WriteObjects(const std::vector<const SceneObject*>& roots, bool forCopy = false);

/// A deep copy of `original` placed under `parent` or at the root of `scene`; hooks not yet run.
SceneObject* CopyObject(const SceneObject& original, Scene& scene, SceneObject* parent);

}  // namespace platform::engine
