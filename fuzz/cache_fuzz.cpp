// Parse cache entries through the decoder. An entry carries a SHA-256 of its own bytes, so raw mutations
// would stop at the digest: the harness appends the right one. The first byte chooses what the rest is:
// even, the part after the entry's header (format, reader fingerprint, display path, rules), which the
// harness writes as this build does, so that mutations reach the statements; odd, the whole entry but its
// digest, so that they reach the header too.
//
// What decodes must encode and decode again to the same entry: a reader that accepted what its writer
// cannot give back would hand out results the parsers never made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common.h"
#include "common/sha256.h"
#include "intake/ingest.h"

namespace {

// A large entry of many statements; the cache itself reads up to 64 MiB, and the decoder's cost is linear.
constexpr qsizetype MAX_ENTRY = 16 << 20;

const QString DISPLAY = QStringLiteral("/in/2025-03/archive.zip::jahez.pdf");
const QString RULES = QStringLiteral("[]");

QByteArray sha256_raw(const QByteArray& data) {
    corvane::Sha256 sha;
    sha.update(data.constData(), static_cast<size_t>(data.size()));
    return QByteArray::fromHex(sha.hex().toLatin1());
}

// The entry as this build starts it: everything before the statement count.
const QByteArray& header() {
    // An empty result ends with the statement count (4 bytes), the set-aside flag (1) and the digest (32).
    static const QByteArray head = [] {
        const QByteArray empty = corvane::encode_entry(DISPLAY, RULES, corvane::PdfResult{});
        return empty.left(empty.size() - 4 - 1 - 32);
    }();
    return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest = corvane::fuzz::expand(data + 1, size - 1, MAX_ENTRY);
    QByteArray entry = data[0] % 2 == 0 ? header() + rest : rest;
    entry += sha256_raw(entry);

    const auto decoded = corvane::decode_entry(entry, DISPLAY, RULES);
    if (!decoded) return 0;
    const QByteArray again = corvane::encode_entry(DISPLAY, RULES, *decoded);
    const auto redecoded = corvane::decode_entry(again, DISPLAY, RULES);
    if (!redecoded || corvane::encode_entry(DISPLAY, RULES, *redecoded) != again) {
        std::fprintf(stderr, "a decoded entry does not survive being written and read again\n");
        std::abort();
    }
    return 0;
}
