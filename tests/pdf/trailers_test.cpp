// How much a damaged index's rebuild would read from its trailers, counted over bytes fed in any pieces.
#include <gtest/gtest.h>

#include <string>

#include "pdf/trailers.h"

using namespace corvane;

namespace {

uint64_t reading(const std::string& text, size_t piece) {
    TrailerScan scan;
    for (size_t at = 0; at < text.size(); at += piece) scan.feed(std::string_view(text).substr(at, piece));
    return scan.reading();
}

TEST(TrailerScan, CountsFromEachTrailerToTheNextDictionaryEnd) {
    const struct {
        const char* why;
        std::string text;
        uint64_t want;
    } cases[] = {
        {"no trailer", "1 0 obj << /A 1 >> endobj", 0},
        {"a closed trailer", "trailer << /Root 1 0 R >>", 25},
        {"two share the end after them", "trailer trailer >>", 18 + 10},
        {"one without an end reads to the file's end", "trailer << /Root", 16},
        {"only what follows a trailer counts", ">> xx trailer >> trailer", 10 + 7},
        {"a broken word is none", "trail er traile trailertrailer >>", 17 + 10},
        {"\">>>\" is one end, and a later \">\" no other", "trailer >>> > trailer > >", 10 + 11},
    };
    for (const auto& c : cases)
        for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, c.text.size() + 1})
            EXPECT_EQ(reading(c.text, piece), c.want) << c.why << ", in pieces of " << piece;
}

}  // namespace
