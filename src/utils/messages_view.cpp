/*
 * Puts short texts on screen and keeps a process-wide list of them. Each text is logged and
 * recorded first, and then goes to the current engine's service, which rents a pooled text,
 * parents it to the canvas and moves it upward. When the move completes, the text returns to the
 * pool for the next toast. Repeating toasts are timers owned by the same service, and each tick
 * re-enters by the public call, so it is logged and recorded again.
 */
#include "utils/messages_view.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "platform/rx/time_sources.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "utils/adapters/adapters.h"
#include "utils/helpers/universal_objects_pool.h"

namespace game::utils {

namespace {

// One list for the whole process, whichever engine is current, so it carries over from one engine
// to the next until it is cleared.
std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}

/// Above the loading overlay and every screen.
constexpr int kToastSortingOrder = 30000;

/// The toast state of one engine: the canvas, the pool and the repeating toasts.
class ToastService final : public platform::engine::EngineService {
 public:
  explicit ToastService(platform::engine::Engine& engine) { (void)engine; }
  ~ToastService() override {
    // The timers end with the service, so no tick is left to raise toasts for an engine that is
    // gone.
    for (auto& d : repeats_) d.Dispose();
  }

  // The template is loaded on the first toast only; later calls reuse the same pool.
  UniversalObjectsPool<UiTextAdapter>& Pool() {
    if (!pool_) {
      auto prefab = platform::engine::Resources::Load<platform::engine::Template>("MessagePrefab");
      pool_ = std::make_unique<UniversalObjectsPool<UiTextAdapter>>(std::move(prefab), 2);
    }
    return *pool_;
  }

  platform::ui::Canvas& Canvas() {
    if (auto* existing = canvas_.get()) return *existing;
    // Kept across scene loads: a toast shown while "Loading" is the active scene must not land
    // in it and vanish with it, and pooled texts parented here stay valid.
    platform::engine::SceneObject* obj = platform::ui::CreateUiObject("MessagesCanvas");
    platform::engine::DontDestroyOnLoad(*obj);
    auto* canvas = obj->AddComponent<platform::ui::Canvas>();
    canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(kToastSortingOrder);
    auto* scaler = obj->AddComponent<platform::ui::CanvasScaler>();
    scaler->uiScaleMode = platform::ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1125, 2436};
    canvas_ = canvas;
    return *canvas;
  }

  void Show(const std::string& text) {
    auto& pool = Pool();
    UiTextAdapter* toast = pool.Rent();
    platform::ui::Canvas& canvas = Canvas();
    toast->SetText(text);
    platform::engine::SceneObject& obj = toast->gameObject();
    obj.SetName("Message");
    obj.transform().SetParent(&canvas.transform(), false);
    // A reused text may still stand where its last rise ended. As the move below is relative,
    // starting from 0 ends at 100; starting from a leftover 100 would end at 200.
    obj.transform().SetLocalPosition({0, 0, 0});
    obj.transform().SetLocalScale({1, 1, 1});
    // The text can be destroyed while it rises, so the callback holds a reference that then reads
    // as null, and nothing is returned to the pool.
    platform::engine::Ref<UiTextAdapter> ref(toast);
    platform::tween::DOLocalMove(obj.transform(), {0, MessagesView::kRiseDistance, 0}, MessagesView::kRiseSeconds)
        .SetRelative()
        .SetLink(obj)
        .OnComplete([this, ref] {
          if (UiTextAdapter* t = ref.get()) pool_->Return(t);
        });
  }

  void Repeat(const std::string& text, float period) {
    // The subscription is kept here because the destructor has to dispose it. Two calls with the
    // same text make two independent timers.
    repeats_.push_back(platform::rx::Interval(period).Subscribe([text](std::int64_t) { MessagesView::Message(text); }));
  }

 private:
  std::unique_ptr<UniversalObjectsPool<UiTextAdapter>> pool_;
  platform::engine::Ref<platform::ui::Canvas> canvas_;
  std::vector<platform::rx::Disposable> repeats_;
};

}  // namespace

void MessagesView::Message(std::string_view text) {
  platform::core::Log::Info("Toast: " + std::string(text));
  // Recorded before the engine is looked up, so a text counts as shown even with no engine
  // running.
  Shown().emplace_back(text);
  platform::engine::Engine* engine = platform::engine::Engine::TryCurrent();
  if (engine == nullptr) return;
  try {
    engine->GetService<ToastService>().Show(std::string(text));
  } catch (const std::exception& e) {
    // A toast is a courtesy: its failure must not break the caller's own work.
    platform::core::Log::Error("MessagesView: the toast could not be shown: " + std::string(e.what()));
  }
}

void MessagesView::Message(std::string_view text, float everyTime) {
  if (everyTime == 0) {
    Message(text);
    return;
  }
  // Written as a negation to catch NaN, which fails both `== 0` and `> 0`; `everyTime <= 0` would
  // let it through to the timer.
  if (!(everyTime > 0)) {
    platform::core::Log::Error("MessagesView: a repeating toast needs a positive period; shown once");
    Message(text);
    return;
  }
  // The timer's first tick comes one period later, so this call supplies the toast at once: a
  // period of 5 gives toasts at 0, 5 and 10 seconds.
  Message(text);
  if (platform::engine::Engine* engine = platform::engine::Engine::TryCurrent()) {
    engine->GetService<ToastService>().Repeat(std::string(text), everyTime);
  }
}

platform::ui::Canvas& MessagesView::Canvas() {
  return platform::engine::Engine::Current().GetService<ToastService>().Canvas();
}

const std::vector<std::string>& MessagesView::ShownForTests() { return Shown(); }
void MessagesView::ClearShownForTests() { Shown().clear(); }

}  // namespace game::utils
