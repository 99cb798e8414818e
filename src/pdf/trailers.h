// How much of a document poppler would read again to rebuild a damaged cross-reference index: it parses a
// dictionary after every "trailer" it meets, and a trailer whose dictionary never closes makes it read on
// to the next ">>" or the file's end. A few thousand such trailers in a file of a hundred kilobytes kept a
// read busy for minutes; the scan finds them first, in one pass over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

// A document whose trailers would have poppler read more than this to rebuild its index is damaged. An
// ordinary document's trailers close within a few hundred bytes, however many incremental saves it has.
constexpr uint64_t MAX_TRAILER_READING = uint64_t{32} << 20;

class TrailerScan {
  public:
    // The next bytes of the document, in order; a mark split between two calls counts once.
    void feed(std::string_view bytes);
    // The bytes poppler would read from all trailers to the ">>" after each (or the end of the file).
    uint64_t reading() const;
    // Trailers met so far.
    uint64_t trailers() const { return trailers_; }

  private:
    uint64_t offset_ = 0;          // bytes fed so far
    uint64_t pending_ = 0;         // trailers not yet followed by ">>"
    uint64_t pending_starts_ = 0;  // the sum of their positions
    uint64_t closed_ = 0;          // reading of the trailers already followed by ">>"
    uint64_t trailers_ = 0;
    std::string_view::size_type matched_ = 0;  // bytes of "trailer" matched at the end of the last feed
    bool after_angle_ = false;                 // the last byte fed was '>'
};

}  // namespace corvane
