// Every call into poppler's core library lives here: its interface changes between releases.
//
// Poppler opens the document (cross-reference, decryption, page tree), decodes the content streams and
// turns shown strings into character codes and Unicode text. The geometry is ours (content.cpp): it follows
// the reference's arithmetic, which poppler's own interpreter does not (its number parser rounds
// differently and it keeps line moves apart from the text matrix), and boxes would differ in the last bits.
#include <Error.h>
#include <ErrorCodes.h>
#include <GfxFont.h>
#include <GlobalParams.h>
#include <NameToUnicodeTable.h>
#include <Object.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <XRef.h>
#include <goo/GooString.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ascii.h"
#include "common/native_file.h"
#include "pdf/content.h"
#include "pdf/font_text.h"
#include "pdf/glyphs.h"
#include "pdf/rows.h"
#include "pdf/standard_fonts.h"

namespace corvane {

namespace {

// ---- set-up and errors -----------------------------------------------------------------------------------

// Poppler may read a damaged file over and over: it rebuilds a broken index by parsing on from every
// "trailer", and a dictionary or string that never closes runs on to the file's end (found by fuzzing: a
// page stream of 3,000 such trailers, 135 KiB, took 13 seconds, and a MiB of them 49). Every stream of a
// document draws on one budget; once poppler has read this many times the file's size (and at least the
// floor), every stream ends and the document counts as damaged. Poppler reads the test documents and
// samples at most 2.7 times over, page content aside.
constexpr uint64_t READING_TIMES = 16;
constexpr uint64_t READING_FLOOR = uint64_t{16} << 20;
// Larger files are not read into memory at all.
constexpr qint64 MAX_FILE = qint64{512} << 20;

struct Budget {
    explicit Budget(QByteArray b)
        : bytes(std::move(b)), left(READING_TIMES * static_cast<uint64_t>(bytes.size()) + READING_FLOOR) {}
    const QByteArray bytes;
    uint64_t left;
    bool spent = false;
    // Page content is bounded by a cap of its own (and pages may share a stream): it draws on no budget.
    bool content = false;
};

// Poppler reports through one process-wide callback; each reading thread collects its own messages. Poppler
// formats every message first, and a damaged file can draw one from every few bytes it reads: past this many
// the document's budget is spent at once.
constexpr size_t MAX_ERRORS = 10000;

struct MessageScope {
    std::vector<std::string> messages;
    size_t errors = 0;
    Budget* budget = nullptr;
    MessageScope* previous;
    MessageScope();
    ~MessageScope();
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;
};

thread_local MessageScope* t_scope = nullptr;

MessageScope::MessageScope() : previous(t_scope) {
    t_scope = this;
}
MessageScope::~MessageScope() {
    t_scope = previous;
}

void collect_error(ErrorCategory category, Goffset /*pos*/, const char* message) {
    if (!t_scope) return;
    if (++t_scope->errors > MAX_ERRORS && t_scope->budget) {
        t_scope->budget->left = 0;
        t_scope->budget->spent = true;
    }
    if (category == errSyntaxWarning || !message || t_scope->messages.size() >= 4) return;
    t_scope->messages.emplace_back(message);
}

// Made by the first read on any thread; reads on other threads wait until it is made.
void ensure_poppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams) globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(collect_error);
    });
}

// ---- numbers of the document's objects ------------------------------------------------------------------

// Poppler reads "0.24" as 0.2 + 0.1 * 0.1 * 4, not as the nearest double. The file's decimal text is the
// shortest one poppler's way of reading maps to the same value; read correctly, it is what the reference
// sees.
double poppler_reading(std::string_view text) {
    const size_t point = std::min(text.find('.'), text.size());
    double x = 0;
    std::from_chars(text.data(), text.data() + point, x);
    double scale = 0.1;
    for (size_t i = point + 1; i < text.size(); ++i) {
        x = x + scale * (text[i] - '0');
        scale *= 0.1;
    }
    return x;
}

double file_value(double v) {
    if (!std::isfinite(v) || std::abs(v) >= 1e15 || v == std::trunc(v)) return v;
    const double magnitude = std::abs(v);
    char text[64];  // below 1e15 with at most 20 decimals
    for (int decimals = 1; decimals <= 20; ++decimals) {
        // to_chars, not printf: the window's toolkit turns the user's locale on, and it may write a comma.
        const char* end =
            std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, decimals).ptr;
        if (poppler_reading({text, static_cast<size_t>(end - text)}) == magnitude) {
            double exact = magnitude;
            std::from_chars(text, end, exact);
            return v < 0 ? -exact : exact;
        }
    }
    return v;
}

bool is_number(const Object& o) {
    return o.isInt() || o.isInt64() || o.isReal();
}

double number(const Object& o, double fallback = 0) {
    if (o.isInt()) return o.getInt();
    if (o.isInt64()) return static_cast<double>(o.getInt64());
    if (o.isReal()) return file_value(o.getReal());
    return fallback;
}

// ---- fonts ------------------------------------------------------------------------------------------------

// The Adobe glyph list as the reference has it: poppler's copy, less the few names poppler adds.
const QString* adobe_glyph(std::string_view name) {
    static const std::unordered_map<std::string_view, QString> list = [] {
        std::unordered_map<std::string_view, QString> out;
        for (const NameToUnicodeTab* e = nameToUnicodeTextTab; e->name; ++e) {
            const std::string_view n(e->name);
            const bool added = (n.size() == 1 && !ascii::is_alpha(n[0])) || n == "exclamleft" ||
                               n == "greaterorequalslant" || n == "lessorequalslant";
            if (added) continue;
            const char32_t c = e->u;
            out[n] = QString::fromUcs4(&c, 1);
        }
        return out;
    }();
    const auto it = list.find(name);
    return it == list.end() ? nullptr : &it->second;
}

std::string stream_bytes(Object& stream, size_t limit) {
    std::string out;
    if (!stream.isStream()) return out;
    stream.streamReset();
    unsigned char buffer[16384];
    int n;
    while (out.size() < limit && (n = stream.streamGetChars(sizeof buffer, buffer)) > 0)
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    stream.streamClose();
    if (out.size() > limit) out.resize(limit);
    return out;
}

// Widths by character code as the reference reads the W array of a CID font: "c [w1 w2 ...]" and
// "c_first c_last w" (vertical: "c [w vx vy ...]" and "c_first c_last w vx vy").
struct Metric {
    double w = 0, vx = 0, vy = 0;
};

constexpr long MAX_CID = 65535;

// A code read from a number, kept within reach of any code so that hostile values cannot overflow.
long code_of(double v) {
    return std::isfinite(v) ? static_cast<long>(std::clamp(v, -1e9, 1e9)) : -1;
}

std::unordered_map<long, Metric> cid_widths(const Object& array, bool vertical) {
    std::unordered_map<long, Metric> out;
    if (!array.isArray()) return out;
    const size_t group = vertical ? 5 : 3;
    std::vector<double> run;
    for (int i = 0; i < array.arrayGetLength(); ++i) {
        const Object v = array.arrayGet(i);
        if (v.isArray()) {
            if (run.empty()) continue;
            const long first = code_of(run.back());
            const int n = v.arrayGetLength();
            const int count = vertical ? n / 3 : n;
            for (int k = 0; k < count && first + k <= MAX_CID; ++k) {
                if (first + k < 0) continue;
                if (vertical)
                    out[first + k] = {number(v.arrayGet(3 * k)), number(v.arrayGet(3 * k + 1)),
                                      number(v.arrayGet(3 * k + 2))};
                else
                    out[first + k] = {number(v.arrayGet(k))};
            }
            run.clear();
        } else if (is_number(v)) {
            run.push_back(number(v));
            if (run.size() == group) {
                // Ranges are cut to the 65,536 CIDs a font can have.
                const long first = std::max(0L, code_of(run[0]));
                const long last = std::min(code_of(run[1]), MAX_CID);
                for (long c = first; c <= last; ++c)
                    out[c] = {run[2], vertical ? run[3] : 0, vertical ? run[4] : 0};
                run.clear();
            }
        }
    }
    return out;
}

class PopplerFont : public TextFont {
  public:
    PopplerFont(std::unique_ptr<GfxFont> font, const Object& dict) : font_(std::move(font)) {
        multibyte = font_->isCIDFont();
        vertical = font_->getWMode() == 1;
        const Object subtype = dict.dictLookup("Subtype");
        const std::string kind = subtype.isName() ? subtype.getName() : "Type1";
        if (kind == "Type0") {
            const Object descendants = dict.dictLookup("DescendantFonts");
            const Object cid_font = descendants.isArray() && descendants.arrayGetLength() > 0
                                        ? descendants.arrayGet(0)
                                        : Object();
            read_cid(cid_font);
            read_cid_text(dict, cid_font);
        } else if (kind == "CIDFontType0" || kind == "CIDFontType2") {
            read_cid(dict);
            read_cid_text(dict, dict);
        } else {
            read_simple(dict, kind == "Type3");
        }
    }

    bool ok() const { return font_->isOk(); }

    void decode(std::string_view bytes, std::vector<Char>& out) const override {
        const char* p = bytes.data();
        int left = static_cast<int>(bytes.size());
        while (left > 0) {
            CharCode code = 0;
            const Unicode* u = nullptr;
            int ulen = 0;
            double dx = 0, dy = 0, ox = 0, oy = 0;
            const int n = font_->getNextChar(p, left, &code, &u, &ulen, &dx, &dy, &ox, &oy);
            if (n <= 0) break;
            Char c;
            c.code = code;
            if (simple_) {
                c.text = simple_text(code);
            } else if (identity_text_) {
                c.text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else if (has_to_unicode_) {
                const auto it = to_unicode_.find(code);
                c.text = it != to_unicode_.end() ? it->second : QStringLiteral("(cid:%1)").arg(code);
            } else if (ulen > 0 && u) {
                c.text = QString::fromUcs4(reinterpret_cast<const char32_t*>(u), ulen);
            } else {
                c.text = QStringLiteral("(cid:%1)").arg(code);
            }
            metric(c);
            out.push_back(std::move(c));
            p += n;
            left -= n;
        }
    }

  private:
    void read_cid(const Object& cid_font) {
        if (!cid_font.isDict()) return;
        descent = descriptor_descent(cid_font.dictLookup("FontDescriptor")) * 0.001;
        if (vertical) {
            widths_ = cid_widths(cid_font.dictLookup("W2"), true);
            const Object dw2 = cid_font.dictLookup("DW2");
            if (dw2.isArray() && dw2.arrayGetLength() >= 2) {
                default_vy_ = number(dw2.arrayGet(0), 880);
                default_width_ = number(dw2.arrayGet(1), -1000);
            } else {
                default_width_ = -1000;
            }
        } else {
            widths_ = cid_widths(cid_font.dictLookup("W"), false);
            default_width_ = number(cid_font.dictLookup("DW"), 1000);
        }
    }

    // A CID font's text follows its /ToUnicode map, by CID as the reference looks it up, or the identity
    // when the map is given by an Identity name. Without one, poppler's reading of the font's own tables
    // stands in for the reference's.
    void read_cid_text(const Object& dict, const Object& cid_font) {
        Object to_unicode = dict.dictLookup("ToUnicode");
        if (to_unicode.isStream()) {
            to_unicode_ = to_unicode_cmap(stream_bytes(to_unicode, size_t{16} << 20), adobe_glyph);
            has_to_unicode_ = true;
        } else if (to_unicode.isName()) {
            const auto identity = [](const Object& o) {
                return o.isName() && std::string_view(o.getName()).find("Identity") != std::string_view::npos;
            };
            const Object info = cid_font.isDict() ? cid_font.dictLookup("CIDSystemInfo") : Object();
            const Object ordering = info.isDict() ? info.dictLookup("Ordering") : Object();
            const bool ordering_identity =
                ordering.isString() && ordering.getString()->toStr().find("Identity") != std::string::npos;
            identity_text_ =
                ordering_identity || identity(to_unicode) || identity(dict.dictLookup("Encoding"));
            has_to_unicode_ = !identity_text_;  // any other name maps nothing
        } else if (to_unicode.isNull()) {
            // Without a map the reference reads an Adobe-Identity or Adobe-UCS TrueType font's own character
            // map; other collections it looks up in tables of its own, for which poppler's stand in.
            const Object info = cid_font.isDict() ? cid_font.dictLookup("CIDSystemInfo") : Object();
            const auto text_of = [&](const char* key) {
                const Object o = info.isDict() ? info.dictLookup(key) : Object();
                return o.isString() ? o.getString()->toStr() : std::string("unknown");
            };
            const std::string collection = text_of("Registry") + "-" + text_of("Ordering");
            if (collection == "Adobe-Identity" || collection == "Adobe-UCS") {
                has_to_unicode_ = true;
                const Object descriptor =
                    cid_font.isDict() ? cid_font.dictLookup("FontDescriptor") : Object();
                Object program = descriptor.isDict() ? descriptor.dictLookup("FontFile2") : Object();
                if (program.isStream()) {
                    if (auto map = truetype_unicode(stream_bytes(program, size_t{64} << 20)))
                        to_unicode_ = std::move(*map);
                }
            }
        }
    }

    void read_simple(const Object& dict, bool type3) {
        simple_ = true;
        const Object base = dict.dictLookup("BaseFont");
        standard_ = !type3 && base.isName() ? standard_font(base.getName()) : nullptr;
        const Object descriptor = dict.dictLookup("FontDescriptor");
        read_texts(dict,
                   type3 || standard_ || !descriptor.isDict() ? Object() : descriptor.dictLookup("FontFile"));
        if (standard_) {
            descent = standard_descent(*standard_) * 0.001;
            return;
        }
        default_width_ = descriptor.isDict() ? number(descriptor.dictLookup("MissingWidth")) : 0;
        const long first = code_of(number(dict.dictLookup("FirstChar")));
        const Object widths = dict.dictLookup("Widths");
        // Only one-byte codes are ever looked up.
        const long count = widths.isArray() ? widths.arrayGetLength() : 256;
        for (long code = std::max(0L, first); code < std::min(first + count, 256L); ++code)
            widths_[code] = {widths.isArray() ? number(widths.arrayGet(static_cast<int>(code - first))) : 0};
        if (type3) {
            // A Type 3 font scales its own units by its matrix, and its box bottom is that of its bounding
            // box.
            const Object matrix = dict.dictLookup("FontMatrix");
            double m[4] = {0.001, 0, 0, 0.001};
            if (matrix.isArray() && matrix.arrayGetLength() >= 4)
                for (int i = 0; i < 4; ++i) m[i] = number(matrix.arrayGet(i));
            scale_ = m[0] * 1 + m[2] * 1;
            const double vscale = m[1] * 1 + m[3] * 1;
            const Object bbox =
                descriptor.isDict() ? descriptor.dictLookup("FontBBox") : dict.dictLookup("FontBBox");
            const double bottom = bbox.isArray() && bbox.arrayGetLength() >= 2 ? number(bbox.arrayGet(1)) : 0;
            descent = bottom * vscale;
        } else {
            descent = descriptor_descent(descriptor) * 0.001;
        }
    }

    // The reference's text of a one-byte code: the font's Unicode map, else its encoding's glyph names (a
    // named base encoding with /Differences, or the encoding inside an embedded Type 1 program when the
    // font names none), else "(cid:N)". Poppler guesses further, so its text is not used for these fonts.
    void read_texts(const Object& dict, Object font_file) {
        Object to_unicode = dict.dictLookup("ToUnicode");
        if (to_unicode.isStream()) {
            to_unicode_ = to_unicode_cmap(stream_bytes(to_unicode, size_t{16} << 20), adobe_glyph);
            has_to_unicode_ = true;
        }
        const Object encoding = dict.dictLookup("Encoding");
        if (encoding.isName()) {
            texts_ = base_encoding(encoding.getName());
        } else if (encoding.isDict()) {
            const Object base = encoding.dictLookup("BaseEncoding");
            texts_ = base_encoding(base.isName() ? base.getName() : "StandardEncoding");
            const Object diffs = encoding.dictLookup("Differences");
            std::vector<std::pair<bool, std::string>> entries;
            for (int i = 0; diffs.isArray() && i < diffs.arrayGetLength(); ++i) {
                const Object e = diffs.arrayGet(i);
                if (e.isInt()) entries.emplace_back(false, std::to_string(e.getInt()));
                if (e.isName()) entries.emplace_back(true, e.getName());
            }
            apply_differences(texts_, entries, adobe_glyph);
        } else if (encoding.isNull() && font_file.isStream()) {
            const Object length1 = font_file.streamGetDict()->lookup("Length1");
            const size_t clear = length1.isInt() && length1.getInt() > 0
                                     ? std::min(static_cast<size_t>(length1.getInt()), size_t{16} << 20)
                                     : 0;
            texts_ = {};
            for (const auto& [code, name] : type1_encoding(stream_bytes(font_file, clear))) {
                if (code < 0 || code > 255) continue;
                if (auto text = glyph_text(name, adobe_glyph)) texts_[static_cast<size_t>(code)] = *text;
            }
        } else {
            texts_ = base_encoding("StandardEncoding");
        }
    }

    QString simple_text(CharCode code) const {
        if (has_to_unicode_) {
            const auto it = to_unicode_.find(code);
            if (it != to_unicode_.end()) return it->second;
        }
        if (code < 256 && !texts_[code].isEmpty()) return texts_[code];
        return QStringLiteral("(cid:%1)").arg(code);
    }

    // The reference forces a positive descent negative.
    static double descriptor_descent(const Object& descriptor) {
        const double d = descriptor.isDict() ? number(descriptor.dictLookup("Descent")) : 0;
        return d > 0 ? -d : d;
    }

    void metric(Char& c) const {
        if (standard_) {
            // Looked up by the character's text; ligatures given as two letters and codes without text have
            // none.
            const QList<uint> ucs = c.text.toUcs4();
            const auto w = ucs.size() == 1 ? standard_width(*standard_, ucs[0]) : std::nullopt;
            c.width = (w ? *w : 0) * 0.001;
            return;
        }
        const auto it = widths_.find(static_cast<long>(c.code));
        if (it == widths_.end()) {
            c.width = default_width_ * scale_;
            if (vertical) c.vy = default_vy_;
            return;
        }
        c.width = it->second.w * scale_;
        if (vertical) {
            c.vx = it->second.vx;
            c.vy = it->second.vy;
        }
    }

    std::unique_ptr<GfxFont> font_;
    bool simple_ = false;
    bool has_to_unicode_ = false;
    bool identity_text_ = false;
    std::map<unsigned long, QString> to_unicode_;
    CodeTexts texts_;
    const StandardFont* standard_ = nullptr;
    std::unordered_map<long, Metric> widths_;
    double default_width_ = 0;
    double default_vy_ = 880;
    double scale_ = 0.001;
};

// The fonts of a document, shared by the pages that use the same font object.
class FontCache {
  public:
    explicit FontCache(XRef* xref) : xref_(xref) {}

    const TextFont* lookup(const Object& fonts, std::string_view name) {
        if (!fonts.isDict()) return nullptr;
        const std::string key(name);
        const Object& ref = fonts.dictLookupNF(key.c_str());
        if (ref.isRef()) {
            const Ref r = ref.getRef();
            auto it = shared_.find({r.num, r.gen});
            if (it == shared_.end())
                it = shared_.emplace(std::make_pair(r.num, r.gen), make(fonts.dictLookup(key.c_str()), r))
                         .first;
            return it->second.get();
        }
        // A font written out inside the resources belongs to this page only.
        auto it = local_.find(key);
        if (it == local_.end())
            it = local_.emplace(key, make(fonts.dictLookup(key.c_str()), Ref::INVALID())).first;
        return it->second.get();
    }

    void end_page() { local_.clear(); }

  private:
    std::unique_ptr<PopplerFont> make(const Object& dict, Ref ref) {
        if (!dict.isDict()) return nullptr;
        std::unique_ptr<GfxFont> font = GfxFont::makeFont(xref_, "F", ref, dict.getDict());
        if (!font) return nullptr;
        auto f = std::make_unique<PopplerFont>(std::move(font), dict);
        return f->ok() ? std::move(f) : nullptr;
    }

    XRef* xref_;
    std::map<std::pair<int, int>, std::unique_ptr<PopplerFont>> shared_;
    std::map<std::string, std::unique_ptr<PopplerFont>> local_;
};

// ---- pages ------------------------------------------------------------------------------------------------

// The reference's page matrix: the media box moved to the origin and the page's /Rotate applied.
Matrix page_matrix(double x0, double y0, double x1, double y1, int rotate) {
    switch (((rotate % 360) + 360) % 360) {
        case 90:
            return {0, -1, 1, 0, -y0, x1};
        case 180:
            return {-1, 0, 0, -1, x1, y1};
        case 270:
            return {0, 1, -1, 0, y1, -x0};
        default:
            return {1, 0, 0, 1, -x0, -y0};
    }
}

constexpr size_t MAX_CONTENT = size_t{64} << 20;  // bytes of decoded content per page
// Bytes of decoded content of all pages together. Pages may share one content stream, so a small file can
// ask for a page's worth on every one of thousands of pages; a real statement is far below this.
constexpr size_t MAX_DOCUMENT_CONTENT = size_t{128} << 20;

void append_stream(Object& stream, std::string& out, int page) {
    if (!stream.isStream()) return;
    stream.streamReset();
    unsigned char buffer[16384];
    int n;
    while ((n = stream.streamGetChars(sizeof buffer, buffer)) > 0) {
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        if (out.size() > MAX_CONTENT)
            throw PdfError(QStringLiteral("page %1 is too large to read").arg(page));
    }
    stream.streamClose();
}

std::string page_content(Page& page, int number) {
    std::string out;
    Object contents = page.getContents();
    if (contents.isArray()) {
        for (int i = 0; i < contents.arrayGetLength(); ++i) {
            Object s = contents.arrayGet(i);
            append_stream(s, out, number);
        }
    } else {
        append_stream(contents, out, number);
    }
    return out;
}

// ---- the document's bytes, read within a budget -----------------------------------------------------------

// A stream over part of the bytes, as poppler's own memory stream, that draws what it gives on the budget.
class BudgetStream final : public BaseStream {
  public:
    BudgetStream(std::shared_ptr<Budget> budget, Goffset start, Goffset length, Object&& dict)
        : BaseStream(std::move(dict), std::max<Goffset>(length, 0)),
          budget_(std::move(budget)),
          start_(start),
          at_(start) {}

    BaseStream* copy() override { return new BudgetStream(budget_, start_, length, dict.copy()); }
    Stream* makeSubStream(Goffset start, bool limited, Goffset length_of, Object&& dict_of) override {
        const Goffset end = end_of();
        const Goffset sub = !limited || start + length_of > end ? end - start : length_of;
        return new BudgetStream(budget_, start, sub, std::move(dict_of));
    }
    StreamKind getKind() const override { return strWeird; }
    void reset() override { at_ = start_; }
    void close() override {}
    int getChar() override {
        if (!take(1)) return EOF;
        return static_cast<unsigned char>(budget_->bytes[at_++]);
    }
    int lookChar() override {
        return at_ >= 0 && at_ < end_of() && (budget_->left > 0 || budget_->content)
                   ? static_cast<unsigned char>(budget_->bytes[at_])
                   : EOF;
    }
    Goffset getPos() override { return at_; }
    void setPos(Goffset pos, int dir = 0) override {
        // A stream may start past the file's end, which then holds nothing.
        const Goffset end = end_of();
        at_ = std::clamp(dir >= 0 ? pos : end - pos, std::min(start_, end), end);
    }
    Goffset getStart() override { return start_; }
    void moveStart(Goffset delta) override {
        start_ += delta;
        length -= delta;
        at_ = start_;
    }
    int getUnfilteredChar() override { return getChar(); }
    void unfilteredReset() override { reset(); }

  private:
    // The stream's end, within the bytes whatever its dictionary claimed.
    Goffset end_of() const {
        return std::clamp<Goffset>(start_ + length, 0, static_cast<Goffset>(budget_->bytes.size()));
    }
    // True when `n` more bytes are there and the budget holds them.
    bool take(Goffset n) {
        if (at_ < 0 || at_ + n > end_of()) return false;
        if (budget_->content) return true;
        if (budget_->left < static_cast<uint64_t>(n)) {
            budget_->left = 0;
            budget_->spent = true;
            return false;
        }
        budget_->left -= static_cast<uint64_t>(n);
        return true;
    }
    bool hasGetChars() override { return true; }
    int getChars(int count, unsigned char* into) override {
        if (count <= 0 || at_ < 0) return 0;
        const Goffset n = std::min<Goffset>(count, std::max<Goffset>(end_of() - at_, 0));
        if (n == 0 || !take(n)) return 0;
        std::memcpy(into, budget_->bytes.constData() + at_, static_cast<size_t>(n));
        at_ += n;
        return static_cast<int>(n);
    }

    std::shared_ptr<Budget> budget_;
    Goffset start_;
    Goffset at_;
};

PdfError reading_never_ends() {
    return PdfError(QStringLiteral("the document is damaged (reading it does not end)"));
}

QString detail(const std::vector<std::string>& messages) {
    if (messages.empty()) return {};
    return QStringLiteral(" (%1)").arg(QString::fromStdString(messages.front()));
}

// Reads every page of an opened document, made from the budget's bytes.
void read_document(PDFDoc& doc, Budget& budget, const MessageScope& scope,
                   const std::function<void(PageGlyphs&&)>& page_done) {
    if (budget.spent) throw reading_never_ends();
    if (!doc.isOk()) {
        switch (doc.getErrorCode()) {
            case errEncrypted:
                throw PdfError(QStringLiteral("the document is protected by a password"));
            case errOpenFile:
                throw PdfError(QStringLiteral("the file cannot be opened"));
            default:
                // PDF readers take a file for a PDF when "%PDF-" stands within its first 1024 bytes.
                if (!budget.bytes.left(1024).contains("%PDF-"))
                    throw PdfError(QStringLiteral("not a PDF document"));
                throw PdfError(QStringLiteral("the document is damaged") + detail(scope.messages));
        }
    }
    const int pages = doc.getNumPages();
    if (pages <= 0) throw PdfError(QStringLiteral("the document has no pages"));

    FontCache fonts(doc.getXRef());
    size_t content_total = 0;
    for (int n = 1; n <= pages; ++n) {
        Page* page = doc.getPage(n);
        if (!page) throw PdfError(QStringLiteral("page %1 cannot be read").arg(n) + detail(scope.messages));
        const PDFRectangle* box = page->getMediaBox();
        const double x0 = file_value(box->x1), y0 = file_value(box->y1);
        const double x1 = file_value(box->x2), y1 = file_value(box->y2);
        const Matrix matrix = page_matrix(x0, y0, x1, y1, page->getRotate());
        const double corner0x = matrix[0] * x0 + matrix[2] * y0 + matrix[4];
        const double corner0y = matrix[1] * x0 + matrix[3] * y0 + matrix[5];
        const double corner1x = matrix[0] * x1 + matrix[2] * y1 + matrix[4];
        const double corner1y = matrix[1] * x1 + matrix[3] * y1 + matrix[5];

        Object resources =
            page->getResourceDictObject()->isDict() ? page->getResourceDictObject()->copy() : Object();
        const Object font_dict = resources.isDict() ? resources.dictLookup("Font") : Object();
        budget.content = true;
        const std::string content = page_content(*page, n);
        budget.content = false;
        content_total += content.size();
        if (content_total > MAX_DOCUMENT_CONTENT)
            throw PdfError(QStringLiteral("the document is too large to read (page %1)").arg(n));
        std::vector<Glyph> glyphs = read_content(
            content, matrix, [&](std::string_view name) { return fonts.lookup(font_dict, name); });
        fonts.end_page();
        // A page whose streams ended early for the budget would give part of its text.
        if (budget.spent) throw reading_never_ends();
        page_done(
            PageGlyphs{n, std::abs(corner0x - corner1x), std::abs(corner0y - corner1y), std::move(glyphs)});
    }
}

void read_budgeted(QByteArray bytes, const std::function<void(PageGlyphs&&)>& page_done) {
    ensure_poppler();
    MessageScope scope;
    auto budget = std::make_shared<Budget>(std::move(bytes));
    scope.budget = budget.get();
    // The document owns the stream, which shares the bytes and the budget with every stream made from it.
    PDFDoc doc(new BudgetStream(budget, 0, budget->bytes.size(), Object(objNull)));
    read_document(doc, *budget, scope, page_done);
}

}  // namespace

void read_glyphs(const std::filesystem::path& file, const std::function<void(PageGlyphs&&)>& page_done) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) throw PdfError(QStringLiteral("the file does not exist"));
    if (!std::filesystem::is_regular_file(status)) throw PdfError(QStringLiteral("not a file"));

    // The file is read whole, by the system's own name, so that every byte poppler reads counts.
    bool special = false;
    const int fd = open_regular(file, &special);
    if (fd < 0)
        throw PdfError(special ? QStringLiteral("not a file") : QStringLiteral("the file cannot be opened"));
    const std::optional<long long> size = fd_size(fd);
    if (!size || *size > MAX_FILE) {
        close_fd(fd);
        throw PdfError(size ? QStringLiteral("the document is too large to read")
                            : QStringLiteral("the file cannot be opened"));
    }
    QByteArray bytes(static_cast<qsizetype>(*size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const long long n = read_fd(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n <= 0) break;
        got += static_cast<qsizetype>(n);
    }
    close_fd(fd);
    bytes.truncate(got);
    if (bytes.isEmpty()) throw PdfError(QStringLiteral("the file is empty"));
    read_budgeted(std::move(bytes), page_done);
}

void read_glyphs_from_bytes(const QByteArray& bytes, const std::function<void(PageGlyphs&&)>& page_done) {
    if (bytes.isEmpty()) throw PdfError(QStringLiteral("the file is empty"));
    read_budgeted(bytes, page_done);
}

}  // namespace corvane
