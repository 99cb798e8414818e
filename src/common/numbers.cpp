#include "common/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane {

double round_to(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    // glibc's printf rounds the exact binary value with ties to even, which is the rounding we want.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    return std::strtod(buf, nullptr);
}

QString num_text(double x) {
    if (std::isnan(x)) return QStringLiteral("nan");
    if (std::isinf(x)) return x > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (x == 0) return std::signbit(x) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits, then laid out as fixed for exponents -4..15 and scientific otherwise.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto e_pos = sci.find('e');
    int exponent = std::stoi(sci.substr(e_pos + 1));
    std::string digits;
    for (char c : sci.substr(0, e_pos))
        if (c != '.') digits += c;

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            out.append(digits).append(exponent + 1 - digits.size(), '0').append(".0");
        } else {
            out.append(digits, 0, exponent + 1).append(".").append(digits, exponent + 1);
        }
    } else {
        out.append(digits, 0, 1);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        char exp_buf[16];
        std::snprintf(exp_buf, sizeof exp_buf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out.append(exp_buf);
    }
    return QString::fromStdString(out);
}

QString amount_text(std::optional<double> x) {
    if (!x) return QStringLiteral("—");
    if (!std::isfinite(*x)) return num_text(*x);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.2f", *x);
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    // A value that rounds to zero shows without a sign.
    if (s.find_first_not_of("0.") == std::string::npos) negative = false;
    auto point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    return QString::fromStdString((negative ? "-" : "") + grouped + s.substr(point));
}

}  // namespace corvane
