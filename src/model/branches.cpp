#include "model/branches.h"

#include "common/text.h"

namespace corvane {

namespace {

BranchRule make_rule(const QString& pattern, const QString& name) {
    return {pattern, name, urx(pattern, QRegularExpression::CaseInsensitiveOption)};
}

// The user's rules, empty at start; the window sets them before a read and never during one.
std::vector<BranchRule>& custom_rules() {
    static std::vector<BranchRule> rules;
    return rules;
}

// Whitespace runs become one blank; blanks, hyphens, bars and commas are stripped from both ends.
QString clean(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool in_space = false;
    for (char32_t c : text.toUcs4()) {
        if (is_space(c)) {
            in_space = true;
            continue;
        }
        if (in_space) out += u' ';
        in_space = false;
        out += QString::fromUcs4(&c, 1);
    }
    if (in_space) out += u' ';
    auto strip = [](QChar ch) { return ch == u' ' || ch == u'-' || ch == u'|' || ch == u','; };
    qsizetype begin = 0, end = out.size();
    while (begin < end && strip(out[begin])) ++begin;
    while (end > begin && strip(out[end - 1])) --end;
    return out.mid(begin, end - begin);
}

}  // namespace

// Rafha comes before Hafar: the reversed Arabic of "رفحاء" contains "حفر".
const std::vector<BranchRule> BRANCH_PATTERNS = {
    make_rule("rafha|رفحاء", "رفحاء"),
    make_rule("hafar|hafr|haf[ao]r|حفر|wahah|الواحة", "حفر الباطن"),
    make_rule("majma|مجمع|المجمعة", "المجمعة"),
    make_rule("riyadh|الرياض|munsiyah|munisiyah|المنسية|المونسية|fahd|الملك فهد", "الرياض"),
};

int set_custom_rules(const QString& text) {
    auto& rules = custom_rules();
    rules.clear();
    static const QRegularExpression line_break(QStringLiteral("\r\n|[\n\r\v\f\x1c\x1d\x1e\x85\u2028\u2029]"));
    for (const QString& line : text.split(line_break)) {
        qsizetype eq = line.lastIndexOf(u'=');
        if (eq < 0) continue;
        QString pattern = line.left(eq).trimmed();
        QString name = line.mid(eq + 1).trimmed();
        if (pattern.isEmpty() || name.isEmpty()) continue;
        BranchRule rule = make_rule(pattern, name);
        if (!rule.re.isValid()) continue;
        rules.push_back(std::move(rule));
    }
    return static_cast<int>(rules.size());
}

QString custom_rules_key() {
    QString key;
    for (const auto& rule : custom_rules()) key += rule.pattern + QChar(0x1F) + rule.name + QChar(0x1E);
    return key;
}

QString normalise_branch(const QString& text) {
    const QString cleaned = clean(text);
    const QString nfkc = folded(cleaned);
    const QString variants[3] = {cleaned.toLower(), nfkc.toLower(), reversed(nfkc).toLower()};
    auto try_rules = [&](const std::vector<BranchRule>& rules) -> const QString* {
        for (const auto& rule : rules)
            for (const auto& v : variants)
                if (rule.re.match(v).hasMatch()) return &rule.name;
        return nullptr;
    };
    if (const QString* name = try_rules(custom_rules())) return *name;
    if (const QString* name = try_rules(BRANCH_PATTERNS)) return *name;
    // A name printed with a ligature is shown in its plain letters, so that every copy names it alike.
    return without_ligatures(cleaned);
}

}  // namespace corvane
