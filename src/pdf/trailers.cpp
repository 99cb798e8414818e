#include "pdf/trailers.h"

#include <limits>

namespace corvane {

namespace {

constexpr std::string_view TRAILER = "trailer";

uint64_t saturating_add(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

}  // namespace

void TrailerScan::feed(std::string_view bytes) {
    for (const char c : bytes) {
        const uint64_t at = offset_++;
        // "trailer" has no prefix that is also its suffix, so a failed match restarts at this byte.
        if (c == TRAILER[matched_]) {
            if (++matched_ == TRAILER.size()) {
                ++trailers_;
                ++pending_;
                pending_starts_ = saturating_add(pending_starts_, at + 1 - TRAILER.size());
                matched_ = 0;
            }
        } else {
            matched_ = c == TRAILER[0] ? 1 : 0;
        }
        if (c == '>' && after_angle_) {
            closed_ = saturating_add(closed_, pending_ * (at + 1) - pending_starts_);
            pending_ = 0;
            pending_starts_ = 0;
            after_angle_ = false;  // ">>>" holds one ">>"
            continue;
        }
        after_angle_ = c == '>';
    }
}

uint64_t TrailerScan::reading() const {
    return saturating_add(closed_, pending_ * offset_ - pending_starts_);
}

}  // namespace corvane
