// Readable failure messages for Qt values in GoogleTest.
#pragma once

#include <QDate>
#include <QString>
#include <ostream>

// Found by argument-dependent lookup, hence the global namespace, QString's own; the quotes make
// empty text visible.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// An invalid date prints as nothing.
inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << d.toString(Qt::ISODate).toStdString();
}

#include "model/statement.h"

namespace corvane {
// The amount prints at the stream's own precision, so two close amounts can look equal.
inline void PrintTo(const FeeLine& f, std::ostream* os) {
    *os << "{" << f.label.toStdString() << ", " << f.category.toStdString() << ", " << f.amount_ex << "}";
}
}  // namespace corvane
