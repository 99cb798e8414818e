// Why a file could not be written: the system's error sorted into the few causes a user can act on, with the
// system's own description kept beside it. The exporters throw WriteError; the window words the cause in the
// user's language.
#pragma once

#include <QString>
#include <system_error>

#include "common/error.h"

namespace corvane {

enum class WriteCause {
    other,          // any other failure: only its description says more
    disk_full,      // no space left on the disk
    no_permission,  // the folder or the disk may not be written (a read-only disk too)
    in_use,         // the file is busy or held open by another program
    no_folder,      // the folder, or a part of its path, does not exist
};

// The cause an error code names: errno values (the generic category, and the system category on POSIX) or,
// on Windows, the system's own error codes. A code it does not know, and no error at all, is `other`.
WriteCause write_cause(const std::error_code& code);

// The error the last failed C library or system call of this thread left: errno, or on Windows the
// system's last error when it holds one. Empty when none is set.
std::error_code last_system_error();

// Clears what last_system_error reads, so that a failure seen afterwards is known to be the next call's.
void clear_system_error();

// The system's description of an error code, in the system's language.
QString system_text(const std::error_code& code);

class WriteError : public Error {
  public:
    // The cause from the code, and the system's description of it; without a code (an empty one), cause
    // `other` and the given description.
    WriteError(const QString& path, const std::error_code& code, const QString& otherwise = {});
    // A failure that is no system error: cause `other`.
    WriteError(const QString& path, const QString& description);

    QString path() const { return path_; }
    WriteCause cause() const { return cause_; }
    QString description() const { return description_; }

  private:
    QString path_;
    WriteCause cause_;
    QString description_;
};

}  // namespace corvane
