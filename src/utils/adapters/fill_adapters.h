#pragma once
/// Fill adapters over UI images, sliders and mesh material floats.

#include <string>

#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/widgets.h"
#include "utils/adapters/adapter_interfaces.h"

namespace game::utils {

/// The base of the fill components.
class BaseFill : public platform::engine::Behaviour, public IFill {
  TR_COMPONENT(BaseFill, platform::engine::Behaviour)
};

/// A material float and how long a fill of it takes.
struct FillWrapper {
  std::string Property;  ///< the material's float property
  float Duration = 0;    ///< seconds
  static void Fields(platform::engine::FieldList<FillWrapper>& f) {
    f("Property", &FillWrapper::Property);
    f("Duration", &FillWrapper::Duration);
  }
};

/// Fills a UI image's fill amount over fillDuration.
class ImageAdapter : public BaseFill {
  TR_COMPONENT(ImageAdapter, BaseFill)

 public:
  void Awake() override;
  platform::tasks::Task<> Fill(float percents) override;
  float fillDuration = 0;  ///< seconds
  static void Fields(platform::engine::FieldList<ImageAdapter>& f) { f("fillDuration", &ImageAdapter::fillDuration); }

 private:
  platform::engine::Ref<platform::ui::Image> image_;
};

/// Fills a UI slider's value over fillDuration.
class SliderAdapter : public BaseFill {
  TR_COMPONENT(SliderAdapter, BaseFill)

 public:
  void Awake() override;
  platform::tasks::Task<> Fill(float percents) override;
  float fillDuration = 0.25f;  ///< seconds
  static void Fields(platform::engine::FieldList<SliderAdapter>& f) { f("fillDuration", &SliderAdapter::fillDuration); }

 private:
  platform::engine::Ref<platform::ui::Slider> slider_;
};

/// Fills a float of the mesh renderer's shared material (every renderer sharing it changes).
class MeshAdapter : public BaseFill {
  TR_COMPONENT(MeshAdapter, BaseFill)

 public:
  void Awake() override;
  platform::tasks::Task<> Fill(float percents) override;
  FillWrapper fill;  ///< which float and how fast
  static void Fields(platform::engine::FieldList<MeshAdapter>& f) { f("fill", &MeshAdapter::fill); }

 private:
  platform::engine::Ref<platform::render::MeshRenderer> renderer_;
};

}  // namespace game::utils
