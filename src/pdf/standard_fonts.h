// The metrics the reference layout analysis takes for the 14 standard fonts and its aliases of them
// (Arial, CourierNew, TimesNewRoman): descent and widths by character, whatever the file itself says.
#pragma once

#include <optional>
#include <string_view>

namespace corvane {

struct StandardFont;

// The metrics for a font's base name, or nullptr when it is not one of them.
const StandardFont* standard_font(std::string_view name);

// The descent in 1/1000 of the font size (0 for Symbol and ZapfDingbats).
double standard_descent(const StandardFont& font);

// The advance of a character in 1/1000 of the font size; absent for characters the metrics lack.
std::optional<int> standard_width(const StandardFont& font, char32_t c);

}  // namespace corvane
