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

// The plural form that a count takes in a language, as the Unicode plural rules name it: Arabic has
// "zero", "one", "two", "few" (3–10, 103–110 …), "many" (11–99, 111–199 …) and "other" (100, 101, 102 …);
// English "one" and "other"; French "one" (0 and 1) and "other". Any other code is read as Arabic, as
// set_lang reads it.
QString plural_form(const QString& code, long long n);

// The text of a count in the current language: key_<form> (key_other when the catalogue has no entry for
// the form) with {n} filled in, and any other values given.
QString tr_count(const QString& key, long long n, TrValues values = {});

// The catalogue in a stable order: key -> {Arabic, English, French}.
const std::vector<std::pair<QString, std::array<QString, 3>>>& catalogue();

}  // namespace corvane
