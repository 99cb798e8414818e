/*
 * Writes ZIP archives through libzip, with members either stored as given or deflated from a
 * generator, and can add entries to a finished archive by editing its central directory. Both
 * writers only register members at first; libzip reads the bytes during zip_close, so buffers and
 * generators must last until then. A deflated member's bytes flow from a Pieces function through
 * PieceSource, which cuts them to the sizes the compressor asks for. The directory edit needs a
 * closed archive, since it rereads the whole file and writes it back.
 */
#include <zip.h>

#include "common/native_file.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "support/files.h"
#include "support/zip_bombs.h"

namespace corvane::test {

namespace {

// A new archive at `path` (its folder made), replacing any file there.
zip_t* create_zip(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    int err = 0;
    zip_t* z = zip_open(library_path(native_path(path)).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("zip_open failed");
    return z;
}

}  // namespace

// Members are stored uncompressed. A name ending in '/' becomes a directory entry and its bytes
// are ignored.
void write_zip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& members) {
    zip_t* z = create_zip(path);
    for (const auto& [name, bytes] : members) {
        const QByteArray n = name.toUtf8();
        if (n.endsWith('/')) {
            zip_dir_add(z, n.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees
        // it, so `members` must stay unchanged until zip_close.
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), bytes.size(), 0);
        zip_int64_t idx = zip_file_add(z, n.constData(), src, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, idx, ZIP_CM_STORE, 0);
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
}

Pieces once(const QByteArray& bytes) {
    // The flag lives in the lambda, so a copy of the function carries its own progress.
    return [bytes, given = false]() mutable {
        if (given) return QByteArray();
        given = true;
        return bytes;
    };
}

// With a 1024-byte piece and 2500 times, per_block is 1024: two full blocks go out, then one of
// the remaining 452 pieces, then the tail.
Pieces repeated(const QByteArray& head, const QByteArray& piece, qint64 times, const QByteArray& tail) {
    // Pieces of about 1 MiB keep the compressor busy rather than the calls.
    const qint64 per_block = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, piece.size()));
    const QByteArray block = piece.repeated(static_cast<qsizetype>(per_block));
    return [head, piece, block, per_block, tail, left = times, step = 0]() mutable {
        if (step == 0) {
            step = 1;
            // An empty head must fall through, since returning it would end the member.
            if (!head.isEmpty()) return head;
        }
        if (step == 1) {
            if (left >= per_block) {
                left -= per_block;
                return block;
            }
            step = 2;
            if (left > 0) return piece.repeated(static_cast<qsizetype>(std::exchange(left, 0)));
        }
        if (step == 2) {
            step = 3;
            return tail;
        }
        return QByteArray();
    };
}

namespace {

// A libzip source that asks its pieces for bytes as the compressor reads them.
struct PieceSource {
    Pieces pieces;
    QByteArray pending;
    qsizetype used = 0;
    zip_error_t error;

    // libzip's callback: `self` is the PieceSource, and `data` and `len` change meaning with the
    // command.
    static zip_int64_t call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* s = static_cast<PieceSource*>(self);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_READ: {
                zip_uint64_t given = 0;
                // Fills the buffer across piece borders and keeps the rest of a long piece for the
                // next call. Returning 0 tells libzip the data has ended.
                while (given < len) {
                    if (s->used == s->pending.size()) {
                        s->pending = s->pieces();
                        s->used = 0;
                        if (s->pending.isEmpty()) break;
                    }
                    const auto n = std::min<zip_uint64_t>(len - given, s->pending.size() - s->used);
                    std::memcpy(static_cast<char*>(data) + given, s->pending.constData() + s->used, n);
                    s->used += static_cast<qsizetype>(n);
                    given += n;
                }
                return static_cast<zip_int64_t>(given);
            }
            case ZIP_SOURCE_STAT: {
                // No field is marked valid, so libzip learns the size only by reading to the end.
                zip_stat_init(static_cast<zip_stat_t*>(data));
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&s->error, data, len);
            case ZIP_SOURCE_FREE:
                zip_error_fini(&s->error);
                // libzip owns the state once the source exists, and this is where it is released.
                delete s;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                // Seeking is not offered: the pieces can be drawn only once, front to back. The -1
                // ends the argument list.
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
};

quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
void put16(QByteArray& b, qsizetype at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}

}  // namespace

void write_deflated_zip(const QString& path, const std::vector<std::pair<QString, Pieces>>& members) {
    zip_t* z = create_zip(path);
    for (const auto& [name, pieces] : members) {
        // Holds a copy of the function, so the caller's own is not advanced.
        auto* state = new PieceSource{pieces, {}, 0, {}};
        zip_error_init(&state->error);
        zip_source_t* src = zip_source_function(z, &PieceSource::call, state);
        if (!src) throw std::runtime_error("zip_source_function failed");
        const zip_int64_t idx = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (idx < 0) throw std::runtime_error("zip_file_add failed");
        // Level 1 is deflate's fastest.
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
    }
    // The pieces are drawn and compressed here.
    if (zip_close(z) != 0) throw std::runtime_error(std::string("zip_close failed: ") + zip_strerror(z));
}

void add_overlapping_entries(const QString& path, int copies, const QString& prefix) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    QByteArray zip = f.readAll();
    f.close();
    // Fixed sizes of the end record without a comment and of a directory entry before its variable
    // parts.
    constexpr qsizetype END = 22, ENTRY = 46;
    // A trailing comment would shift the record, and the signature test then throws.
    const qsizetype end = zip.size() - END;
    if (end < 0 || u32(zip, end) != 0x06054b50) throw std::runtime_error("no end of directory record");
    const qsizetype dir_at = u32(zip, end + 16);
    const qsizetype dir_size = u32(zip, end + 12);
    const int count = u16(zip, end + 10);
    // The end record counts entries in 16 bits.
    if (count + copies > 0xffff) throw std::runtime_error("too many entries for an archive without ZIP64");

    qsizetype last = dir_at;  // the last member's entry
    for (qsizetype at = dir_at, i = 0; i < count; ++i) {
        last = at;
        // Name, extra field and comment follow the fixed part: a 5-byte name with neither of the
        // others puts the next entry 51 bytes on.
        at += ENTRY + u16(zip, at + 28) + u16(zip, at + 30) + u16(zip, at + 32);
    }
    // The copied part keeps the checksum, the sizes and the local header's offset, which is what
    // makes the new entries share one member's data.
    QByteArray fixed = zip.mid(last, ENTRY);
    put16(fixed, 30, 0);  // no extra fields and no comment: just a name of its own
    put16(fixed, 32, 0);
    QByteArray added;
    for (int i = 1; i <= copies; ++i) {
        const QByteArray name = (prefix + QString::number(i) + QStringLiteral(".pdf")).toUtf8();
        QByteArray entry = fixed;
        put16(entry, 28, static_cast<quint16>(name.size()));
        added += entry + name;
    }
    QByteArray tail = zip.mid(end);
    // Both counts, for this disk and in total, must agree. The directory's offset stays as it was,
    // because the new entries go in after the old ones.
    put16(tail, 8, static_cast<quint16>(count + copies));
    put16(tail, 10, static_cast<quint16>(count + copies));
    put32(tail, 12, static_cast<quint32>(dir_size + added.size()));
    zip = zip.left(dir_at + dir_size) + added + tail;
    write_file(path, zip);
}

}  // namespace corvane::test
