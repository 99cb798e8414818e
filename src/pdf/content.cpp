/*
 * Turns the bytes of a page's content into glyph boxes with their text. Parser cuts the bytes into
 * complete objects, and Interpreter stacks them as operands until a keyword arrives, looks up how
 * many operands that keyword takes, and runs it if it moves or shows text. Those operators change
 * a graphics state that q saves and Q restores; the showing ones decode strings through the
 * current font and add one box per character. The result depends on strict reading order, because
 * each box is placed by the matrices, font and spacings in force at that moment.
 */
#include "pdf/content.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <span>
#include <string>

#include "common/ascii.h"
#include "pdf/rows.h"

namespace corvane {

// Gives the matrix that applies m1 first and m0 second, so the order of the arguments matters.
// With m1 a shift by (10, 20) and m0 a doubling plus a shift by (5, 5), the result shifts by
// (2*10+5, 2*20+5) = (25, 45); swapped, it shifts by (15, 25).
Matrix mult(const Matrix& m1, const Matrix& m0) {
    const auto [a1, b1, c1, d1, e1, f1] = m1;
    const auto [a0, b0, c0, d0, e0, f0] = m0;
    return {a0 * a1 + c0 * b1, b0 * a1 + d0 * b1,      a0 * c1 + c0 * d1,
            b0 * c1 + d0 * d1, a0 * e1 + c0 * f1 + e0, b0 * e1 + d0 * f1 + f0};
}

// Strict: the whole text must be one plain decimal number with at most one sign. The sign is taken
// off here because from_chars accepts no "+".
bool parse_number(std::string_view text, double* value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars would itself accept a minus, so without this test "+-5" would pass as a number.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value, std::chars_format::fixed);
    // Refuses anything left over: "1e5" stops at the "e" because the fixed format knows no
    // exponent, and "." alone stops at its first byte.
    if (ptr != end) return false;
    if (ec == std::errc::result_out_of_range)
        *value = HUGE_VAL;
    else if (ec != std::errc())
        return false;
    if (negative) *value = -*value;
    return true;
}

namespace {

// Nesting of arrays and saved states beyond this is left out; real content stays far below it.
constexpr size_t MAX_DEPTH = 1000;

// ---- tokens and objects, as the reference's content parser makes them ------------------------------

struct Object {
    // Other covers what takes up one operand place but is of no use to the text operators: true
    // and false, closed dictionaries and procedures, and the data of an inline image.
    enum class Kind : unsigned char { Number, String, Name, Array, Keyword, Other };
    Kind kind = Kind::Other;
    double number = 0;
    std::string bytes;  // string, name or keyword
    std::vector<Object> items;
};

using ascii::hex_value;
using ascii::is_alpha;
using ascii::is_digit;
using ascii::is_hex;
using ascii::is_space;

// Ends a name or a keyword.
bool is_delimiter(unsigned char c) {
    // "#" is listed because it ends a keyword; inside a name, token() handles it as an escape
    // before it asks here.
    switch (c) {
        case '#':
        case '/':
        case '%':
        case '[':
        case ']':
        case '(':
        case ')':
        case '<':
        case '>':
        case '{':
        case '}':
            return true;
        default:
            return is_space(c);
    }
}

// A pull parser: next() hands out what token() has filed in the queue. Objects inside an open
// array, dictionary, procedure or inline image wait in its context and come out as one object when
// it closes; whatever is still open at the end of the content is never handed out. It keeps a view
// of the bytes, so they must outlive it.
class Parser {
  public:
    explicit Parser(std::string_view s) : s_(s) {}

    // The next complete object at the top level; false at the end of the content.
    bool next(Object& out) {
        // One call of token() may queue nothing (a comment, an opening bracket) or two objects
        // (the end of an inline image), hence the loop.
        while (true) {
            if (!queue_.empty()) {
                out = std::move(queue_.front());
                queue_.pop_front();
                return true;
            }
            if (!token()) return false;
        }
    }

  private:
    struct Context {
        char type;  // 'a' array, 'd' dictionary, 'p' procedure, 'i' inline image
        std::vector<Object> items;
    };

    // Files an object in the innermost open context, or in the queue when none is open.
    void put(Object&& o) {
        if (stack_.empty())
            queue_.push_back(std::move(o));
        else
            stack_.back().items.push_back(std::move(o));
    }

    // Opens an array, dictionary, procedure or inline image; nesting too deep ends the page's content.
    void open(char type) {
        // Moving to the end makes the next token() return false, so the contexts still open never
        // close and their objects are lost.
        if (stack_.size() >= MAX_DEPTH) {
            i_ = s_.size();
            return;
        }
        stack_.push_back({type, {}});
    }

    void end(char type) {
        // A closing token without its opening one is dropped, as the reference drops it.
        if (stack_.empty() || stack_.back().type != type) return;
        Object o;
        // Only an array keeps its kind. A dictionary still counts as one operand: "/Span <</MCID
        // 0>> BDC" leaves a name and an Other, the two that BDC takes.
        o.kind = type == 'a' ? Object::Kind::Array : Object::Kind::Other;
        o.items = std::move(stack_.back().items);
        stack_.pop_back();
        put(std::move(o));
    }

    Object keyword(std::string word) {
        Object o;
        o.kind = Object::Kind::Keyword;
        o.bytes = std::move(word);
        return o;
    }

    // Reads one token and files it; false at the end.
    bool token() {
        const size_t n = s_.size();
        while (i_ < n && (is_space(s_[i_]) || s_[i_] == '\0')) ++i_;
        if (i_ >= n) return false;
        // Kept because i_ moves on before the token's kind is known; numbers and keywords are cut
        // from here so that they include their first byte.
        const size_t start = i_;
        const unsigned char c = s_[i_++];
        if (c == '%') {
            while (i_ < n && s_[i_] != '\r' && s_[i_] != '\n') ++i_;
        } else if (c == '/') {
            Object o;
            o.kind = Object::Kind::Name;
            while (i_ < n) {
                const unsigned char d = s_[i_];
                // "#" and up to two hexadecimal digits stand for one byte: "/A#42" is the name
                // "AB". A "#" with no digit after it is dropped and the name goes on.
                if (d == '#') {
                    ++i_;
                    int value = 0, digits = 0;
                    while (i_ < n && digits < 2 && is_hex(s_[i_]))
                        value = value * 16 + hex_value(s_[i_++]), ++digits;
                    if (digits) o.bytes += static_cast<char>(value);
                    continue;
                }
                if (is_delimiter(d)) break;
                o.bytes += static_cast<char>(d);
                ++i_;
            }
            put(std::move(o));
        } else if (c == '+' || c == '-' || is_digit(c) || c == '.') {
            // Only one point belongs to a number, so "12.5.3" reads as 12.5 and .3. A sign inside
            // also starts a new number: "1-2" is 1 and -2, while "--5" gives -5, its first minus
            // yielding nothing.
            bool real = c == '.';
            while (i_ < n && is_digit(s_[i_])) ++i_;
            if (!real && i_ < n && s_[i_] == '.') {
                real = true;
                ++i_;
                while (i_ < n && is_digit(s_[i_])) ++i_;
            }
            Object o;
            o.kind = Object::Kind::Number;
            // A sign or a point alone gives no token.
            if (parse_number(s_.substr(start, i_ - start), &o.number)) put(std::move(o));
        } else if (is_alpha(c)) {
            while (i_ < n && !is_delimiter(s_[i_])) ++i_;
            std::string word(s_.substr(start, i_ - start));
            if (word == "true" || word == "false") {
                // Put as a placeholder so that the operand count stays right; as a keyword it
                // would be looked up as an operator.
                put(Object{});
            } else if (word == "BI") {
                // From here the keys and values of the image gather in its own context instead of
                // among the operands; inline_image() throws them away at "ID".
                open('i');
            } else if (word == "ID") {
                inline_image(start);
            } else {
                put(keyword(std::move(word)));
            }
        } else if (c == '(') {
            string_literal();
        } else if (c == '<') {
            if (i_ < n && s_[i_] == '<') {
                ++i_;
                open('d');
            } else {
                hex_string();
            }
        } else if (c == '>') {
            // A single ">" files nothing. It is what hex_string() leaves behind at the end of a
            // string.
            if (i_ < n && s_[i_] == '>') {
                ++i_;
                end('d');
            }
        } else if (c == '[') {
            open('a');
        } else if (c == ']') {
            end('a');
        } else if (c == '{') {
            open('p');
        } else if (c == '}') {
            end('p');
        } else {
            // The operators ' and " arrive this way, since they are neither letters nor brackets.
            put(keyword(std::string(1, static_cast<char>(c))));
        }
        return true;
    }

    // Starts just after the opening bracket. A string that is never closed runs to the end of the
    // content and is still filed.
    void string_literal() {
        const size_t n = s_.size();
        Object o;
        o.kind = Object::Kind::String;
        // Balanced brackets need no escape and belong to the text: "(a(b)c)" gives "a(b)c", since
        // only the bracket that brings the depth to 0 ends the string.
        int depth = 1;
        while (i_ < n) {
            const unsigned char c = s_[i_++];
            if (c == '(') {
                ++depth;
                o.bytes += '(';
            } else if (c == ')') {
                if (--depth == 0) break;
                o.bytes += ')';
            } else if (c == '\\') {
                if (i_ >= n) break;
                const unsigned char e = s_[i_];
                // An octal code has one to three digits, so "\0053" is byte 5 followed by "3".
                // Only the low eight bits are kept: "\501" is 321, which becomes 65, an "A".
                if (e >= '0' && e <= '7') {
                    int value = 0, digits = 0;
                    while (i_ < n && digits < 3 && s_[i_] >= '0' && s_[i_] <= '7')
                        value = value * 8 + (s_[i_++] - '0'), ++digits;
                    o.bytes += static_cast<char>(value & 0xFF);
                    continue;
                }
                ++i_;
                switch (e) {
                    case 'b':
                        o.bytes += '\b';
                        break;
                    case 't':
                        o.bytes += '\t';
                        break;
                    case 'n':
                        o.bytes += '\n';
                        break;
                    case 'f':
                        o.bytes += '\f';
                        break;
                    case 'r':
                        o.bytes += '\r';
                        break;
                    case '(':
                    case ')':
                    case '\\':
                        o.bytes += static_cast<char>(e);
                        break;
                    // A backslash at a line end continues the string on the next line. A carriage
                    // return and line feed must vanish as a pair; a line feed alone falls to the
                    // default case.
                    case '\r':
                        if (i_ < n && s_[i_] == '\n') ++i_;
                        break;
                    default:
                        break;  // the reference drops any other escaped character
                }
            } else {
                o.bytes += static_cast<char>(c);
            }
        }
        put(std::move(o));
    }

    void hex_string() {
        const size_t n = s_.size();
        std::string digits;
        // Stops at the first byte that is neither a digit nor a blank and leaves it to token(). In
        // "<</A <41>>>" the first two of the last three brackets therefore close the dictionary
        // and the third is dropped, with the same result.
        while (i_ < n && (is_hex(s_[i_]) || is_space(s_[i_]))) {
            if (!is_space(s_[i_])) digits += s_[i_];
            ++i_;
        }
        Object o;
        o.kind = Object::Kind::String;
        for (size_t k = 0; k + 1 < digits.size(); k += 2)
            o.bytes += static_cast<char>(hex_value(digits[k]) * 16 + hex_value(digits[k + 1]));
        // An odd last digit counts as a whole byte of its own value, as the reference reads it.
        if (digits.size() % 2) o.bytes += static_cast<char>(hex_value(digits.back()));
        put(std::move(o));
    }

    // The data of an inline image runs from one byte after "ID" to "EI" and a blank, found the way the
    // reference scans for it. The image itself does not matter here.
    void inline_image(size_t id_pos) {
        // "ID" counts only directly inside an open "BI"; elsewhere it is ignored and reading goes
        // on right after it.
        if (stack_.empty() || stack_.back().type != 'i') return;
        stack_.pop_back();
        const size_t n = s_.size();
        size_t p = id_pos + 3;
        // How much of the end mark has been seen: 0 nothing, 1 "E", 2 "EI", 3 "EI" and a blank,
        // which ends the loop. "EI" as the very last bytes of the content has no blank after it
        // and so does not end the image.
        int matched = 0;
        while (matched <= 2) {
            if (p >= n) {
                i_ = n;  // the reference stops reading the page here
                stack_.clear();
                return;
            }
            if (matched) {
                const unsigned char c = s_[p++];
                if (matched == 2 && is_space(c))
                    ++matched;
                else if (matched < 2 && c == "EI"[matched])
                    ++matched;
                else
                    matched = 0;
            } else {
                const size_t e = s_.find('E', p);
                if (e == std::string_view::npos) {
                    p = n;
                } else {
                    p = e + 1;
                    matched = 1;
                }
            }
        }
        i_ = p;
        // The placeholder is the one operand that EI takes in the operator table; without it EI
        // would drop an operand that belongs to something else.
        put(Object{});
        put(keyword("EI"));
    }

    std::string_view s_;
    size_t i_ = 0;
    std::vector<Context> stack_;
    std::deque<Object> queue_;
};

// ---- the text state and the operators -----------------------------------------------------------------

struct TextState {
    // Null until a Tf names a font, and then show() does nothing. The state does not own the font,
    // and q copies the pointer, so the font must live until the content has been read.
    const TextFont* font = nullptr;
    // Scaling is in percent. Leading holds the signed step to the next line, so it is negative for
    // text that runs down the page.
    double size = 0, char_space = 0, word_space = 0, scaling = 100, leading = 0, rise = 0;
    Matrix matrix{1, 0, 0, 1, 0, 0};
    // How far the text shown since the matrix was last set has moved, in the matrix's own units.
    // show() advances this and leaves the matrix alone, so that line moves start from the line's
    // beginning.
    double line_x = 0, line_y = 0;

    // Font, size, spacings, scaling, leading and rise outlast BT; only the position starts afresh.
    void reset() {
        matrix = {1, 0, 0, 1, 0, 0};
        line_x = line_y = 0;
    }
};

struct GraphicsState {
    Matrix ctm;
    TextState text;
};

// The operators that move or show text; every other one the reference knows only takes its operands.
enum class Op : unsigned char {
    // Must stay first: the rows of the operator table that name no Op are filled with zero, which
    // has to mean Other.
    Other,
    q,
    Q,
    cm,
    BT,
    Tc,
    Tw,
    Tz,
    TL,
    Ts,
    Tf,
    Td,
    TD,
    Tm,
    TStar,
    TJ,
    Tj,
    Quote,
    DoubleQuote
};

struct OpInfo {
    Op op = Op::Other;
    int count = -1;  // operands taken; -1 for an operator the reference does not know
};

// An operator's name (at most three bytes) as one number, so that it is looked up without comparing text.
constexpr unsigned op_key(std::string_view name) {
    // The first byte goes lowest: "Tj" (0x54, 0x6A) becomes 0x6A54. A name longer than four bytes
    // would shift past the width of the number, so operator_info() checks the length first.
    unsigned key = 0;
    for (size_t i = 0; i < name.size(); ++i)
        key |= static_cast<unsigned>(static_cast<unsigned char>(name[i])) << (8 * i);
    return key;
}

// Operand counts of the operators the reference knows; it leaves the operands of others on its stack.
OpInfo operator_info(std::string_view name) {
    struct Entry {
        unsigned key;
        OpInfo info;
    };
    // Built once, on the first call, and sorted by key for the binary search, so the order in
    // which the operators are listed is free.
    static const std::vector<Entry> table = [] {
        const struct {
            const char* name;
            int count;
            Op op;
        } known[] = {{"'", 1, Op::Quote},
                     {"\"", 3, Op::DoubleQuote},
                     {"B", 0},
                     {"B*", 0},
                     {"BDC", 2},
                     {"BMC", 1},
                     {"BT", 0, Op::BT},
                     {"BX", 0},
                     {"CS", 1},
                     {"DP", 2},
                     {"Do", 1},
                     {"EI", 1},
                     {"EMC", 0},
                     {"ET", 0},
                     {"EX", 0},
                     {"F", 0},
                     {"G", 1},
                     {"J", 1},
                     {"K", 4},
                     {"M", 1},
                     {"MP", 1},
                     {"Q", 0, Op::Q},
                     {"RG", 3},
                     {"S", 0},
                     {"SC", 0},
                     {"SCN", 0},
                     {"T*", 0, Op::TStar},
                     {"TD", 2, Op::TD},
                     {"TJ", 1, Op::TJ},
                     {"TL", 1, Op::TL},
                     {"Tc", 1, Op::Tc},
                     {"Td", 2, Op::Td},
                     {"Tf", 2, Op::Tf},
                     {"Tj", 1, Op::Tj},
                     {"Tm", 6, Op::Tm},
                     {"Tr", 1},
                     {"Ts", 1, Op::Ts},
                     {"Tw", 1, Op::Tw},
                     {"Tz", 1, Op::Tz},
                     {"W", 0},
                     {"W*", 0},
                     {"b", 0},
                     {"b*", 0},
                     {"c", 6},
                     {"cm", 6, Op::cm},
                     {"cs", 1},
                     {"d", 2},
                     {"f", 0},
                     {"f*", 0},
                     {"g", 1},
                     {"gs", 1},
                     {"h", 0},
                     {"i", 1},
                     {"j", 1},
                     {"k", 4},
                     {"l", 2},
                     {"m", 2},
                     {"n", 0},
                     {"q", 0, Op::q},
                     {"re", 4},
                     {"rg", 3},
                     {"ri", 1},
                     {"s", 0},
                     {"sc", 0},
                     {"scn", 0},
                     {"sh", 1},
                     {"v", 4},
                     {"w", 1},
                     {"y", 4}};
        std::vector<Entry> out;
        for (const auto& k : known) out.push_back({op_key(k.name), {k.op, k.count}});
        std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return out;
    }();
    if (name.empty() || name.size() > 3) return {};
    const unsigned key = op_key(name);
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const Entry& e, unsigned k) { return e.key < k; });
    return it != table.end() && it->key == key ? it->info : OpInfo{};
}

// Holds one graphics state and one operand stack for a single piece of content. The font lookup is
// kept by reference and must outlive it; take() moves the glyphs out and so comes last.
class Interpreter {
  public:
    Interpreter(const Matrix& page, const FontLookup& fonts, size_t max_glyphs)
        : fonts_(fonts), max_glyphs_(max_glyphs) {
        state_.ctm = page;
    }

    void run(std::string_view content) {
        Parser parser(content);
        Object o;
        while (parser.next(o)) {
            if (o.kind != Object::Kind::Keyword) {
                // Stray operands pile up in the reference; only the last ones ever matter.
                if (args_.size() >= 4096) args_.erase(args_.begin(), args_.begin() + 2048);
                args_.push_back(std::move(o));
                continue;
            }
            const OpInfo info = operator_info(o.bytes);
            // An unknown keyword leaves the operands where they are, for the next known operator
            // to find.
            if (info.count < 0) continue;
            // The operands nearest the operator count: "1 2 3 Td" takes 2 and 3 and leaves 1. With
            // too few, as in "5 Td", the operator does not run but what is there is still dropped.
            const size_t take = std::min<size_t>(static_cast<size_t>(info.count), args_.size());
            // The operands are used where they lie on the stack, then dropped.
            if (static_cast<int>(take) == info.count)
                execute(info.op, std::span<Object>(args_.data() + (args_.size() - take), take));
            args_.resize(args_.size() - take);
        }
    }

    std::vector<Glyph> take() { return std::move(glyphs_); }

  private:
    // All or nothing: one operand that is no number makes the callers skip the operator. `out` may
    // be partly filled by then and must not be used.
    static bool numbers(std::span<const Object> a, double* out) {
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k].kind != Object::Kind::Number) return false;
            out[k] = a[k].number;
        }
        return true;
    }

    // `a` holds exactly as many operands as the table gives for the operator, so the cases index
    // it without checking; a wrong count there would read past the end.
    void execute(Op op, std::span<Object> a) {
        TextState& t = state_.text;
        // Six is the largest operand count in the table (cm and Tm).
        double v[6];
        switch (op) {
            case Op::q:
                // Deeper nesting than any writer needs only comes from broken or hostile files.
                if (stack_.size() < MAX_DEPTH) stack_.push_back(state_);
                break;
            case Op::Q:
                if (!stack_.empty()) {
                    state_ = stack_.back();
                    stack_.pop_back();
                }
                break;
            case Op::cm:
                // The new matrix comes first and the current one second, so it acts inside the
                // coordinates already in force.
                if (numbers(a, v)) state_.ctm = mult({v[0], v[1], v[2], v[3], v[4], v[5]}, state_.ctm);
                break;
            case Op::BT:
                t.reset();
                break;
            case Op::Tc:
                if (numbers(a, v)) t.char_space = v[0];
                break;
            case Op::Tw:
                if (numbers(a, v)) t.word_space = v[0];
                break;
            case Op::Tz:
                if (numbers(a, v)) t.scaling = v[0];
                break;
            case Op::TL:
                // Stored with its sign turned, to match TD, which stores its vertical move as it
                // is: "14 TL" and "0 -14 TD" both leave -14.
                if (numbers(a, v)) t.leading = -v[0];
                break;
            case Op::Ts:
                if (numbers(a, v)) t.rise = v[0];
                break;
            case Op::Tf:
                // Without a numeric size the old font and size both stay. With a size but no name
                // the font becomes null, and text is skipped until the next Tf.
                if (a[1].kind != Object::Kind::Number) break;
                t.font = a[0].kind == Object::Kind::Name ? fonts_(a[0].bytes) : nullptr;
                t.size = a[1].number;
                break;
            case Op::Td:
            case Op::TD: {
                if (!numbers(a, v)) break;
                const auto [ma, mb, mc, md, me, mf] = t.matrix;
                // The move is measured in text units from the start of the line, not from the end
                // of the last string. With the matrix {12, 0, 0, 12, 100, 700}, "0 -1 Td" gives
                // 100 and -12 + 700 = 688.
                t.matrix = {ma, mb, mc, md, v[0] * ma + v[1] * mc + me, v[0] * mb + v[1] * md + mf};
                if (op == Op::TD) t.leading = v[1];
                t.line_x = t.line_y = 0;
                break;
            }
            case Op::Tm:
                if (!numbers(a, v)) break;
                // Replaces the matrix instead of multiplying it, so earlier moves are forgotten.
                t.matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
                t.line_x = t.line_y = 0;
                break;
            case Op::TStar:
                next_line();
                break;
            case Op::TJ:
                if (a[0].kind == Object::Kind::Array) show(a[0].items);
                break;
            case Op::Tj:
                show(a);
                break;
            case Op::Quote:
                next_line();
                show(a);
                break;
            case Op::DoubleQuote:
                // The reference sets both spacings and shows the string without moving to the next line.
                if (a[0].kind == Object::Kind::Number) t.word_space = a[0].number;
                if (a[1].kind == Object::Kind::Number) t.char_space = a[1].number;
                // The first two operands are the word and character spacing; a spacing that is no
                // number keeps its old value and the string is shown all the same.
                show(a.subspan(2));
                break;
            case Op::Other:
                break;
        }
        // Every other operator leaves the text untouched; Do never enters a form.
    }

    void next_line() {
        TextState& t = state_.text;
        const auto [ma, mb, mc, md, me, mf] = t.matrix;
        // A Td by (0, leading): with a leading of -14, a line at height 700 under an unscaled
        // matrix moves to 686.
        t.matrix = {ma, mb, mc, md, t.leading * mc + me, t.leading * md + mf};
        t.line_x = t.line_y = 0;
    }

    // Shows a run of strings and adjustments: the items of a TJ array, or the single operand of
    // the other showing operators. Anything that is neither a string nor a number is passed over.
    void show(std::span<const Object> seq) {
        TextState& t = state_.text;
        if (!t.font) return;
        const TextFont& font = *t.font;
        const Matrix matrix = mult(t.matrix, state_.ctm);
        const double scaling = t.scaling * 0.01;
        const double char_space = t.char_space * scaling;
        // Word spacing applies to the single-byte code 32 only; in a multibyte font that code need
        // not be a blank.
        const double word_space = font.multibyte ? 0.0 : t.word_space * scaling;
        // Adjustments are thousandths of the font size and are subtracted: at size 10 and scaling
        // 100 the factor is 0.01, so -250 moves the text 2.5 onward.
        const double dxscale = 0.001 * t.size * scaling;
        double x = t.line_x, y = t.line_y;
        // Character spacing goes in before a glyph, once a glyph or an adjustment has come earlier
        // in the same call. With a spacing of 1 and two glyphs 5 wide, the second starts at 6 and
        // the run ends at 11.
        bool need_char_space = false;
        for (const Object& o : seq) {
            if (o.kind == Object::Kind::Number) {
                (font.vertical ? y : x) -= o.number * dxscale;
                need_char_space = true;
                continue;
            }
            if (o.kind != Object::Kind::String) continue;
            chars_.clear();
            font.decode(o.bytes, chars_);
            for (auto& c : chars_) {
                double& along = font.vertical ? y : x;
                if (need_char_space) along += char_space;
                along += place(matrix, x, y, c);
                if (c.code == 32 && word_space != 0) along += word_space;
                need_char_space = true;
            }
        }
        // Written back so that the next string on the line continues where this one ended.
        t.line_x = x;
        t.line_y = y;
    }

    // The reference's character box: the advance wide and one font size tall, from the descent up.
    double place(const Matrix& matrix, double x, double y, TextFont::Char& c) {
        const TextState& t = state_.text;
        const double size = t.size;
        // Widths are fractions of the font size: 0.5 at size 10 and scaling 100 advances 5.
        const double adv = c.width * size * (t.scaling * 0.01);
        double llx, lly, urx, ury;
        if (t.font->vertical) {
            // A NaN marks a character without its own horizontal origin, which is then centred on
            // half the font size. Both origin values are in thousandths: at size 10, a vy of 880
            // gives (1000 - 880) * 10 * 0.001 = 1.2.
            const double vx = std::isnan(c.vx) ? size * 0.5 : c.vx * size * 0.001;
            const double vy = (1000 - c.vy) * size * 0.001;
            llx = -vx;
            lly = vy + t.rise + adv;
            urx = -vx + size;
            ury = vy + t.rise;
        } else {
            const double descent = t.font->descent * size;
            llx = 0;
            lly = descent + t.rise;
            urx = adv;
            ury = descent + t.rise + size;
        }
        const auto [a, b, cc, d, e0, f0] = matrix;
        // Shifts the matrix's origin to the pen position, so that the box corners can stay
        // relative to the glyph.
        const double e = x * a + y * cc + e0, f = x * b + y * d + f0;
        double x0 = a * llx + cc * lly + e, y0 = b * llx + d * lly + f;
        double x1 = a * urx + cc * ury + e, y1 = b * urx + d * ury + f;
        // Turned or mirrored text, or a negative size, can exchange the corners; afterwards x0 <=
        // x1 and y0 <= y1 hold.
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        // An operand too large for a double is read as infinity and can make a corner infinite or
        // NaN. Such a box is left out, but its advance is still returned.
        if (std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) {
            // Checked before adding, so at most max_glyphs boxes are kept. The exception ends the
            // whole reading, and the caller gets no partial list.
            if (glyphs_.size() >= max_glyphs_) throw PdfError(QStringLiteral("a page holds too much text"));
            // Only the text is moved out of the character; show() still reads its code after this
            // call.
            glyphs_.push_back({x0, y0, x1, y1, std::move(c.text)});
        }
        return adv;
    }

    const FontLookup& fonts_;
    size_t max_glyphs_;
    GraphicsState state_;
    std::vector<GraphicsState> stack_;
    std::vector<Object> args_;
    std::vector<TextFont::Char> chars_;
    std::vector<Glyph> glyphs_;
};

}  // namespace

// Each call starts from a fresh state, so a font or matrix set in one piece of content is unknown
// in the next. Empty content gives an empty list.
std::vector<Glyph> read_content(std::string_view content, const Matrix& page_matrix, const FontLookup& font,
                                size_t max_glyphs) {
    Interpreter interpreter(page_matrix, font, max_glyphs);
    interpreter.run(content);
    return interpreter.take();
}

}  // namespace corvane
