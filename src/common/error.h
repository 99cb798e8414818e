// The program's error types: one base, and the refusal a parser raises for a layout it cannot read safely.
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

}  // namespace corvane
