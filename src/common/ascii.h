// Byte classes as the C locale has them, whatever locale the process runs in. The window's toolkit switches
// the C library to the user's locale, and what a PDF byte or a digit of a number is must not change with it.
#pragma once

namespace corvane::ascii {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_alpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_hex(unsigned char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The value of a hex digit (only meaningful when is_hex(c)).
constexpr int hex_value(unsigned char c) {
    return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace corvane::ascii
