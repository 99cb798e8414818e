// Where the window opens: the place it was closed at while that still lies on a screen, else its designed
// size, never larger than the screen. A pure function of the remembered place and the screens' areas.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

#include "shell/settings.h"

namespace corvane {

// The size the window is laid out for.
inline constexpr QSize DESIGNED_SIZE{1180, 760};

struct OpeningPlacement {
    QSize size;                      // of the window's normal state, without its frame
    std::optional<QPoint> position;  // absent: the window system places the window
    bool maximised = false;

    bool operator==(const OpeningPlacement&) const = default;
};

// `areas` are the screens' available areas (without task bars), the primary screen's first. A remembered
// placement counts when its centre lies in one of them: it keeps its maximised state and is shrunk and moved
// into that area. Otherwise the window takes the designed size, shrunk to the primary area, and opens
// maximised when that area is smaller than the designed size, so that no edge of it is off the screen.
OpeningPlacement opening_placement(const std::optional<WindowPlacement>& saved, const QList<QRect>& areas);

}  // namespace corvane
