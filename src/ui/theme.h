// The window's two looks, dark (the default) and light, as application-wide Qt style sheets. A sheet is the
// common rules (fonts, paddings, radii) followed by the colours of one look.
#pragma once

#include <QString>

namespace corvane {

// The accent colour: primary buttons, selections, the progress chunk, the selected tab.
inline const QString ACCENT = QStringLiteral("#F58A1F");

// The three parts, one rule per line. They hold ACCENT_MARK where the accent goes; stylesheet() fills it in.
inline const QString ACCENT_MARK = QStringLiteral("@ACCENT@");
extern const QString COMMON;
extern const QString DARK;
extern const QString LIGHT;

// The common rules and then the light look when name is exactly "light"; the dark look for every other
// name, the empty one included. No accent mark is left in the result.
QString stylesheet(const QString& name);

}  // namespace corvane
