// Branch names: the built-in patterns and the user's own rules that map a branch or address text
// printed on a document to one of the owner's branch names.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <utility>
#include <vector>

namespace corvane {

// The branch of the charges that no branch page of a document accounts for. It is stored with the
// statement, so it is one fixed text whatever the language; the window and the workbook show it in the
// reader's language.
inline const QString UNALLOCATED_BRANCH = QStringLiteral("(غير موزع على فرع)");

struct BranchRule {
    QString pattern;
    QString name;
    QRegularExpression re;  // the pattern, compiled case-insensitive with Unicode classes
};

extern const std::vector<BranchRule> BRANCH_PATTERNS;

// Replaces the user's rules, which are process-wide and tried before the built-in patterns, with the
// "pattern = name" lines of text (split at the last "="); keeps the valid ones and returns their count.
int set_custom_rules(const QString& text);

// A text naming the custom rules in force, so that results made under other rules can be told apart; empty
// when there are none.
QString custom_rules_key();

// The branch name for a branch or address text: custom rules first, then the built-in patterns, each
// tried on the text, its NFKC form and that form reversed; the cleaned text itself when none matches.
QString normalise_branch(const QString& text);

}  // namespace corvane
