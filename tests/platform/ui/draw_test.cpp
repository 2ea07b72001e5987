// What the UI submits to the renderer's draw list, and the geometry of filled images and text.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/ui_draw.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "ui_fixture.h"

namespace test {
namespace {

using platform::math::Color;
using platform::render::UiDrawList;

// Builds small canvases, runs frames and checks the quads, clips, texture coordinates and text
// runs that reach the UiDrawList service. List advances the engine by one frame before it returns
// the list, so a test changes a component and calls List again to see the effect. Masks and fills
// are also probed with HitNames or Raycast, because drawing and hit testing must agree on the
// visible shape. Area serves the radial fills, whose polygons are compared by the share of the
// rect they cover.
class Drawing : public UiTest {
 protected:
  const UiDrawList& List() {
    engine.Frame();
    return engine.GetService<UiDrawList>();
  }
  /// Area of a polygon (shoelace), for fill fractions of the unit square.
  static float Area(const std::vector<Vector2>& poly) {
    float twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      // The modulo joins the last point to the first and closes the polygon. For the unit square
      // (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1 and 0, so twice is 2 and the area 1.
      const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    // The sum is negative for clockwise points, and fills run in both directions, so the sign is
    // dropped. An empty polygon gives 0.
    return std::fabs(twice) * 0.5f;
  }
};

TEST_F(Drawing, ImagesBecomeQuadsInScreenPixelsWithGroupAlpha) {
  ui::Canvas* canvas = MakeCanvas("Canvas", 0, {540, 960});
  SceneObject* panel = MakeRect("Panel", &canvas->gameObject(), PixelBox(10, 20, 110, 70));
  panel->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
  // This placement stretches Inner over the whole of Panel, so the image's quad has the panel's
  // corners.
  SceneObject* inner = MakeRect("Inner", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  inner->AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
  auto* image = inner->AddComponent<ui::Image>();
  image->SetColor({1, 0, 0, 0.8f});

  const auto& list = List();
  ASSERT_EQ(list.quads().size(), 1u);
  // Refers into the list, so it is read before the next List call submits new quads. Corner 0 has
  // the lowest x and y and corner 2 the highest: the box from (10, 20) to (110, 70) becomes (20,
  // 40) to (220, 140).
  const auto& q = list.quads()[0];
  // Canvas units double into pixels.
  EXPECT_NEAR(q.corners[0].x, 20, 1e-3f);
  EXPECT_NEAR(q.corners[0].y, 40, 1e-3f);
  EXPECT_NEAR(q.corners[2].x, 220, 1e-3f);
  EXPECT_NEAR(q.corners[2].y, 140, 1e-3f);
  EXPECT_NEAR(q.color.r, 1, 1e-5f);
  EXPECT_NEAR(q.color.a, 0.8f * 0.5f * 0.5f, 1e-5f);

  // Cuts the panel's 0.5 out of the product, so alpha rises from 0.2 to 0.4. Inner's own group
  // still counts.
  inner->GetComponent<ui::CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_NEAR(List().quads()[0].color.a, 0.8f * 0.5f, 1e-5f);
}

TEST_F(Drawing, SortKeysFollowCanvasOrderThenHierarchy) {
  // The canvas with the higher order is made first, so creation order alone would put blue in
  // front of the others and fail the check.
  ui::Canvas* high = MakeCanvas("High", 3);
  ui::Canvas* low = MakeCanvas("Low", 1);
  MakeImage("H", &high->gameObject(), PixelBox(0, 0, 10, 10), Color::blue());
  MakeImage("L1", &low->gameObject(), PixelBox(0, 0, 10, 10), Color::red());
  MakeImage("L2", &low->gameObject(), PixelBox(0, 0, 10, 10), Color::green());
  const auto& list = List();
  std::vector<Color> drawn;
  // Sorted gives the drawing order, and each item's index leads back to its quad. The quads
  // themselves need not be stored in that order.
  for (const auto& item : list.Sorted()) drawn.push_back(list.quads()[item.index].color);
  EXPECT_EQ(drawn, (std::vector<Color>{Color::red(), Color::green(), Color::blue()}));
}

TEST_F(Drawing, HiddenMaskGraphicsAndDisabledGraphicsAreNotDrawn) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* maskImage = MakeImage("Mask", &canvas->gameObject(), PixelBox(0, 0, 100, 100));
  maskImage->gameObject().AddComponent<ui::Mask>()->showMaskGraphic = false;
  ui::Image* child = MakeImage("Child", &maskImage->gameObject(), PixelBox(50, 50, 300, 300), Color::green());
  MakeImage("Off", &canvas->gameObject(), PixelBox(0, 0, 100, 100))->SetEnabled(false);
  const auto& list = List();
  // Only Child is left: the mask hides its own graphic and Off is disabled.
  ASSERT_EQ(list.quads().size(), 1u);
  EXPECT_EQ(list.quads()[0].color, Color::green());
  ASSERT_TRUE(list.quads()[0].clipped);
  // Child reaches to 300, but the mask's rect ends at 100 and cuts it there.
  EXPECT_NEAR(list.quads()[0].clip.xMax(), 100, 1e-3f);
  // A hidden mask graphic still takes hits, below its child. Off covers this point too but is
  // missing because it is disabled.
  EXPECT_EQ(HitNames({75, 75}), (std::vector<std::string>{"Child", "Mask"}));
  EXPECT_EQ(HitNames({150, 150}), std::vector<std::string>{});  // clipped away
  (void)child;
}

TEST_F(Drawing, LinearFillsCropTheQuadAndItsTextureCoordinates) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* bar = MakeImage("Bar", &canvas->gameObject(), PixelBox(0, 0, 400, 50));
  bar->sprite = platform::render::Sprite::Create(std::make_shared<platform::render::Texture>(4, 4));
  bar->type = ui::ImageType::Filled;
  bar->fillMethod = ui::FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  // A copy, since the next List call runs another frame. A quarter of 400 units ends the quad at x
  // 100, and the texture is cropped by the same quarter instead of being squeezed.
  auto q = List().quads().at(0);
  EXPECT_NEAR(q.corners[2].x, 100, 1e-3f);
  EXPECT_NEAR(q.uv.xMax(), 0.25f, 1e-5f);
  EXPECT_TRUE(bar->Raycast({50, 25}));
  // This point is inside the rect but beyond the filled part, so it does not count as a hit.
  EXPECT_FALSE(bar->Raycast({150, 25}));

  bar->fillOrigin = 1;  // from the right
  q = List().quads().at(0);
  // The filled quarter now runs from 300 to 400 and shows the last quarter of the texture.
  EXPECT_NEAR(q.corners[0].x, 300, 1e-3f);
  EXPECT_NEAR(q.uv.xMin(), 0.75f, 1e-5f);
}

TEST_F(Drawing, SlicedImagesKeepTheirBordersAndStretchTheMiddle) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* frame = MakeImage("Frame", &canvas->gameObject(), PixelBox(0, 0, 300, 100));
  auto sprite = platform::render::Sprite::Create(std::make_shared<platform::render::Texture>(30, 30));
  // Borders of 10 on a 30 by 30 texture split it into three equal columns and rows, hence nine
  // quads.
  sprite->SetBorder({10, 10, 10, 10});
  frame->sprite = sprite;
  frame->type = ui::ImageType::Sliced;
  auto quads = List().quads();
  ASSERT_EQ(quads.size(), 9u);
  // Row by row from the bottom: the corners keep 10 texels (10 canvas units at 100 per unit).
  EXPECT_NEAR(quads[0].corners[2].x, 10, 1e-3f);
  EXPECT_NEAR(quads[0].corners[2].y, 10, 1e-3f);
  // Quad 4 is the middle of the 3 by 3 grid. It takes what the borders leave of the 300 units,
  // from 10 to 290.
  EXPECT_NEAR(quads[4].corners[0].x, 10, 1e-3f);
  EXPECT_NEAR(quads[4].corners[2].x, 290, 1e-3f);
  ASSERT_TRUE(quads[0].hasCornerUvs);
  EXPECT_NEAR(quads[0].cornerUvs[2].x, 1.0f / 3, 1e-5f);
  // Quad 8 is the top right corner, whose texture part starts at 20 of 30 texels.
  EXPECT_NEAR(quads[8].cornerUvs[0].y, 2.0f / 3, 1e-5f);

  frame->fillCenter = false;
  EXPECT_EQ(List().quads().size(), 8u);
}

TEST_F(Drawing, ACanvasOnAPlainTransformIsRefusedWithAClearError) {
  // Must exist before the canvas is added, or the error would be logged without being captured.
  platform::core::LogCapture log;
  SceneObject* plain = SceneObject::Create("PlainCanvas");
  plain->AddComponent<ui::Canvas>();
  SceneObject* child = ui::CreateUiObject("Child", &plain->transform());
  child->AddComponent<ui::Image>();
  EXPECT_TRUE(log.Contains("PlainCanvas"));
  EXPECT_TRUE(log.Contains("RectTransform"));
  EXPECT_TRUE(List().quads().empty());
  EXPECT_TRUE(HitNames({540, 960}).empty());
}

// One radial fill to check. The amount is both the input and the expected area.
struct RadialCase {
  ui::FillMethod method;
  int origin;
  float amount;
};

TEST_F(Drawing, RadialFillsCoverTheirShareOfTheRect) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* dial = MakeImage("Dial", &canvas->gameObject(), PixelBox(0, 0, 100, 100));
  dial->type = ui::ImageType::Filled;
  // Amounts where symmetry makes the covered area equal to the amount.
  const RadialCase cases[] = {{ui::FillMethod::Radial360, 0, 0.25f}, {ui::FillMethod::Radial360, 2, 0.5f},
                              {ui::FillMethod::Radial360, 1, 0.75f}, {ui::FillMethod::Radial180, 0, 0.5f},
                              {ui::FillMethod::Radial90, 3, 0.5f}};
  for (const auto& c : cases) {
    // Names the failing case by method and origin, since the cases share one assertion.
    SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
    dial->fillMethod = c.method;
    dial->fillOrigin = c.origin;
    dial->SetFillAmount(c.amount);
    EXPECT_NEAR(Area(dial->FilledPolygon()), c.amount, 1e-4f);
  }
  // A quarter from the bottom, clockwise, covers the lower-left quarter.
  dial->fillMethod = ui::FillMethod::Radial360;
  dial->fillOrigin = 0;
  dial->fillClockwise = true;
  dial->SetFillAmount(0.25f);
  // The rect's centre is (50, 50), so the three points probe three different quarters.
  EXPECT_TRUE(dial->Raycast({25, 25}));
  EXPECT_FALSE(dial->Raycast({75, 25}));
  EXPECT_FALSE(dial->Raycast({25, 75}));
  // The reversed direction fills from the bottom towards the right, so the lower right quarter is
  // hit and the lower left is not.
  dial->fillClockwise = false;
  EXPECT_TRUE(dial->Raycast({75, 25}));
  EXPECT_FALSE(dial->Raycast({25, 25}));
}

TEST_F(Drawing, TextIsLaidOutInItsRectAndSizesItsLayout) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* o = MakeRect("Label", &canvas->gameObject(), PixelBox(100, 100, 400, 200));
  auto* label = o->AddComponent<ui::Text>();
  label->fontSize = 32;
  label->alignment = platform::text::TextAnchor::MiddleCenter;
  label->SetText("<color=#FF0000>Score</color> 10");
  const auto& list = List();
  ASSERT_EQ(list.texts().size(), 1u);
  const auto& run = list.texts()[0];
  EXPECT_NEAR(run.origin.x, 250, 1e-3f);  // the centre of the rect
  EXPECT_NEAR(run.origin.y, 150, 1e-3f);
  // The colour tags shape the run but are not part of its text.
  EXPECT_EQ(run.layout.plainText, "Score 10");
  EXPECT_EQ(run.layout.lineCount, 1);

  // A fitter sizes the rect to the unwrapped text.
  auto* fitter = o->AddComponent<ui::ContentSizeFitter>();
  fitter->horizontalFit = ui::FitMode::PreferredSize;
  // The fitter takes effect during a frame, so the width is read after one.
  engine.Frame();
  platform::text::TextSettings settings;
  settings.fontSize = 32;
  // The expected width comes from the same layout function with the same font size, so the test
  // holds no font measurements of its own.
  const float expected = platform::text::Layout("<color=#FF0000>Score</color> 10", settings).size.x;
  EXPECT_NEAR(Rect(o).rect().width, expected, 1e-3f);

  // Wrapped into a narrow rect the same text takes more lines.
  fitter->SetEnabled(false);
  Rect(o).SetSizeDelta({60, 100});
  // No frame runs after the resize, so layout() itself has to take the new width into account.
  EXPECT_GT(label->layout().lineCount, 1);
}

}  // namespace
}  // namespace test
