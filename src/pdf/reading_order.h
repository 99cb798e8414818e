// The reading order of a page's lines as the reference layout tree lists them: lines gathered into boxes
// (line margin 0.3), boxes grouped pairwise by the smallest enclosing area, groups ordered top left to
// bottom right. Only the order of lines depends on it; their texts and boxes do not.
#pragma once

#include <vector>

#include "pdf/rows.h"

namespace corvane {

// Lines in content-stream order in, the same lines in reading order out. The page box is
// (0, 0, width, height). Pages too crowded or too large for the pairwise grouping fall back to top down,
// left to right.
std::vector<TextLine> reading_order(std::vector<TextLine> lines, double page_width, double page_height);

}  // namespace corvane
