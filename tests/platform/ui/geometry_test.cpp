// RectTransform geometry under canvases and scalers.

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/json/json.h"
#include "ui_fixture.h"

namespace test {
namespace {

// Checks where rects land on screen by comparing their world corners, in pixels, with values
// worked out by hand. The tests build a canvas in code, or load one from a JSON scene, then place,
// move, reparent or rescale objects under it and read the geometry back. Without a scaler, canvas
// units and pixels are the same; with a 540x960 reference on the 1080x1920 screen one unit covers
// two pixels, so expected values must be converted. GoogleTest constructs a new fixture, and with
// it a new engine at the starting screen size, for each test.
class Geometry : public UiTest {};

// One row of the placement table: the placement is given in canvas units, the two expected corners
// in pixels, so the rows also check the scale.
struct CornerCase {
  // Serves both as the object's name and as the trace label in a failure message.
  const char* what;
  Placement placement;
  Vector2 bottomLeft;  // screen pixels
  Vector2 topRight;
};

// Screen 1080x1920 against a 540x960 reference: two pixels per canvas unit, and a canvas of
// 540x960 units. Expected corners are worked out by hand from the anchors.
TEST_F(Geometry, AnchorsAndPivotsPlaceRectsUnderAScaledCanvas) {
  // Each placement lists anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta, in that
  // order. In the second row the anchor is the pixel corner (1080, 1920), the offset (-10, -20)
  // becomes (-20, -40), and the 100x50 size becomes 200x100, giving (860, 1780) to (1060, 1880).
  // Where anchors are apart, sizeDelta is added to the span between them: 540 - 40 = 500 units, or
  // 1000 pixels, in the third row.
  const CornerCase cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {440, 910}, {640, 1010}},
      {"top-right corner, pivot on the corner",
       {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, {860, 1780}, {1060, 1880}},
      {"stretched along the bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 80}}, {40, 60}, {1040, 220}},
      {"stretched both ways with offsets", {{0, 0}, {1, 1}, {0, 0}, {50, 100}, {-100, -200}}, {100, 200}, {980, 1720}},
      {"pivot off the centre moves the rect", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}}, {540, 860}, {740, 960}},
  };
  ui::Canvas* canvas = MakeCanvas("Canvas", 0, {540, 960});
  // An assertion that ends the test, because the corners in the table hold only at a scale of two.
  ASSERT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = MakeRect(c.what, &canvas->gameObject(), c.placement);
    // Corners run clockwise from the bottom left: bottom left, top left, top right, bottom right.
    // All four are compared so that a change of order shows up too.
    const auto corners = Rect(o).GetWorldCorners();
    ExpectCorner(corners[0], c.bottomLeft.x, c.bottomLeft.y);
    ExpectCorner(corners[1], c.bottomLeft.x, c.topRight.y);
    ExpectCorner(corners[2], c.topRight.x, c.topRight.y);
    ExpectCorner(corners[3], c.topRight.x, c.bottomLeft.y);
    // The local rect is in canvas units: half the pixel size.
    EXPECT_NEAR(Rect(o).rect().width, (c.topRight.x - c.bottomLeft.x) / 2, 1e-3f);
  }
}

// A rect with anchors at 0 and 1 takes its size from its parent, so resizing the panel must reach
// the child with no call on the child and no frame in between.
TEST_F(Geometry, StretchedChildrenFollowTheirParentsSize) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* panel = MakeRect("Panel", &canvas->gameObject(), PixelBox(100, 100, 300, 200));
  Placement fill;
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};
  fill.sizeDelta = {-20, -20};  // 10 units of inset on every side
  SceneObject* inner = MakeRect("Inner", panel, fill);
  ExpectCorner(Rect(inner).GetWorldCorners()[0], 110, 110);
  ExpectCorner(Rect(inner).GetWorldCorners()[2], 290, 190);

  // The panel's pivot is its lower-left corner, so it grows up and to the right from (100, 100) to
  // (500, 400). The inset of 10 then puts the inner top-right corner at (490, 390).
  Rect(panel).SetSizeDelta({400, 300});
  ExpectCorner(Rect(inner).GetWorldCorners()[0], 110, 110);
  ExpectCorner(Rect(inner).GetWorldCorners()[2], 490, 390);
}

// The anchored position has to follow writes made through the plain transform setters, in world
// space as well as in local space.
TEST_F(Geometry, MovingTheTransformMovesTheAnchoredPosition) {
  ui::Canvas* canvas = MakeCanvas("Canvas", 0, {540, 960});
  SceneObject* o = MakeRect("Box", &canvas->gameObject());
  Rect(o).SetPosition({640, 960, 0});  // 100 pixels right of the centre: 50 canvas units
  EXPECT_NEAR(Rect(o).anchoredPosition().x, 50, 1e-3f);
  EXPECT_NEAR(Rect(o).anchoredPosition().y, 0, 1e-3f);
  // Local and anchored x and y agree here because the default anchors sit at the canvas centre,
  // which is also the origin of its local space. The z value passes through unchanged.
  Rect(o).SetLocalPosition({-20, 10, 5});
  EXPECT_NEAR(Rect(o).anchoredPosition().x, -20, 1e-3f);
  EXPECT_NEAR(Rect(o).anchoredPosition().y, 10, 1e-3f);
  EXPECT_NEAR(Rect(o).anchoredPosition3D().z, 5, 1e-3f);
}

// The second argument of SetParent decides what survives the move: true keeps the place on screen
// and recomputes the anchored position, false keeps the anchored position and lets the rect jump
// with its new parent.
TEST_F(Geometry, ReparentingKeepsTheWorldRectOrTheAnchoredPositionAsAsked) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* left = MakeRect("Left", &canvas->gameObject(), PixelBox(0, 0, 500, 500));
  SceneObject* right = MakeRect("Right", &canvas->gameObject(), PixelBox(500, 0, 1000, 500));
  SceneObject* box = MakeRect("Box", left, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}});
  ExpectCorner(Rect(box).GetWorldCorners()[0], 10, 20);

  // Right starts at x = 500, so staying at pixel 10 needs an anchored x of 10 - 500 = -490.
  Rect(box).SetParent(&Rect(right), true);
  ExpectCorner(Rect(box).GetWorldCorners()[0], 10, 20);
  EXPECT_NEAR(Rect(box).anchoredPosition().x, -490, 1e-3f);

  Rect(box).SetParent(&Rect(left), false);
  // Going back with false kept the -490, so the starting position is restored before the second
  // case is tried.
  Rect(box).SetAnchoredPosition({10, 20});
  Rect(box).SetParent(&Rect(right), false);
  EXPECT_NEAR(Rect(box).anchoredPosition().x, 10, 1e-3f);
  ExpectCorner(Rect(box).GetWorldCorners()[0], 510, 20);
}

TEST_F(Geometry, InsetsFromParentEdgesAndOffsets) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* panel = MakeRect("Panel", &canvas->gameObject(), PixelBox(100, 100, 500, 300));
  SceneObject* o = MakeRect("Box", panel);
  auto& rt = Rect(o);
  // One call sets one axis. The panel's top is at 300, so an inset of 20 and a size of 60 span 220
  // to 280; its right edge is at 500, so 30 and 100 span 370 to 470.
  rt.SetInsetAndSizeFromParentEdge(ui::RectEdge::Top, 20, 60);
  rt.SetInsetAndSizeFromParentEdge(ui::RectEdge::Right, 30, 100);
  ExpectCorner(rt.GetWorldCorners()[0], 370, 220);
  ExpectCorner(rt.GetWorldCorners()[2], 470, 280);

  Placement stretch;
  stretch.anchorMin = {0, 0};
  stretch.anchorMax = {1, 1};
  stretch.sizeDelta = {0, 0};
  SceneObject* s = MakeRect("Stretch", panel, stretch);
  // Offsets measure from the anchors to the rect's own corners: the minimum from the panel's (100,
  // 100), the maximum from its (500, 300), where negative values point inwards.
  Rect(s).SetOffsetMin({5, 6});
  Rect(s).SetOffsetMax({-7, -8});
  ExpectCorner(Rect(s).GetWorldCorners()[0], 105, 106);
  ExpectCorner(Rect(s).GetWorldCorners()[2], 493, 292);
  EXPECT_NEAR(Rect(s).offsetMin().x, 5, 1e-3f);
  EXPECT_NEAR(Rect(s).offsetMax().y, -8, 1e-3f);
}

// One row of scaler settings with the canvas scale they should give.
struct ScalerCase {
  const char* what;
  ui::ScaleMode mode;
  ui::ScreenMatchMode match;
  Vector2 reference;
  float matchWidthOrHeight;
  // Copied to the scaler's scaleFactor in every row; only the constant pixel size row expects it
  // to decide the result.
  float constant;
  float expected;
};

// The ratios of screen to reference decide the scale. For a 2160x960 reference they are 1080 /
// 2160 = 0.5 and 1920 / 960 = 2: expand takes 0.5, shrink takes 2, and the halfway blend gives 1,
// where a plain average would give 1.25. The width and height rows use a reference whose other
// side would give a very different ratio, so picking the wrong side fails.
TEST_F(Geometry, ScalerChoosesTheScaleFromTheScreen) {
  // Screen 1080x1920.
  const ScalerCase cases[] = {
      {"same as reference", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::MatchWidthOrHeight, {1080, 1920}, 0, 1, 1},
      {"match width", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::MatchWidthOrHeight, {540, 100}, 0, 1, 2},
      {"match height", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::MatchWidthOrHeight, {100, 960}, 1, 1, 2},
      {"halfway blends in log space", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::MatchWidthOrHeight,
       {2160, 960}, 0.5f, 1, 1},
      {"expand takes the smaller ratio", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::Expand, {2160, 960}, 0, 1, 0.5f},
      {"shrink takes the larger ratio", ui::ScaleMode::ScaleWithScreenSize, ui::ScreenMatchMode::Shrink, {2160, 960}, 0, 1, 2},
      {"constant pixel size", ui::ScaleMode::ConstantPixelSize, ui::ScreenMatchMode::MatchWidthOrHeight, {1, 1}, 0, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = SceneObject::Create(c.what, nullptr, ui::RectTransform::StaticType());
    auto* canvas = o->AddComponent<ui::Canvas>();
    auto* scaler = o->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    scaler->screenMatchMode = c.match;
    scaler->referenceResolution = c.reference;
    scaler->matchWidthOrHeight = c.matchWidthOrHeight;
    scaler->scaleFactor = c.constant;
    // The settings above are written after the components were added, so an update is forced
    // before the scale is read.
    ui::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
    // Whatever the scale, the root canvas covers the screen exactly.
    EXPECT_NEAR(canvas->rectTransform().rect().width * c.expected, kWidth, 1e-2f);
    const platform::math::Rect pixels = canvas->pixelRect();
    EXPECT_NEAR(pixels.x, 0, 1e-2f);
    EXPECT_NEAR(pixels.yMax(), kHeight, 1e-2f);
    // Each row builds its own root canvas, so the old one is removed at once and does not linger
    // into the next row.
    platform::engine::DestroyImmediate(o);
  }
}

TEST_F(Geometry, CanvasesFollowTheScreenSize) {
  ui::Canvas* canvas = MakeCanvas("Canvas", 0, {540, 960});
  // Anchor and pivot are both on the top-right corner with no offset, so this rect's own top-right
  // corner marks the canvas corner.
  SceneObject* corner = MakeRect("Corner", &canvas->gameObject(), {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
  platform::engine::Screen::SetSize(540, 960);
  // The new screen size is picked up by running a frame. The scale drops from 2 to 540 / 540 = 1.
  engine.Frame();
  EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-4f);
  ExpectCorner(Rect(corner).GetWorldCorners()[2], 540, 960);
}

TEST_F(Geometry, ScenesAuthorRectTransforms) {
  // Both sides of the reference give a ratio of two, so the scale does not depend on the match
  // setting, which the scene leaves out.
  const char* doc = R"({"objects": [
    {"id": 1, "name": "Canvas", "transform": {"type": "RectTransform"},
     "components": [{"type": "Canvas", "fields": {"renderMode": 0}},
                    {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [540, 960]}}],
     "children": [
       {"id": 2, "name": "Button", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0.1], "anchorMax": [0.5, 0.1],
          "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [200, 50]},
        "components": [{"type": "Image", "fields": {"color": "#E04040"}}, {"type": "Button", "fields": {}}]}]}]})";
  engine.scenes().LoadSceneFromJson(platform::json::Parse(doc), "Authored");
  engine.Frame();
  SceneObject* button = platform::engine::FindObject("Canvas/Button");
  ASSERT_NE(button, nullptr);
  // 540x960 units on a 1080x1920 screen: the anchor sits at 10% of the height, 192 px up.
  const auto corners = Rect(button).GetWorldCorners();
  // The anchor is at pixel (540, 192) and the 200x50 size covers 400x100 pixels around it.
  ExpectCorner(corners[0], 340, 142);
  ExpectCorner(corners[2], 740, 242);
}

}  // namespace
}  // namespace test
