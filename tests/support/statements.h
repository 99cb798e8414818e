// Whole statements in tests: a readable dump of a statement and its children, and a field-by-field
// comparison that names the field (and the child) that differs.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "support/print.h"

#include "common/numbers.h"
#include "model/statement.h"
#include "model/statement_fields.h"

namespace corvane::test {

// The warnings' texts, as the command line writes them.
inline std::vector<QString> warning_texts(const Statement& st) {
    std::vector<QString> out;
    for (const Warning& w : st.warnings) out.push_back(w.text());
    return out;
}

// The text of one value in a dump: absent optionals as "-", numbers in their shortest exact form.
template <class T>
std::string value_text(const T& v) {
    if constexpr (std::is_same_v<T, QString>) {
        return v.toStdString();
    } else if constexpr (std::is_same_v<T, double>) {
        return num_text(v).toStdString();
    } else if constexpr (std::is_same_v<T, long long>) {
        return std::to_string(v);
    } else if constexpr (std::is_same_v<T, QDate>) {
        return v.toString(Qt::ISODate).toStdString();
    } else if constexpr (Code<T>) {
        std::string text = "code ";
        text += std::to_string(static_cast<int>(v));
        return text;
    } else if constexpr (is_optional_v<T>) {
        return v ? value_text(*v) : std::string("-");
    } else if constexpr (is_vector_v<T>) {
        std::string text = "[";
        for (const auto& element : v) {
            if (text.size() > 1) text += ' ';
            text += value_text(element);
        }
        text += ']';
        return text;
    } else if constexpr (is_pair_v<T>) {
        return value_text(v.first) + " " + value_text(v.second);
    } else if constexpr (FieldRecord<T>) {
        std::string text;
        for_each_field(
            v, [&](const char*, const auto& f) { text += (text.empty() ? "" : " | ") + value_text(f); });
        return text;
    } else {
        static_assert(unhandled_field_v<T>, "no dump text for this type");
    }
}

// One line per field that differs from its default ("name=value"), one per list element ("name[i] value"),
// then the children, indented.
inline std::string describe(const Statement& st, int depth = 0) {
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    std::ostringstream out, nested;
    for_each_field(st, [&](const char* name, const auto& f) {
        using T = std::remove_cvref_t<decltype(f)>;
        if constexpr (std::is_same_v<T, std::vector<Statement>>) {
            for (size_t i = 0; i < f.size(); ++i)
                nested << pad << name << "[" << i << "]\n" << describe(f[i], depth + 1);
        } else if constexpr (is_vector_v<T>) {
            for (size_t i = 0; i < f.size(); ++i)
                out << pad << name << "[" << i << "] " << value_text(f[i]) << "\n";
        } else if (!(f == T{})) {
            out << pad << name << "=" << value_text(f) << "\n";
        }
    });
    return out.str() + nested.str();
}

inline void expect_statement(const Statement& got, const Statement& want,
                             const std::string& where = "statement") {
    SCOPED_TRACE(where);
    for_each_field_pair(got, want, [&](const char* name, const auto& g, const auto& w) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(g)>, std::vector<Statement>>) {
            EXPECT_EQ(g.size(), w.size()) << name;
            for (size_t i = 0; i < std::min(g.size(), w.size()); ++i)
                expect_statement(g[i], w[i], where + "." + name + "[" + std::to_string(i) + "]");
        } else {
            EXPECT_EQ(g, w) << name;
        }
    });
}

}  // namespace corvane::test
