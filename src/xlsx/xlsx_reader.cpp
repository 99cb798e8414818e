#include "xlsx/xlsx_reader.h"

#include "xlsx/zip_handles.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "common/error.h"
#include "common/native_file.h"
#include "common/numbers.h"
#include "common/text.h"

namespace corvane {

namespace {

constexpr int MAX_ROWS = 1048576;
constexpr int MAX_COLUMNS = 16384;
constexpr qsizetype MAX_TEXT = 32767;  // the most characters a spreadsheet cell holds
// The XML reader holds a whole text or tag before it gives it. A cell's longest text takes at most
// 330 KB even written as character references, so 1 MiB without a tag is no spreadsheet part.
constexpr qint64 MAX_RUN = 1 << 20;
// The XML reader keeps a record for every open element. The parts of a workbook nest about ten deep (a
// rich text run in a cell of a row of a sheet), so 100 leaves room for any writer's extensions.
constexpr int MAX_DEPTH = 100;

[[noreturn]] void fail(const QString& message) {
    throw Error(QStringLiteral("XLSX: ") + message);
}

// A part's path inside the package from a relationship target, relative to the folder of its source.
QString resolve(const QString& folder, const QString& target) {
    QStringList out;
    const QString joined = target.startsWith(u'/') ? target.mid(1) : folder + target;
    for (const QString& seg : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".")) continue;
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty()) out.removeLast();
            continue;
        }
        out << seg;
    }
    return out.join(u'/');
}

QString folder_of(const QString& part) {
    return part.left(part.lastIndexOf(u'/') + 1);
}

QString rels_of(const QString& part) {
    return folder_of(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) +
           QStringLiteral(".rels");
}

// Excel writes characters that XML cannot hold as _xHHHH_.
QString unescape(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    static const QRegularExpression re = urx(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.capturedView(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// One part of the package, inflated as the XML reader asks for it. What it gives is counted against the
// limit whatever size the part's header claims, and damage is kept apart from the part's end so that it
// is told as such.
class PartStream : public QIODevice {
  public:
    PartStream(ZipMember member, const QString& part, qint64 limit)
        : member_(std::move(member)), part_(part), limit_(limit) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Why the part stopped before its end; empty while it is sound.
    const QString& problem() const { return problem_; }
    // Reads to the part's end, where the archive reader checks the checksum.
    void drain() {
        char block[65536];
        while (read(block, sizeof block) > 0) {
        }
    }
    static QString too_big(const QString& part, qint64 limit) {
        return QStringLiteral("%1 inflates beyond %2 MiB").arg(part).arg(limit >> 20);
    }

  protected:
    qint64 readData(char* data, qint64 size) override {
        if (!problem_.isEmpty()) return -1;
        const zip_int64_t n = zip_fread(member_.get(), data, static_cast<zip_uint64_t>(size));
        if (n < 0) {
            problem_ = QStringLiteral("%1 is damaged (%2)")
                           .arg(part_, QString::fromUtf8(zip_file_strerror(member_.get())));
            return -1;
        }
        given_ += n;
        if (given_ > limit_) {
            problem_ = too_big(part_, limit_);
            return -1;
        }
        // The longest stretch between two tags, counted across reads.
        for (const char *p = data, *end = data + n; p < end;) {
            const auto* tag = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
            run_ += (tag ? tag : end) - p;
            if (run_ > MAX_RUN) {
                problem_ = part_ + QStringLiteral(": more than 1 MiB without markup");
                return -1;
            }
            if (!tag) break;
            run_ = 0;
            p = tag + 1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    ZipMember member_;
    QString part_;
    qint64 limit_;
    qint64 given_ = 0;
    qint64 run_ = 0;  // bytes since the last tag began
    QString problem_;
};

// Streams one part's XML, refusing document type declarations (and so every entity they could declare)
// and turning a malformed document into an error that names the part.
class Xml {
  public:
    Xml(std::unique_ptr<PartStream> stream, const QString& part)
        : stream_(std::move(stream)), reader_(stream_.get()), part_(part) {}

    // The next token; false at the end of the document.
    bool next() {
        const auto token = reader_.readNext();
        if (!stream_->problem().isEmpty()) fail(stream_->problem());
        if (token == QXmlStreamReader::DTD)
            fail(part_ + QStringLiteral(": document type declarations are not allowed"));
        if (reader_.hasError()) {
            fail(part_ + QStringLiteral(": malformed XML at line %1 (%2)")
                             .arg(reader_.lineNumber())
                             .arg(reader_.errorString()));
        }
        if (token == QXmlStreamReader::StartElement && ++depth_ > MAX_DEPTH)
            fail(part_ + QStringLiteral(": elements nested deeper than %1").arg(MAX_DEPTH));
        if (token == QXmlStreamReader::EndElement) --depth_;
        if (token != QXmlStreamReader::EndDocument) return true;
        stream_->drain();
        if (!stream_->problem().isEmpty()) fail(stream_->problem());
        return false;
    }
    bool starts(QLatin1String name) const { return reader_.isStartElement() && reader_.name() == name; }
    bool ends(QLatin1String name) const { return reader_.isEndElement() && reader_.name() == name; }
    QString attr(QLatin1String name) const { return reader_.attributes().value(name).toString(); }
    // The relationship id: an attribute named "id" in any namespace.
    QString rel_id() const {
        for (const auto& a : reader_.attributes())
            if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) return a.value().toString();
        return {};
    }
    QXmlStreamReader& reader() { return reader_; }
    const QString& part() const { return part_; }

    // The text of a string item (<si>, <is>) from its start to its end: its <t> runs, without the
    // phonetic guides of <rPh>.
    QString string_item(QLatin1String element) {
        QString text;
        int in_t = 0, in_phonetic = 0;
        while (next()) {
            if (ends(element)) break;
            if (starts(QLatin1String("rPh"))) ++in_phonetic;
            if (ends(QLatin1String("rPh"))) --in_phonetic;
            if (starts(QLatin1String("t"))) ++in_t;
            if (ends(QLatin1String("t"))) --in_t;
            if (reader_.isCharacters() && in_t > 0 && in_phonetic == 0) append(text, reader_.text());
        }
        return unescape(text);
    }

    // Appends a piece of a cell's text, refusing texts longer than a cell may hold.
    void append(QString& text, QStringView piece) const {
        if (text.size() + piece.size() > MAX_TEXT)
            fail(part_ + QStringLiteral(": a text longer than %1 characters").arg(MAX_TEXT));
        text += piece;
    }

  private:
    std::unique_ptr<PartStream> stream_;
    QXmlStreamReader reader_;
    QString part_;
    int depth_ = 0;  // elements open
};

struct Relationship {
    QString type;
    QString target;
};

// "B12" as (column, row), both from 1; absent when it is no cell reference. Refuses references beyond
// the sheet's limits.
std::optional<std::pair<int, int>> cell_ref(const QString& ref, const QString& part) {
    qsizetype i = 0;
    long long col = 0, row = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > MAX_COLUMNS)
            fail(part + QStringLiteral(": cell reference %1 lies beyond the sheet").arg(ref));
        ++i;
    }
    const qsizetype digits = i;
    while (i < ref.size() && ref[i].unicode() >= '0' && ref[i].unicode() <= '9') {
        row = row * 10 + (ref[i].unicode() - '0');
        if (row > MAX_ROWS) fail(part + QStringLiteral(": cell reference %1 lies beyond the sheet").arg(ref));
        ++i;
    }
    if (col == 0 || i == digits || i != ref.size() || row == 0) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(col), static_cast<int>(row));
}

}  // namespace

struct XlsxReader::Impl {
    QString path;
    XlsxLimits limits;
    ZipArchive archive;
    QStringList titles;
    QStringList sheet_parts;  // empty where the workbook names no part
    QStringList strings;

    bool has(const QString& part) const {
        return zip_name_locate(archive.get(), part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // One part, opened to be read as it inflates. A part whose header already claims more than the
    // limit is refused at once.
    std::unique_ptr<PartStream> open(const QString& part) const {
        const zip_int64_t index = zip_name_locate(archive.get(), part.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) fail(QStringLiteral("the workbook has no part %1").arg(part));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(limits.part_bytes))
            fail(PartStream::too_big(part, limits.part_bytes));
        ZipMember member(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
        if (!member) {
            fail(QStringLiteral("%1 cannot be read (%2)")
                     .arg(part, zip_error_text(zip_error_code_zip(zip_get_error(archive.get())))));
        }
        return std::make_unique<PartStream>(std::move(member), part, limits.part_bytes);
    }

    QHash<QString, Relationship> relationships(const QString& source) const {
        QHash<QString, Relationship> out;
        const QString rels = rels_of(source);
        if (!has(rels)) return out;
        Xml x(open(rels), rels);
        while (x.next()) {
            if (!x.starts(QLatin1String("Relationship"))) continue;
            if (x.attr(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
            out.insert(
                x.attr(QLatin1String("Id")),
                {x.attr(QLatin1String("Type")), resolve(folder_of(source), x.attr(QLatin1String("Target")))});
        }
        return out;
    }

    void read_shared_strings(const QString& part) {
        Xml x(open(part), part);
        qint64 text = 0;
        while (x.next()) {
            if (!x.starts(QLatin1String("si"))) continue;
            if (strings.size() >= limits.cells) fail(part + QStringLiteral(": too many shared strings"));
            strings << x.string_item(QLatin1String("si"));
            text += strings.back().size();
            if (text > limits.text_chars)
                fail(part + QStringLiteral(": more than %1 characters of text").arg(limits.text_chars));
        }
    }

    // `where` names the cell, only when it fails: a sheet has millions of cells.
    template <typename Where>
    XlsxValue value_of(const QString& type, const QString& v, const QString& inline_text, bool has_v,
                       bool has_is, const Where& where) const {
        if (type == QLatin1String("inlineStr")) return has_is ? XlsxValue(inline_text) : XlsxValue();
        if (!has_v) return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qlonglong i = v.trimmed().toLongLong(&ok);
            if (!ok || i < 0 || i >= strings.size())
                fail(where() + QStringLiteral(": no shared string %1").arg(v));
            return strings[static_cast<qsizetype>(i)];
        }
        if (type == QLatin1String("b")) {
            const QString t = v.trimmed();
            if (t == QLatin1String("1") || t == QLatin1String("true")) return true;
            if (t == QLatin1String("0") || t == QLatin1String("false")) return false;
            fail(where() + QStringLiteral(": %1 is no boolean").arg(v));
        }
        if (type.isEmpty() || type == QLatin1String("n")) {
            if (v.trimmed().isEmpty()) return {};
            bool ok = false;
            const double d = v.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d)) fail(where() + QStringLiteral(": %1 is no number").arg(v));
            return d;
        }
        // Formula texts ("str"), error values ("e") and dates written as text ("d").
        return unescape(v);
    }

    XlsxSheet read_sheet(int index) const {
        XlsxSheet sheet;
        sheet.title = titles[index];
        const QString part = sheet_parts[index];
        if (part.isEmpty() || !has(part)) fail(QStringLiteral("sheet '%1' has no data").arg(sheet.title));
        Xml x(open(part), part);

        // The rows that hold values, by number, each as wide as its last value until the end.
        std::map<int, std::vector<XlsxValue>> rows;
        std::vector<XlsxValue>* current = nullptr;
        int current_row = 0;
        qint64 values = 0, text = 0;
        int row = 0, col = 0;
        int first = 0, last = 0, width = 0;
        const auto too_large = [&] {
            return QStringLiteral("sheet '%1' is too large (%2 rows by %3 columns)")
                .arg(sheet.title)
                .arg(static_cast<qint64>(last) - first + 1)
                .arg(width);
        };
        // The cell being read.
        QString type, v, inline_text;
        bool has_v = false, has_is = false, in_v = false;
        int cell_col = 0;
        while (x.next()) {
            if (x.starts(QLatin1String("dimension"))) {
                // Only checked: a dimension no sheet can have marks a damaged or hostile file.
                for (const QString& ref : x.attr(QLatin1String("ref")).split(u':')) cell_ref(ref, part);
            } else if (x.starts(QLatin1String("row"))) {
                const QString r = x.attr(QLatin1String("r"));
                if (r.isEmpty()) {
                    ++row;
                } else {
                    bool ok = false;
                    const qlonglong n = r.toLongLong(&ok);
                    if (!ok || n < 1 || n > MAX_ROWS)
                        fail(part + QStringLiteral(": row %1 lies beyond the sheet").arg(r));
                    row = static_cast<int>(n);
                }
                if (row > MAX_ROWS) fail(part + QStringLiteral(": more rows than a sheet holds"));
                col = 0;
            } else if (x.starts(QLatin1String("c"))) {
                const QString r = x.attr(QLatin1String("r"));
                if (r.isEmpty()) {
                    cell_col = col + 1;
                } else {
                    const auto ref = cell_ref(r, part);
                    if (!ref) fail(part + QStringLiteral(": %1 is no cell reference").arg(r));
                    cell_col = ref->first;
                    if (row == 0) row = ref->second;  // a cell before any row element
                }
                if (row == 0) row = 1;
                if (cell_col > MAX_COLUMNS) fail(part + QStringLiteral(": more columns than a sheet holds"));
                col = cell_col;
                type = x.attr(QLatin1String("t"));
                v.clear();
                inline_text.clear();
                has_v = has_is = in_v = false;
            } else if (x.starts(QLatin1String("v"))) {
                in_v = has_v = true;
            } else if (x.ends(QLatin1String("v"))) {
                in_v = false;
            } else if (x.starts(QLatin1String("is"))) {
                has_is = true;
                inline_text = x.string_item(QLatin1String("is"));
            } else if (x.reader().isCharacters() && in_v) {
                x.append(v, x.reader().text());
            } else if (x.ends(QLatin1String("c"))) {
                const auto where = [&] {
                    return QStringLiteral("%1 cell %2:%3").arg(part).arg(row).arg(cell_col);
                };
                XlsxValue value = value_of(type, v, inline_text, has_v, has_is, where);
                if (std::holds_alternative<std::monostate>(value)) continue;
                if (values >= limits.cells)
                    fail(QStringLiteral("sheet '%1' holds more cells than allowed").arg(sheet.title));
                ++values;
                if (cell_col > limits.columns)
                    fail(QStringLiteral("sheet '%1' is wider than %2 columns")
                             .arg(sheet.title)
                             .arg(limits.columns));
                // Shared texts are held once by the shared strings, whatever number of cells show them.
                if (const auto* t = std::get_if<QString>(&value); t && type != QLatin1String("s")) {
                    text += t->size();
                    if (text > limits.text_chars) {
                        fail(QStringLiteral("sheet '%1' holds more than %2 characters of text")
                                 .arg(sheet.title)
                                 .arg(limits.text_chars));
                    }
                }
                const bool taller = rows.empty() || row < first || row > last;
                first = rows.empty() ? row : std::min(first, row);
                last = std::max(last, row);
                width = std::max(width, cell_col);
                // Checked as the sheet grows by a row, so that what it holds stays within the limit.
                if (taller && (static_cast<qint64>(last) - first + 1) * width > limits.cells)
                    fail(too_large());
                if (!current || current_row != row) {
                    current = &rows[row];
                    current_row = row;
                    if (current->empty()) current->reserve(static_cast<size_t>(width));
                }
                if (current->size() < static_cast<size_t>(cell_col))
                    current->resize(static_cast<size_t>(cell_col));
                (*current)[static_cast<size_t>(cell_col - 1)] = std::move(value);
            }
        }
        if (rows.empty()) return sheet;
        if ((static_cast<qint64>(last) - first + 1) * width > limits.cells) fail(too_large());
        sheet.first_row = first;
        sheet.rows.reserve(static_cast<size_t>(last - first + 1));
        auto it = rows.begin();
        for (int r = first; r <= last; ++r) {
            std::vector<XlsxValue> cells;
            if (it != rows.end() && it->first == r) cells = std::move((it++)->second);
            cells.resize(static_cast<size_t>(width));
            sheet.rows.push_back(std::move(cells));
        }
        return sheet;
    }
};

XlsxReader::XlsxReader(const QString& path, XlsxLimits limits) : XlsxReader(native_path(path), limits) {}

XlsxReader::XlsxReader(const std::filesystem::path& file, XlsxLimits limits)
    : impl_(std::make_unique<Impl>()) {
    impl_->path = shown_path(file);
    impl_->limits = limits;
    int code = 0;
    zip_t* z = zip_open_native(file, ZIP_RDONLY, &code);
    if (!z) {
        if (code == ZIP_ER_NOZIP) fail(QStringLiteral("not a workbook (the file is no ZIP archive)"));
        fail(QStringLiteral("cannot open the workbook (%1)").arg(zip_error_text(code)));
    }
    impl_->archive.reset(z);

    // The package's own relationships name the workbook part; xl/workbook.xml is where writers put it.
    QString workbook;
    for (const Relationship& rel : impl_->relationships(QString()))
        if (rel.type.endsWith(QLatin1String("/officeDocument"))) workbook = rel.target;
    if (workbook.isEmpty() || !impl_->has(workbook)) workbook = QStringLiteral("xl/workbook.xml");
    if (!impl_->has(workbook)) fail(QStringLiteral("not a workbook (the archive holds no xl/workbook.xml)"));

    const auto rels = impl_->relationships(workbook);
    QString shared;
    for (const Relationship& rel : rels)
        if (rel.type.endsWith(QLatin1String("/sharedStrings"))) shared = rel.target;
    if (shared.isEmpty() && impl_->has(QStringLiteral("xl/sharedStrings.xml")))
        shared = QStringLiteral("xl/sharedStrings.xml");

    Xml x(impl_->open(workbook), workbook);
    while (x.next()) {
        if (!x.starts(QLatin1String("sheet"))) continue;
        impl_->titles << x.attr(QLatin1String("name"));
        impl_->sheet_parts << rels.value(x.rel_id()).target;
    }
    if (!shared.isEmpty() && impl_->has(shared)) impl_->read_shared_strings(shared);
}

XlsxReader::~XlsxReader() = default;

const QStringList& XlsxReader::titles() const {
    return impl_->titles;
}

XlsxSheet XlsxReader::sheet(int index) const {
    if (index < 0 || index >= impl_->titles.size()) fail(QStringLiteral("no sheet %1").arg(index));
    return impl_->read_sheet(index);
}

QString xlsx_text(const XlsxValue& value) {
    if (const auto* d = std::get_if<double>(&value)) {
        if (*d == std::floor(*d) && std::fabs(*d) < 1e15) return QString::number(static_cast<qlonglong>(*d));
        return num_text(*d);
    }
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (const auto* s = std::get_if<QString>(&value)) return *s;
    return {};
}

}  // namespace corvane
