// SHA-256 fed in blocks, through OpenSSL on Linux (about ten times the speed of Qt's own hash here) and the
// system's own cryptography library on Windows.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>

namespace corvane {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, std::size_t size);
    // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
    QString hex();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane
