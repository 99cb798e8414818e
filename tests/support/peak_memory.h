// How much a piece of work raised this process's peak resident memory, for the tests that hostile input
// costs little. Linux keeps the peak (VmHWM) and lets a process reset it to the present use; Windows keeps
// the peak working set and does not.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#ifdef _WIN32
#include <windows.h>
// windows.h first: psapi.h needs its types.
#include <psapi.h>
#endif

namespace corvane::test {

// What a bound on memory growth becomes in this build. Under AddressSanitizer every block carries red zones
// and freed blocks wait in a quarantine before reuse, so the same work raises the peak by a few times more;
// the bound still tells a bounded read from one that grows with the input.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 memory_bound(qint64 bytes) {
    return 4 * bytes;
}
#else
constexpr qint64 memory_bound(qint64 bytes) {
    return bytes;
}
#endif

class PeakMemory {
  public:
    // Starts measuring from the present use. When the peak cannot be reset, from the peak so far: the
    // growth may then read lower than it was, never higher.
#ifdef _WIN32
    PeakMemory() : base_(peak()) {}
    qint64 growth() const {
        return peak() - base_;
    }

  private:
    static qint64 peak() {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
        return static_cast<qint64>(counters.PeakWorkingSetSize);
    }
#else
    PeakMemory() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        base_ = field(reset ? "VmRSS:" : "VmHWM:");
    }
    // Bytes by which the peak rose above the start.
    qint64 growth() const {
        return field("VmHWM:") - base_;
    }

  private:
    static qint64 field(const char* name) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(name))
                return line.mid(qstrlen(name)).trimmed().split(' ').front().toLongLong() << 10;
        return 0;
    }
#endif
    qint64 base_ = 0;
};

}  // namespace corvane::test
