/*
 * Places the active children of a rect in a grid of equal cells, filled row by row from the top
 * left. Arrange works out the column count from the constraint, derives the rows, aligns the whole
 * block inside the padding and then overwrites each child's anchors, size and position.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void RectOffset::Reflect(Reflector<RectOffset>& r) {
    r.Field("left", &RectOffset::left);
    r.Field("right", &RectOffset::right);
    r.Field("top", &RectOffset::top);
    r.Field("bottom", &RectOffset::bottom);
}

void GridLayoutGroup::Reflect(Reflector<GridLayoutGroup>& r) {
    r.Field("padding", &GridLayoutGroup::padding);
    r.Field("cellSize", &GridLayoutGroup::cellSize);
    r.Field("spacing", &GridLayoutGroup::spacing);
    r.Field("childAlignment", &GridLayoutGroup::childAlignment);
    r.Field("constraint", &GridLayoutGroup::constraint);
    r.Field("constraintCount", &GridLayoutGroup::constraintCount);
    r.Method("Arrange", &GridLayoutGroup::Arrange);
}

void GridLayoutGroup::Arrange() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform()->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) cells.push_back(rt);
    }
    if (cells.empty()) return;
    Rect r = self->rect();
    int n = static_cast<int>(cells.size());
    // Also keeps the row-count division below from dividing by zero.
    int count = std::max(constraintCount, 1);
    int columns = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = count;
            break;
        case Constraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows need 3 columns.
            columns = (n + count - 1) / count;
            break;
        case Constraint::Flexible: {
            float inner = r.width - static_cast<float>(padding.left + padding.right);
            float step = cellSize.x + spacing.x;
            // The last column needs no spacing after it, so one spacing is added to the width: 320
            // inside with 100-wide cells and spacing 10 gives 330 / 110, or 3 columns. The small
            // addend keeps rounding from losing an exact fit.
            columns =
                step > 0 ? static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step)) : n;
            break;
        }
    }
    columns = std::clamp(columns, 1, n);
    int rows = (n + columns - 1) / columns;
    Vec2 block(columns * cellSize.x + (columns - 1) * spacing.x,
               rows * cellSize.y + (rows - 1) * spacing.y);
    Vec2 free(r.width - static_cast<float>(padding.left + padding.right) - block.x,
              r.height - static_cast<float>(padding.top + padding.bottom) - block.y);
    Vec2 frac = AnchorFraction(childAlignment);
    // Offsets from the top-left corner, growing right and down.
    float startX = static_cast<float>(padding.left) + free.x * frac.x;
    // startY runs downwards while frac.y runs upwards, hence the flip: a fraction of 1 starts
    // right at the top padding.
    float startY = static_cast<float>(padding.top) + free.y * (1.0f - frac.y);
    for (int i = 0; i < n; ++i) {
        RectTransform* c = cells[static_cast<size_t>(i)];
        const int column = i % columns, row = i / columns;
        float x = startX + static_cast<float>(column) * (cellSize.x + spacing.x);
        float y = startY + static_cast<float>(row) * (cellSize.y + spacing.y);
        c->anchorMin = c->anchorMax = Vec2(0.0f, 1.0f);
        c->sizeDelta = cellSize;
        // Moves from the cell's top-left corner to the child's pivot: a 100 by 50 cell at x 10, y
        // 20 with a centred pivot gets (60, -45).
        c->anchoredPosition = {x + cellSize.x * c->pivot.x,
                               -(y + cellSize.y * (1.0f - c->pivot.y))};
        c->ApplyLayout();
    }
}

}  // namespace pg
