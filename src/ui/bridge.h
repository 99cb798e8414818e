// Carries a read's progress and its end from the worker thread to the window thread as queued signals.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "intake/ingest.h"

namespace corvane {

// The end of one read: its result, or the text of the failure that ended it.
struct ReadOutcome {
    std::optional<IngestResult> result;
    QString error;
};

class Bridge : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  signals:
    void progress(int a, int b, const QString& name);
    // Emitted once at the end of each read; the window owns the outcome from then on.
    void done(std::shared_ptr<corvane::ReadOutcome> outcome);
};

}  // namespace corvane

Q_DECLARE_METATYPE(std::shared_ptr<corvane::ReadOutcome>)
