// Layout groups, content size fitting and when layouts are rebuilt.

#include <gtest/gtest.h>

#include "platform/ui/layout.h"
#include "ui_fixture.h"

namespace test {
namespace {

using ui::LayoutElement;

// Checks where layout groups and fitters put their children and when they do that work. Tests
// create a canvas without a scaler, so canvas units equal screen pixels, add a group and its
// children, and then let a frame or a forced update run the layout. Positions may be read only
// after that step. Children report their wishes through a layout element, and results are compared
// as pixel boxes.
class Layout : public UiTest {
 protected:
  /// A child with a layout element asking for a preferred size (and optional flexible sizes).
  SceneObject* Item(SceneObject* parent, const std::string& name, float prefW, float prefH, float flexW = -1,
                    float flexH = -1) {
    // The rect starts at the default 100x100, so a group that ignored the preferred sizes would
    // often show up as a wrong box.
    SceneObject* o = MakeRect(name, parent);
    auto* e = o->AddComponent<LayoutElement>();
    e->preferredWidthValue = prefW;
    e->preferredHeightValue = prefH;
    // The default of -1 means no flexible size is asked for, and such a child gets no share of the
    // surplus unless the group forces expansion.
    e->flexibleWidthValue = flexW;
    e->flexibleHeightValue = flexH;
    return o;
  }
  // The bottom-left and top-right corners are enough because the rects in these tests are not
  // rotated.
  static platform::math::Rect Box(SceneObject* o) {
    const auto c = Rect(o).GetWorldCorners();
    return platform::math::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
  }
  static void ExpectBox(SceneObject* o, float x0, float y0, float x1, float y1) {
    // Names the object in failure messages, since one test checks several boxes through the same
    // four lines.
    SCOPED_TRACE(o->name());
    const auto b = Box(o);
    EXPECT_NEAR(b.xMin(), x0, 1e-3f);
    EXPECT_NEAR(b.yMin(), y0, 1e-3f);
    EXPECT_NEAR(b.xMax(), x1, 1e-3f);
    EXPECT_NEAR(b.yMax(), y1, 1e-3f);
  }
};

TEST_F(Layout, VerticalGroupStacksFromTheTopWithPaddingAndSpacing) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* list = MakeRect("List", &canvas->gameObject(), PixelBox(100, 100, 400, 1000));
  auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
  // The order is left, right, top, bottom. Four different values make a swapped side visible: 10
  // and 20 shape the width, 30 and 40 the height.
  group->padding = {10, 20, 30, 40};
  group->spacing = 5;
  // Keeps the items at their preferred heights. The list is 900 high and needs only 375, and the
  // rest stays empty at the bottom.
  group->childForceExpandHeight = false;
  // Overrides the preferred width of 50, so both items fill the inner 270.
  group->childForceExpandWidth = true;
  SceneObject* a = Item(list, "A", 50, 100);
  SceneObject* b = Item(list, "B", 50, 200);
  ui::Canvas::ForceUpdateCanvases();
  // Width: the inner width 300 - 10 - 20; heights as preferred, from the top padding down.
  ExpectBox(a, 110, 1000 - 30 - 100, 380, 1000 - 30);
  ExpectBox(b, 110, 1000 - 30 - 100 - 5 - 200, 380, 1000 - 30 - 100 - 5);
  EXPECT_NEAR(group->preferredHeight(), 30 + 100 + 5 + 200 + 40, 1e-3f);
}

TEST_F(Layout, HorizontalGroupSharesSurplusByFlexibleSizeAndAlignsAcross) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* row = MakeRect("Row", &canvas->gameObject(), PixelBox(0, 0, 600, 100));
  auto* group = row->AddComponent<ui::HorizontalLayoutGroup>();
  // Without forced expansion only the flexible sizes decide who gets surplus, which is why the
  // fixed item stays at 100.
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = false;
  group->childAlignment = platform::text::TextAnchor::MiddleLeft;
  SceneObject* fixed = Item(row, "Fixed", 100, 40);
  SceneObject* one = Item(row, "One", 100, 40, 1);
  SceneObject* three = Item(row, "Three", 100, 40, 3);
  ui::Canvas::ForceUpdateCanvases();
  // 300 of surplus goes 1:3 to the flexible children; heights are centred in the row.
  ExpectBox(fixed, 0, 30, 100, 70);
  // The shares are 300 / 4 = 75 and 3 * 75 = 225, added to the preferred 100: widths of 175 and
  // 325.
  ExpectBox(one, 100, 30, 275, 70);
  ExpectBox(three, 275, 30, 600, 70);
}

TEST_F(Layout, GroupsWithoutFlexibleChildrenAlignTheBlock) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* row = MakeRect("Row", &canvas->gameObject(), PixelBox(0, 0, 600, 100));
  auto* group = row->AddComponent<ui::HorizontalLayoutGroup>();
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = true;
  group->spacing = 10;
  // With no flexible child the surplus goes to the alignment. The block is 100 + 10 + 100 = 210
  // wide, so aligned right in 600 it starts at 390. Vertically the alignment has no effect, as the
  // children are stretched to the full height.
  group->childAlignment = platform::text::TextAnchor::LowerRight;
  SceneObject* a = Item(row, "A", 100, 40);
  SceneObject* b = Item(row, "B", 100, 40);
  ui::Canvas::ForceUpdateCanvases();
  ExpectBox(a, 390, 0, 490, 100);
  ExpectBox(b, 500, 0, 600, 100);
}

TEST_F(Layout, InactiveAndIgnoringChildrenTakeNoPlaceAndActivationRelays) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* list = MakeRect("List", &canvas->gameObject(), PixelBox(0, 0, 200, 1000));
  auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  group->childControlHeight = false;  // heights are the children's own (100 by default)
  SceneObject* a = MakeRect("A", list);
  // Its height of 50 differs from the 100 of its neighbours, so the place it takes later is easy
  // to tell apart.
  SceneObject* hidden = MakeRect("Hidden", list, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 50}});
  hidden->SetActive(false);
  SceneObject* free = MakeRect("Free", list);
  // Sits between Hidden and B in child order. If it were counted, B would be pushed down by
  // another 100.
  free->AddComponent<LayoutElement>()->ignoreLayout = true;
  SceneObject* b = MakeRect("B", list);
  engine.Frame();
  ExpectBox(a, 0, 900, 200, 1000);
  ExpectBox(b, 0, 800, 200, 900);

  // A plain object (no component announces it) becoming active still makes room for itself.
  hidden->SetActive(true);
  engine.Frame();
  ExpectBox(a, 0, 900, 200, 1000);
  ExpectBox(hidden, 0, 850, 200, 900);
  // Hidden takes its slot by child order, between A and B, so B moves down by 50 while A stays.
  ExpectBox(b, 0, 750, 200, 850);
}

TEST_F(Layout, GridFillsRowsFromTheChosenCorner) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* grid = MakeRect("Grid", &canvas->gameObject(), PixelBox(0, 0, 330, 1000));
  auto* g = grid->AddComponent<ui::GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  // Three columns need 3 * 100 + 2 * 10 = 320 of the 330 available, so the fourth cell begins the
  // second row. That row's top is 1000 - 50 - 20 = 930.
  g->constraint = ui::GridConstraint::FixedColumnCount;
  g->constraintCount = 3;
  std::vector<SceneObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), grid));
  ui::Canvas::ForceUpdateCanvases();
  ExpectBox(cells[0], 0, 950, 100, 1000);
  ExpectBox(cells[2], 220, 950, 320, 1000);
  ExpectBox(cells[3], 0, 880, 100, 930);
  EXPECT_NEAR(g->preferredHeight(), 50 + 20 + 50, 1e-3f);

  g->startCorner = ui::GridCorner::UpperRight;
  // Forces the layout again after the field was changed, so the boxes can be read without running
  // a frame.
  ui::LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(grid));
  // Starting from the right mirrors the cells within the 320-wide block and not within the whole
  // grid, so the first cell ends at 320 and not at 330.
  ExpectBox(cells[0], 220, 950, 320, 1000);
  ExpectBox(cells[3], 220, 880, 320, 930);
}

TEST_F(Layout, ContentSizeFitterGrowsAListWithItsItems) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  Placement top;
  top.anchorMin = {0, 1};
  top.anchorMax = {1, 1};
  // With the pivot on the top edge the content grows downwards and its top stays in place.
  top.pivot = {0.5f, 1};
  // Starts at zero height, so the height measured later comes entirely from the fitter.
  top.sizeDelta = {0, 0};
  SceneObject* content = MakeRect("Content", &canvas->gameObject(), top);
  auto* group = content->AddComponent<ui::VerticalLayoutGroup>();
  group->spacing = 10;
  group->childForceExpandHeight = false;
  auto* fitter = content->AddComponent<ui::ContentSizeFitter>();
  fitter->verticalFit = ui::FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) Item(content, "Item" + std::to_string(i), 10, 100);
  engine.Frame();
  EXPECT_NEAR(Rect(content).rect().height, 4 * 100 + 3 * 10, 1e-3f);
  // Adding a child is the only change here; no rebuild is requested by hand. One more item and one
  // more gap take the height from 430 to 540.
  Item(content, "Item4", 10, 100);
  engine.Frame();
  EXPECT_NEAR(Rect(content).rect().height, 5 * 100 + 4 * 10, 1e-3f);
}

TEST_F(Layout, NothingChangedMeansNoRebuild) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  SceneObject* list = MakeRect("List", &canvas->gameObject(), PixelBox(0, 0, 200, 1000));
  list->AddComponent<ui::VerticalLayoutGroup>();
  Item(list, "A", 10, 100);
  // Lets the rebuilds caused by the setup finish, so that the counter is steady before it is read.
  engine.RunFrames(2);
  auto& system = ui::UiSystem::Get();
  const auto before = system.layoutRebuilds();
  engine.RunFrames(3);
  EXPECT_EQ(system.layoutRebuilds(), before);
  Rect(list).SetSizeDelta({300, 1000});
  engine.Frame();
  // Exactly one more: a single resize must neither be missed nor lay out the list twice.
  EXPECT_EQ(system.layoutRebuilds(), before + 1);
}

}  // namespace
}  // namespace test
