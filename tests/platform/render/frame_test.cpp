// What a frame asks the backend to draw: order, materials, authored scenes and the UI list.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/resources.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/spline_shape.h"
#include "platform/render/text_mesh.h"
#include "platform/render/ui_draw.h"
#include "probe.h"

namespace {

using namespace platform::render;
using platform::engine::SceneObject;
using platform::math::Color;

// Builds a scene in code or loads one, runs engine.Frame(), then reads what RenderService kept of
// that frame: the first pass's commands and vertices, and the counters. Commands are checked
// rather than pixels. The fixture's camera stands at z = -10, so an object at z is drawn at
// distance z + 10. The plain tests further down exercise gradients, the UI list and material
// loading without that camera.
class FrameTest : public ::testing::Test {
 protected:
  // Members are initialised before the constructor's body runs, so the engine exists when the
  // camera is made even though it is declared last.
  FrameTest() { rendertest::MakeCamera({0, 0, -10}); }

  // No mesh is assigned to the filter; its default one is what gets drawn. Passing the same
  // material to several boxes makes them share it.
  MeshRenderer* Box(const char* name, float z, std::shared_ptr<Material> material) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition({0, 0, z});
    o->AddComponent<MeshFilter>();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  // Valid only after a frame has drawn: at(0) throws when there is no pass.
  const CameraPass& Pass() { return engine.GetService<RenderService>().lastPasses().at(0); }

  platform::engine::Engine engine{rendertest::Options()};
};

TEST_F(FrameTest, OpaqueByQueueFrontToBackThenTransparentBackToFront) {
  auto opaque = std::make_shared<Material>(Color::red());
  auto late = std::make_shared<Material>(Color::green());
  // Sits between the plain opaque boxes and the transparent queue. The Late box is the nearest of
  // the five, so sorting by distance alone would draw it first.
  late->renderQueue = 2450;
  auto glass = std::make_shared<Material>(Color(1, 1, 1, 0.5f), ShaderKind::Unlit);
  glass->renderQueue = kTransparentQueue;
  // The boxes are created in a mixed order, so creation order cannot produce the expected result
  // by chance.
  Box("GlassNear", 1, glass);
  Box("OpaqueFar", 9, opaque);
  Box("Late", 0, late);
  Box("GlassFar", 8, glass);
  Box("OpaqueNear", 2, opaque);
  engine.Frame();
  std::vector<float> depths;
  // Distances are z + 10: OpaqueNear at z = 2 gives 12, OpaqueFar at 9 gives 19, Late at 0 gives
  // 10, GlassFar at 8 gives 18 and GlassNear at 1 gives 11.
  for (const DrawCommand& c : Pass().commands) depths.push_back(c.distance);
  // Opaque queue 2000 near to far, then queue 2450, then the glass far to near.
  EXPECT_EQ(depths, (std::vector<float>{12, 19, 10, 18, 11}));
  EXPECT_EQ(Pass().commands.back().blend, BlendMode::Alpha);
  EXPECT_EQ(engine.GetService<RenderService>().stats().meshDraws, 5);
}

TEST_F(FrameTest, PerRendererMaterialInstancesLeaveTheSharedMaterialAlone) {
  auto shared = std::make_shared<Material>(Color::white());
  MeshRenderer* a = Box("A", 5, shared);
  MeshRenderer* b = Box("B", 6, shared);
  // The first call to material() gives this renderer a copy of its own, and later calls return
  // that copy. Going through sharedMaterial() instead would change B as well.
  a->material().SetFloat("_Fade", 0.25f);
  a->material().color = Color::blue();
  EXPECT_NE(a->sharedMaterial(), shared);
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_FALSE(shared->HasProperty("_Fade"));
  EXPECT_EQ(&a->material(), a->sharedMaterial().get()) << "the instance is made once";
  engine.Frame();
  // Both are opaque in the same queue, so A at distance 15 comes before B at 16.
  ASSERT_EQ(Pass().commands.size(), 2u);
  EXPECT_EQ(Pass().commands[0].color, Color(0, 0, 1, 0.25f)) << "_Fade multiplies alpha";
  EXPECT_EQ(Pass().commands[1].color, Color::white());
}

TEST_F(FrameTest, AnAuthoredSceneLoadsEveryRendererKindWithItsFields) {
  engine.scenes().LoadScene("Authored");
  engine.Frame();
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 50);
  // The colour is authored as bytes, so the expected value divides each by 255.
  EXPECT_EQ(cam->backgroundColor, Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1));

  auto* pillar = platform::engine::FindObject("Pillar")->GetComponent<MeshRenderer>();
  ASSERT_NE(pillar->sharedMaterial(), nullptr);
  // Compares pointers: the renderer holds the very object that Resources hands out for that path,
  // not a copy, so a change to it reaches its other users.
  EXPECT_EQ(pillar->sharedMaterial(), platform::engine::Resources::Load<Material>("Materials/Glass"));
  EXPECT_FLOAT_EQ(pillar->sharedMaterial()->fade(), 0.5f);
  EXPECT_EQ(pillar->sortingOrder, 2);
  EXPECT_NEAR(pillar->bounds().size().y, 2, 1e-4f);

  auto* sparks = platform::engine::FindObject("Sparks")->GetComponent<ParticleSystem>();
  EXPECT_EQ(sparks->startLifetime.min, 0.5f);
  EXPECT_EQ(sparks->startLifetime.max, 1.5f);
  EXPECT_EQ(sparks->particleCount(), 12);
  // Lifetimes are drawn at random, so the test checks the range instead of exact values.
  for (const Particle& p : sparks->particles()) {
    EXPECT_GE(p.lifetime, 0.5f);
    EXPECT_LE(p.lifetime, 1.5f);
  }
  auto* label = platform::engine::FindObject("Label")->GetComponent<TextMesh>();
  EXPECT_EQ(label->layout().plainText, "+12");
  EXPECT_TRUE(label->layout().glyphs.at(0).bold);

  const RenderStats& stats = engine.GetService<RenderService>().stats();
  EXPECT_EQ(stats.meshDraws, 1);
  EXPECT_EQ(stats.particleDraws, 1);
  EXPECT_EQ(stats.textDraws, 1);
  // One glyph for each character of "+12".
  EXPECT_EQ(stats.glyphs, 3);
  EXPECT_EQ(engine.GetService<RenderService>().lastPasses().size(), 1u) << "the single load replaced the fixture's camera";
}

TEST_F(FrameTest, ARibbonShowsFromBothSidesWhileMeshesCullTheirBackFaces) {
  Box("Box", 5, std::make_shared<Material>(Color::red()));
  SceneObject* rope = SceneObject::Create("Rope");
  rope->AddComponent<SplineShapeRenderer>();
  auto* shape = rope->AddComponent<SplineShapeController>();
  shape->InsertPointAt(0, {-2, 0, 0});
  shape->InsertPointAt(1, {2, 0, 0});
  shape->RefreshShape();
  engine.Frame();
  ASSERT_EQ(Pass().commands.size(), 2u);
  int ribbons = 0;
  for (const DrawCommand& c : Pass().commands) {
    const bool isRibbon = c.color != Color::red();  // the box is red, the ribbon takes the default white
    ribbons += isRibbon ? 1 : 0;
    EXPECT_EQ(c.cull, !isRibbon) << (isRibbon ? "the flat ribbon draws both faces" : "a solid mesh culls its back");
  }
  // The loop would also accept two red, culled commands, so the count makes sure that a ribbon was
  // really drawn.
  EXPECT_EQ(ribbons, 1);
}

TEST_F(FrameTest, WorldTextScalesWithCharacterSizeAndDrawsFromTheGlyphAtlas) {
  SceneObject* o = SceneObject::Create("Score");
  auto* text = o->AddComponent<TextMesh>();
  text->SetText("+12");
  text->fontSize = 40;
  text->characterSize = 0.1f;
  const float small = text->bounds().size().x;
  text->characterSize = 0.2f;
  // Width is proportional to characterSize. The bounds were already read once at 0.1, so a stale
  // layout would still give the old width.
  EXPECT_NEAR(text->bounds().size().x, 2 * small, 1e-3f) << "a changed setting remakes the layout";
  EXPECT_NEAR(text->bounds().center.x, 0, 1e-3f) << "middle-centre anchor";
  engine.Frame();
  ASSERT_EQ(Pass().commands.size(), 1u);
  const DrawCommand& cmd = Pass().commands[0];
  EXPECT_NE(cmd.atlas, nullptr);
  // Three glyphs, each a quad of two triangles with three indices: 18.
  EXPECT_EQ(cmd.indexCount, 3u * 6u);
  text->outlineWidth = 2;
  engine.Frame();
  // Each glyph is now drawn nine times, eight for the outline and once for itself: 18 * 9 = 162.
  EXPECT_EQ(Pass().commands.at(0).indexCount, 3u * 6u * 9u) << "eight outline copies under each glyph";
}

TEST_F(FrameTest, LinesTakeTheirColoursFromTheGradientIncludingAlpha) {
  SceneObject* o = SceneObject::Create("Line");
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPositions({{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  line->colorGradient.colorKeys = {{Color::red(), 0}, {Color::blue(), 1}};
  line->colorGradient.alphaKeys = {{1, 0}, {0, 1}};
  line->startWidth = 0.2f;
  line->endWidth = 0.0f;
  engine.Frame();
  const CameraPass& pass = Pass();
  // Two vertices, one on either side of the line, for each of the three points: 0 and 1 at the
  // start, 2 and 3 in the middle, 4 and 5 at the end.
  ASSERT_EQ(pass.vertices.size(), 6u);
  EXPECT_EQ(pass.vertices[0].color, platform::math::Color32(255, 0, 0, 255));
  // The middle point is at 0.5 along the gradient: half red, half blue, half opaque, and 127.5
  // rounds up to 128.
  EXPECT_EQ(pass.vertices[2].color, platform::math::Color32(128, 0, 128, 128));
  EXPECT_EQ(pass.vertices[5].color.a, 0);
  EXPECT_NEAR((pass.vertices[0].position - pass.vertices[1].position).magnitude(), 0.2f, 1e-4f);
  // The end width is 0, so the last pair of vertices meets in one point.
  EXPECT_NEAR((pass.vertices[4].position - pass.vertices[5].position).magnitude(), 0.0f, 1e-4f);
}

TEST_F(FrameTest, TrailsKeepPointsForTheirLifetimeAndClearOnRequest) {
  SceneObject* o = SceneObject::Create("Comet");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.5f;  // 30 frames
  trail->minVertexDistance = 0.05f;
  for (int i = 0; i < 60; ++i) {
    // Each frame moves 0.1, twice the minimum distance, so no move is too short to add a point.
    // Running 60 frames is twice the lifetime, so the early points have expired by the end.
    o->transform().SetPosition({0.1f * static_cast<float>(i) - 3, 0, 5});
    engine.Frame();
  }
  // One either way is allowed because a point may expire just before or just after the 30th frame.
  EXPECT_NEAR(trail->positionCount(), 30, 1);
  EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 0.1f * 59 - 3, 1e-4f) << "newest last";
  EXPECT_EQ(engine.GetService<RenderService>().stats().lineDraws, 1);
  // The 40 frames outlast the 30 that a point lives, so what remains is the point at the object's
  // own position.
  engine.RunFrames(40);  // standing still: the old points fade out, one stays where it is
  EXPECT_EQ(trail->positionCount(), 1);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(FrameTest, SpritesDrawTheirTextureRectAtTheirSizeInUnits) {
  auto texture = std::make_shared<Texture>(400, 100);
  SceneObject* o = SceneObject::Create("Badge");
  o->transform().SetLocalScale({2, 2, 2});
  auto* sr = o->AddComponent<SpriteRenderer>();
  // The right half of the texture, so u runs from 0.5 to 1. Its 200 by 100 pixels make 2 by 1
  // units at the default scale of 100 pixels to a unit.
  sr->sprite = std::make_shared<Sprite>(texture, platform::math::Rect(200, 0, 200, 100));
  sr->color = Color(1, 1, 1, 0.5f);
  sr->flipX = true;
  engine.Frame();
  ASSERT_EQ(Pass().commands.size(), 1u);
  const DrawCommand& cmd = Pass().commands[0];
  EXPECT_EQ(cmd.texture, texture.get());
  EXPECT_EQ(cmd.blend, BlendMode::Alpha);
  EXPECT_EQ(cmd.color.a, 0.5f);
  const auto& v = Pass().vertices;
  ASSERT_EQ(v.size(), 4u);
  // Vertices 0 and 2 are opposite corners, lower left and upper right, so their difference gives
  // both width and height.
  EXPECT_NEAR(v[2].position.x - v[0].position.x, 4, 1e-4f);  // 2 units wide, scaled by 2
  EXPECT_NEAR(v[2].position.y - v[0].position.y, 2, 1e-4f);
  // Flipping swaps the texture coordinates and leaves the corners where they are.
  EXPECT_EQ(v[0].uv.x, 1.0f) << "flipped: the left edge samples the rect's right edge";
  EXPECT_EQ(v[2].uv.x, 0.5f);
}

TEST(GradientEvaluate, BlendsColourAndAlphaKeysSeparately) {
  Gradient g;
  g.colorKeys = {{Color::black(), 0}, {Color::white(), 0.5f}};
  g.alphaKeys = {{0, 0.5f}, {1, 1}};
  struct Case {
    float t;
    Color expected;
  };
  // Outside its keys each channel holds the nearest one. At 0.25 the colour is halfway to white
  // while alpha still waits at its first key, 0; at 0.75 the colour stays white and alpha is
  // halfway from 0 to 1.
  for (const Case& c : {Case{-1, Color(0, 0, 0, 0)}, Case{0.25f, Color(0.5f, 0.5f, 0.5f, 0)},
                        Case{0.75f, Color(1, 1, 1, 0.5f)}, Case{2, Color(1, 1, 1, 1)}})
    EXPECT_EQ(g.Evaluate(c.t), c.expected) << c.t;
  g.mode = GradientMode::Fixed;
  // Fixed mode does not blend: at 0.25 it takes the key ahead, white at 0.5, rather than the black
  // one behind.
  EXPECT_EQ(g.Evaluate(0.25f), Color(1, 1, 1, 0));
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white());
}

TEST(UiDrawListOrder, SortsByCanvasThenHierarchyKeepingSubmissionOrderForTies) {
  UiDrawList list;
  using platform::math::Rect;
  // The sort pair is canvas, then place in the hierarchy. Red is added first but is on canvas 1,
  // so it goes last; blue at {0, 1} goes first; green and the text tie at {0, 5} and keep the
  // order they were added in.
  list.Add(UiQuad::FromRect(Rect(0, 0, 10, 10), Color::red(), {1, 0}));
  list.Add(UiQuad::FromRect(Rect(0, 0, 10, 10), Color::green(), {0, 5}));
  UiTextRun run;
  run.sort = {0, 5};
  list.Add(run);
  list.Add(UiQuad::FromRect(Rect(0, 0, 10, 10), Color::blue(), {0, 1}));
  const auto sorted = list.Sorted();
  ASSERT_EQ(sorted.size(), 4u);
  // A sorted item holds a kind and an index into the list for that kind, so the kind has to be
  // known before the index is used.
  EXPECT_EQ(list.quads()[sorted[0].index].color, Color::blue());
  EXPECT_EQ(list.quads()[sorted[1].index].color, Color::green());
  EXPECT_EQ(sorted[2].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(list.quads()[sorted[3].index].color, Color::red());
  // Plain quads batch together; the empty text run draws nothing; a clip starts a new batch.
  EXPECT_EQ(CountUiBatches(list), 1);
  UiQuad clipped = UiQuad::FromRect(Rect(0, 0, 5, 5), Color::white(), {2, 0});
  clipped.clipped = true;
  clipped.clip = Rect(0, 0, 4, 4);
  list.Add(clipped);
  // The clipped quad sorts last, on canvas 2, and cannot join the batch before it because its clip
  // differs.
  EXPECT_EQ(CountUiBatches(list), 2);
  list.Clear();
  EXPECT_TRUE(list.empty());
}

TEST_F(FrameTest, TheUiListDrawsAfterTheWorldAndIsCounted) {
  auto& ui = engine.GetService<UiDrawList>();
  ui.Add(UiQuad::FromRect({100, 100, 300, 120}, Color::red()));
  engine.Frame();
  const RenderStats& stats = engine.GetService<RenderService>().stats();
  EXPECT_EQ(stats.uiQuads, 1);
  EXPECT_EQ(stats.uiDrawCalls, 1);
  // The scene holds a camera and nothing to draw, so the UI batch is the whole total.
  EXPECT_EQ(stats.drawCalls, 1);
  EXPECT_EQ(ui.quads().size(), 1u) << "the renderer leaves the list for inspection";
}

TEST(MaterialAsset, ABadMaterialFileIsReportedAndLoadsAsNothing) {
  platform::engine::Engine engine{rendertest::Options()};
  // The capture has to exist before the load, or the message would be logged with nothing
  // listening.
  platform::core::LogCapture log;
  EXPECT_EQ(platform::engine::Resources::Load<Material>("Materials/Missing"), nullptr);
  // The message must name the path that was asked for, since the null result alone does not say
  // which asset failed.
  EXPECT_TRUE(log.Contains("Materials/Missing"));
}

}  // namespace
