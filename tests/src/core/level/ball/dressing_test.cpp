// The ball's dressing: the counting score text, the fire look and the fixed rotation.

#include <string>
#include <vector>

#include "ball_fixture.h"
#include "core/level/ball/ball_dressing.h"
#include "meta/read_only_user.h"
#include "platform/render/gradient.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"

namespace ball_test {
namespace {

using game::level::FireParticle;
using game::level::FreezeRotation;
using game::level::ScoreRenderer;
using platform::render::GradientAlphaKey;

// Shortening starts above 10000, not at it, and cuts instead of rounding: 25999 / 1000 is shown as
// 25K, not 26K.
TEST(ScoreRendererFormat, LargeValuesAreShownInThousands) {
  const struct {
    float v;
    const char* shown;
  } cases[] = {{0, "0"}, {980, "980"}, {10000, "10000"}, {10001, "10K"}, {25999, "25K"}, {12.5f, "12.5"}};
  for (const auto& c : cases) EXPECT_EQ(ScoreRenderer::FormatValue(c.v), c.shown) << c.v;
}

// The entire text has to be a finite number. Spaces around it and an exponent are accepted, but
// "12K" is not read as 12 or 12000, so a shortened text can't be turned back into its value.
TEST(ScoreRendererFormat, ATextThatIsNotOneNumberCountsAsZero) {
  const struct {
    const char* text;
    float value;
  } cases[] = {{"980", 980}, {"12K", 0}, {"", 0}, {"MAX", 0}, {" 42 ", 42}, {"1e3", 1000}, {"nan", 0}};
  for (const auto& c : cases) EXPECT_EQ(ScoreRenderer::ParseShown(c.text), c.value) << c.text;
}

class ScoreRendererTest : public BallTest {
 protected:
  render::TextMesh* MakeText(const std::string& shown) {
    auto* text = engine::SceneObject::Create("Text")->AddComponent<render::TextMesh>();
    text->SetText(shown);
    return text;
  }

  /// The numbers the text shows at every frame for `seconds`.
  std::vector<std::string> Watch(render::TextMesh* text, float seconds) {
    std::vector<std::string> shown;
    // Adding 0.5 rounds to the nearest frame: 0.3 s is 18 frames even when the float division
    // gives slightly less.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      Frames(1);
      shown.push_back(text->text());
    }
    return shown;
  }
};

TEST_F(ScoreRendererTest, CountsFromTheShownNumberInWholeNumbers) {
  render::TextMesh* text = MakeText("980");
  // Declared before the renderer, which reads it through a read-only view, so it is destroyed
  // after the renderer.
  platform::rx::ReactiveProperty<int> score(1200);
  ScoreRenderer renderer(score.ToReadOnly(), text);
  renderer.Render();
  const auto shown = Watch(text, 0.3f);
  float last = 980;
  bool between = false;
  for (const auto& s : shown) {
    const float v = ScoreRenderer::ParseShown(s);
    // Going through int and back must give the same text; "1000.5" would fail. Both ends are below
    // 10000, so no "K" form can appear.
    EXPECT_EQ(std::to_string(static_cast<int>(v)), s);  // whole numbers only
    EXPECT_GE(v, last);
    // Needs at least one value strictly between the ends; a text that jumped straight to 1200
    // would pass the other checks.
    between |= v > 980 && v < 1200;
    last = v;
  }
  EXPECT_TRUE(between);
  EXPECT_EQ(shown.back(), "1200");
}

// "12K" can't be parsed, so the count starts at 0 and climbs to 9000 instead of falling from
// 12000.
TEST_F(ScoreRendererTest, AThousandsTextCountsFromZero) {
  render::TextMesh* text = MakeText("12K");
  platform::rx::ReactiveProperty<int> score(9000);
  ScoreRenderer renderer(score.ToReadOnly(), text);
  renderer.Render();
  const auto shown = Watch(text, 0.3f);
  // After one frame the count must still be below 1800, which rules out a start near 9000 or
  // 12000.
  EXPECT_LT(ScoreRenderer::ParseShown(shown.front()), 9000 * 0.2f);
  EXPECT_EQ(shown.back(), "9000");
}

TEST_F(ScoreRendererTest, ASecondRenderStartsWhereTheFirstStopped) {
  render::TextMesh* text = MakeText("0");
  platform::rx::ReactiveProperty<int> score(1000);
  ScoreRenderer renderer(score.ToReadOnly(), text);
  renderer.Render();
  // Six frames are 0.1 s, part of the way through the count; the two assertions below make sure of
  // it.
  Frames(6);
  const float reached = ScoreRenderer::ParseShown(text->text());
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, 1000);
  score.SetValue(0);
  renderer.Render();
  const auto shown = Watch(text, 0.3f);
  EXPECT_LE(ScoreRenderer::ParseShown(shown.front()), reached);
  // The first count has to be stopped by the second Render. Left running, it would go on towards
  // 1000 and lift the text above the point it had reached.
  for (const auto& s : shown) EXPECT_LE(ScoreRenderer::ParseShown(s), reached);
  EXPECT_EQ(shown.back(), "0");
}

// --- fire look -----------------------------------------------------------------------------

TEST(FireAlphaKeys, TheFirstKeyCarriesTheEffectAndShortGradientsStayInRange) {
  const std::vector<GradientAlphaKey> none;
  const std::vector<GradientAlphaKey> one = {{0.8f, 0.1f}};
  const std::vector<GradientAlphaKey> two = {{0.8f, 0.1f}, {0.2f, 1.0f}};
  const std::vector<GradientAlphaKey> three = {{0.8f, 0.1f}, {0.5f, 0.5f}, {0.0f, 1.0f}};

  auto keys = FireParticle::FireAlphaKeys(none, 1.0f, 0.5f);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_FLOAT_EQ(keys[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(keys[0].time, 0.0f);

  keys = FireParticle::FireAlphaKeys(one, 0.8f, 0.5f);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_FLOAT_EQ(keys[0].alpha, 0.4f);
  EXPECT_FLOAT_EQ(keys[0].time, 0.1f);

  for (const auto* authored : {&two, &three}) {
    keys = FireParticle::FireAlphaKeys(*authored, 0.8f, 0.5f);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[0].alpha, 0.4f);
    EXPECT_FLOAT_EQ(keys[0].time, 0.1f);
    EXPECT_FLOAT_EQ(keys[1].alpha, (*authored)[1].alpha);
    EXPECT_FLOAT_EQ(keys[1].time, (*authored)[1].time);
  }
}

class FireParticleTest : public BallTest {
 protected:
  /// A fire look with a trail (first alpha 0.8) and a glow child, as a ball's template has it.
  FireParticle* MakeFire(std::vector<GradientAlphaKey> alphaKeys = {{0.8f, 0.0f}, {0.1f, 1.0f}}) {
    engine::SceneObject* object = engine::SceneObject::Create("Fire");
    // Inactive while the trail and glow are assigned, because the look prepares itself when it
    // wakes.
    object->SetActive(false);
    auto* trail = object->AddComponent<render::TrailRenderer>();
    trail->colorGradient.alphaKeys = std::move(alphaKeys);
    engine::SceneObject* glowObject = engine::SceneObject::Create("Glow", &object->transform());
    auto* glow = glowObject->AddComponent<render::ParticleSystem>();
    auto* fire = object->AddComponent<FireParticle>();
    fire->trailRenderer = trail;
    fire->glow = glow;
    object->SetActive(true);
    return fire;
  }

  static game::meta::ReadOnlyUser UserWithSpeed(std::uint32_t level) {
    // The ability list can only be given along with an existing record, so an empty one is made
    // first.
    game::meta::ReadOnlyUser first{std::vector<game::meta::UserBooster>{}};
    return game::meta::ReadOnlyUser(first, std::vector<game::meta::UserAbility>{{game::AbilityTypes::Speed, level}});
  }
};

TEST_F(FireParticleTest, HiddenUntilRenderedAndTheGlowShowsAboveSpeedLevelFive) {
  FireParticle* fire = MakeFire();
  // MakeFire ended by activating the object, so the look hid itself on waking and waits for its
  // first Render.
  EXPECT_FALSE(fire->gameObject().activeSelf());
  const struct {
    std::uint32_t level;
    bool glow;
  } cases[] = {{1, false}, {5, false}, {6, true}, {9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    fire->Render(UserWithSpeed(c.level), {});
    EXPECT_TRUE(fire->gameObject().activeSelf());
    EXPECT_EQ(fire->glow->gameObject().activeSelf(), c.glow);
  }
}

TEST_F(FireParticleTest, TheLookFollowsTheSpeedValueFromTheAuthoredAlpha) {
  FireParticle* fire = MakeFire();
  // The first key becomes 0.8 * 1.6 = 1.28, which is not cut to 1; the second key keeps its 0.1,
  // and the glow's alpha is 1.6 * 0.05 = 0.08.
  fire->Apply(6, 1.6f);
  EXPECT_FLOAT_EQ(fire->trailRenderer->colorGradient.alphaKeys[0].alpha, 0.8f * 1.6f);
  EXPECT_FLOAT_EQ(fire->trailRenderer->colorGradient.alphaKeys[1].alpha, 0.1f);
  EXPECT_FLOAT_EQ(fire->glow->startColor.a, 1.6f * 0.05f);
  // The factor is applied to the authored 0.8 each time; working from the current 1.28 would give
  // 2.048.
  fire->Apply(6, 1.6f);  // rendering again does not compound
  EXPECT_FLOAT_EQ(fire->trailRenderer->colorGradient.alphaKeys[0].alpha, 0.8f * 1.6f);
}

// The copied gradient already holds 1.28. The copy must still know the authored 0.8, or its own
// Apply would multiply the effect in twice.
TEST_F(FireParticleTest, ACopyOfALiveLookStartsFromTheTemplatesAlpha) {
  FireParticle* fire = MakeFire();
  fire->Apply(6, 1.6f);
  engine::SceneObject* copyObject = engine::Instantiate(fire->gameObject());
  auto* copy = copyObject->GetComponent<FireParticle>();
  ASSERT_NE(copy, nullptr);
  copy->Apply(6, 1.6f);
  EXPECT_FLOAT_EQ(copy->trailRenderer->colorGradient.alphaKeys[0].alpha, 0.8f * 1.6f);
}

// With no authored key the alpha counts as 1, so a value of 1.2 gives one key of 1.2 and nothing
// is read from the empty list.
TEST_F(FireParticleTest, AGradientWithoutAlphaKeysStillGetsItsLook) {
  FireParticle* fire = MakeFire({});
  fire->Apply(2, 1.2f);
  ASSERT_EQ(fire->trailRenderer->colorGradient.alphaKeys.size(), 1u);
  EXPECT_FLOAT_EQ(fire->trailRenderer->colorGradient.alphaKeys[0].alpha, 1.2f);
}

TEST_F(FireParticleTest, WithoutAPlayerRecordNothingShows) {
  FireParticle* fire = MakeFire();
  // Called without a record, it has no speed level to work from and leaves the object hidden as it
  // was after waking.
  fire->Render();
  EXPECT_FALSE(fire->gameObject().activeSelf());
}

TEST_F(BallTest, FreezeRotationKeepsTheWorldRotationAtNone) {
  engine::SceneObject* parent = engine::SceneObject::Create("Parent");
  engine::SceneObject* child = engine::SceneObject::Create("Child", &parent->transform());
  child->AddComponent<FreezeRotation>();
  parent->transform().SetRotation(math::Quaternion::Euler({0, 0, 45}));
  // The correction is made by the component as frames run, so the child's rotation is read only
  // after one.
  Frames(1);
  // Compared as an angle with a small tolerance, since undoing the parent's 45 degrees in floats
  // need not give an exact identity.
  EXPECT_LT(math::Quaternion::Angle(child->transform().rotation(), math::Quaternion::identity()), 0.01f);
}

}  // namespace
}  // namespace ball_test
