/*
 * The first area that holds the saved centre decides size, position and state; the fallback gives
 * no position.
 */
#include "ui/placement.h"

#include <algorithm>

namespace corvane {

OpeningPlacement opening_placement(const std::optional<WindowPlacement>& saved, const QList<QRect>& areas) {
    if (saved) {
        const QRect rect(saved->x, saved->y, saved->width, saved->height);
        for (const QRect& area : areas) {
            if (!area.contains(rect.center())) continue;
            // Bounding the size first keeps the upper limit of each std::clamp from falling below
            // its lower one. In an area 1920 wide from 0, a window at x 1200, 1000 wide, moves to
            // 1919 + 1 - 1000 = 920.
            const QSize size = rect.size().boundedTo(area.size());
            // Kept inside the area, so that a screen grown smaller since does not hide an edge.
            const int x = std::clamp(rect.x(), area.left(), area.right() + 1 - size.width());
            const int y = std::clamp(rect.y(), area.top(), area.bottom() + 1 - size.height());
            return {size, QPoint(x, y), saved->maximised};
        }
    }
    if (areas.isEmpty()) return {DESIGNED_SIZE, std::nullopt, false};
    const QSize area = areas.first().size();
    // One short side is enough: an area of 1280 x 720 gives 1180 x 720, maximised.
    const bool smaller = area.width() < DESIGNED_SIZE.width() || area.height() < DESIGNED_SIZE.height();
    return {DESIGNED_SIZE.boundedTo(area), std::nullopt, smaller};
}

}  // namespace corvane
