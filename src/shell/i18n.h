// The message catalogue: every text the user sees, in Arabic, English and French, and the one
// process-wide current language that picks the column.
#pragma once

#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace corvane {

// Placeholder values by name (without braces); integers are passed as QString::number(n).
using TrValues = std::vector<std::pair<QString, QString>>;

// "ar", "en" or "fr"; any other code, the empty one included, selects Arabic.
void set_lang(const QString& code);
QString lang();

// The text of key in the current language. A key the catalogue lacks comes back unchanged. Without values the
// text is returned as stored, braces included; with values every "{name}" given is replaced.
QString tr(const QString& key, const TrValues& values = {});

bool has_key(const QString& key);

// The catalogue in a stable order: key -> {Arabic, English, French}.
const std::vector<std::pair<QString, std::array<QString, 3>>>& catalogue();

}  // namespace corvane
