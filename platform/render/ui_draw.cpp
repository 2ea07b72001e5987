/*
 * Collects quads and text runs in separate arrays, with a third list recording the order in which
 * they were added. Sorting works on small index entries, so the stored items never move.
 */
#include "platform/render/ui_draw.h"

#include <algorithm>

namespace platform::render {

UiQuad UiQuad::FromRect(const math::Rect& rect, math::Color color, UiSortKey sort) {
  UiQuad q;
  q.corners = {math::Vector2(rect.xMin(), rect.yMin()), math::Vector2(rect.xMin(), rect.yMax()),
               math::Vector2(rect.xMax(), rect.yMax()), math::Vector2(rect.xMax(), rect.yMin())};
  q.color = color;
  q.sort = sort;
  return q;
}

void UiDrawList::Clear() {
  quads_.clear();
  texts_.clear();
  // Entries here index the other two arrays, so all three are emptied together.
  order_.clear();
  ++generation_;
}

void UiDrawList::Add(UiQuad quad) {
  // The size before the push is the slot the quad is about to take.
  order_.push_back({UiDrawItem::Kind::Quad, quads_.size()});
  quads_.push_back(std::move(quad));
}

void UiDrawList::Add(UiTextRun text) {
  order_.push_back({UiDrawItem::Kind::Text, texts_.size()});
  texts_.push_back(std::move(text));
}

std::vector<UiDrawItem> UiDrawList::Sorted() const {
  std::vector<UiDrawItem> items;
  items.reserve(order_.size());
  for (const Entry& e : order_)
    items.push_back({e.kind, e.index, e.kind == UiDrawItem::Kind::Quad ? quads_[e.index].sort : texts_[e.index].sort});
  std::stable_sort(items.begin(), items.end(), [](const UiDrawItem& a, const UiDrawItem& b) { return a.sort < b.sort; });
  return items;
}

}  // namespace platform::render
