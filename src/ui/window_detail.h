// What the window's source files share: running a handler so that no exception leaves it, and the
// catalogue's texts by key.
#pragma once

#include <QLabel>
#include <QString>
#include <exception>

#include "shell/i18n.h"

namespace corvane::window_detail {

// Runs a handler of the window; no exception may leave a slot (Qt would abort), so a failure is shown in
// the status line and the window keeps its data.
template <class F>
void guarded(QLabel* status, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        if (status) status->setText(QString::fromUtf8(e.what()));
    } catch (...) {
        if (status) status->setText(QStringLiteral("unexpected failure"));
    }
}

// The catalogue text of a key (QObject's own tr would shadow the catalogue's inside the window).
inline QString text(const char* key, const TrValues& values = {}) {
    return corvane::tr(QString::fromLatin1(key), values);
}

}  // namespace corvane::window_detail
