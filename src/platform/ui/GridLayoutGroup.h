#pragma once
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Math.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/TextAnchor.h"

namespace pg {

template <class T>
class Reflector;

// Places the active children in a grid of equal cells, row by row from the top left. The
// canvas runs it in its layout pass, so children added by code line up by the next frame
// (or at once through Arrange).
class GridLayoutGroup final : public Component {
    PG_COMPONENT(GridLayoutGroup)
public:
    static void Reflect(Reflector<GridLayoutGroup>& r);

    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    PG_ENUM_NAMES(Constraint, Constraint::Flexible, Constraint::FixedColumnCount,
                  Constraint::FixedRowCount)

    RectOffset padding;
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f};
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange();
};

}  // namespace pg
