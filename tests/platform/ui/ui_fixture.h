#pragma once
// A headless engine with helpers to build canvases and UI objects in code.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace test {

using platform::engine::SceneObject;
using platform::math::Vector2;
using platform::math::Vector3;
namespace ui = platform::ui;

/// One placement of a rect inside its parent.
struct Placement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
};

class UiTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  platform::engine::Engine engine{[] {
    platform::engine::EngineOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    o.dataDirectory = std::filesystem::temp_directory_path() / "tablerun-ui-tests";
    return o;
  }()};

  /// An overlay canvas; with a reference size, scaled with the screen (matching `match`).
  ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, Vector2 reference = {}, float match = 0) {
    SceneObject* o = SceneObject::Create(name, nullptr, ui::RectTransform::StaticType());
    auto* canvas = o->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    if (reference.x > 0) {
      auto* scaler = o->AddComponent<ui::CanvasScaler>();
      scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
      scaler->referenceResolution = reference;
      scaler->matchWidthOrHeight = match;
    }
    ui::Canvas::ForceUpdateCanvases();
    return canvas;
  }

  static ui::RectTransform& Rect(SceneObject* o) { return *ui::AsRect(o->transform()); }

  SceneObject* MakeRect(const std::string& name, SceneObject* parent, const Placement& p = {}) {
    SceneObject* o = SceneObject::Create(name, &parent->transform(), ui::RectTransform::StaticType());
    auto& rt = Rect(o);
    rt.SetAnchorMin(p.anchorMin);
    rt.SetAnchorMax(p.anchorMax);
    rt.SetPivot(p.pivot);
    rt.SetSizeDelta(p.sizeDelta);
    rt.SetAnchoredPosition(p.anchoredPosition);
    return o;
  }

  /// A solid image filling a placement.
  ui::Image* MakeImage(const std::string& name, SceneObject* parent, const Placement& p = {},
                       platform::math::Color color = platform::math::Color::white()) {
    SceneObject* o = MakeRect(name, parent, p);
    auto* image = o->AddComponent<ui::Image>();
    image->SetColor(color);
    return image;
  }

  /// A placement covering the screen-pixel rectangle [x0, x1] x [y0, y1] of a scale-1 canvas.
  static Placement PixelBox(float x0, float y0, float x1, float y1) {
    Placement p;
    p.anchorMin = p.anchorMax = {0, 0};
    p.pivot = {0, 0};
    p.anchoredPosition = {x0, y0};
    p.sizeDelta = {x1 - x0, y1 - y0};
    return p;
  }

  /// A press and release at a point, processed by one frame.
  void Tap(Vector2 at) {
    platform::input::Input::InjectTap(at);
    engine.Frame();
  }

  std::vector<std::string> HitNames(Vector2 at) {
    std::vector<std::string> names;
    for (const auto& hit : ui::EventSystem::current().RaycastAll(at)) names.push_back(hit.object()->name());
    return names;
  }
};

/// Compares corners with a tolerance fit for float geometry in pixels.
inline void ExpectCorner(const Vector3& actual, float x, float y) {
  EXPECT_NEAR(actual.x, x, 1e-3f);
  EXPECT_NEAR(actual.y, y, 1e-3f);
}

}  // namespace test
