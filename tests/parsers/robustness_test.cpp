// Every parser on every part of a real document: a document cut short from the top or the bottom, or
// missing any one of its rows, is read or refused with Unrecognised, and nothing else escapes.
#include <gtest/gtest.h>

#include <functional>

#include "common/error.h"
#include "parsers/chefz.h"
#include "parsers/hungerstation.h"
#include "parsers/jahez.h"
#include "parsers/keeta.h"
#include "parsers/mrsool.h"
#include "parsers/ninja.h"
#include "parsers/nuqta.h"
#include "pdf/rows.h"

using namespace corvane;

namespace {

using Parser = std::function<std::vector<Statement>(const std::vector<TextRow>&, const QString&)>;

void expect_read_or_refused(const Parser& parser, const std::vector<TextRow>& rows, const std::string& what) {
    try {
        EXPECT_EQ(parser(rows, "/in/2025-03/x.pdf").size(), 1u) << what;
    } catch (const Unrecognised&) {
    }
}

}  // namespace

TEST(Robustness, EveryParserOnEveryPartOfItsDocument) {
    const std::pair<const char*, Parser> cases[] = {
        {"jahez/jahez-invoice.pdf", parse_jahez},       {"chefz/chefz-invoice.pdf", parse_chefz},
        {"keeta/keeta-invoice.pdf", parse_keeta},       {"mrsool/mrsool-invoice.pdf", parse_mrsool},
        {"nuqta/nuqta-payout.pdf", parse_nuqta_payout}, {"nuqta/nuqta-invoice.pdf", parse_nuqta_invoice},
        {"ninja/ninja-invoice.pdf", parse_ninja},       {"hungerstation/hs-invoice.pdf", parse_hs},
        {"hungerstation/hs-ads-invoice.pdf", parse_hs},
    };
    for (const auto& [fixture, parser] : cases) {
        const std::vector<TextRow> rows = read_rows(QStringLiteral(CORVANE_FIXTURES "/") + fixture);
        ASSERT_FALSE(rows.empty()) << fixture;
        for (size_t cut = 0; cut <= rows.size(); ++cut) {
            const auto at = rows.begin() + static_cast<std::ptrdiff_t>(cut);
            expect_read_or_refused(parser, {rows.begin(), at},
                                   std::string(fixture) + " head " + std::to_string(cut));
            expect_read_or_refused(parser, {at, rows.end()},
                                   std::string(fixture) + " tail " + std::to_string(cut));
            if (cut < rows.size()) {
                std::vector<TextRow> without = rows;
                without.erase(without.begin() + static_cast<std::ptrdiff_t>(cut));
                expect_read_or_refused(parser, without,
                                       std::string(fixture) + " without " + std::to_string(cut));
            }
        }
    }
}
