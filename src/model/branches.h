// Branch names: the built-in patterns and the user's own rules that map a branch or address text
// printed on a document to one of the owner's branch names.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <utility>
#include <vector>

namespace corvane {

struct BranchRule {
    QString pattern;
    QString name;
    QRegularExpression re;  // the pattern, compiled case-insensitive with Unicode classes
};

const std::vector<BranchRule>& BRANCH_PATTERNS();

// The user's rules, process-wide; replaced as a whole by set_custom_rules.
const std::vector<BranchRule>& CUSTOM_PATTERNS();

// Reads "pattern = name" lines (split at the last "="), keeps the valid ones and returns their count.
int set_custom_rules(const QString& text);

// A text naming the custom rules in force, so that results made under other rules can be told apart.
QString custom_rules_key();

// The branch name for a branch or address text: custom rules first, then the built-in patterns, each
// tried on the text, its NFKC form and that form reversed; the cleaned text itself when none matches.
QString normalise_branch(const QString& text);

}  // namespace corvane
