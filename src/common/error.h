// The program's error types: one base, the refusal a parser raises for a layout it cannot read safely, and
// the end of a read that was asked to stop.
#pragma once

#include <QString>
#include <stdexcept>

namespace corvane {

class Error : public std::runtime_error {
  public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A known app's document that its parser cannot read without guessing. The reading pipeline sets the
// file aside with this message; every other error ends the read.
class Unrecognised : public Error {
  public:
    using Error::Error;
};

// A read asked to stop (the window closing) ends with this between two files, archive members or pages.
// No document is at fault: the read gives no result, and nothing of it is stored.
class ReadStopped : public Error {
  public:
    ReadStopped() : Error(QStringLiteral("read stopped")) {}
};

}  // namespace corvane
