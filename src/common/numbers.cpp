#include "common/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

namespace corvane {

namespace {

// A double is a whole multiple of 2^-1074, so it has at most this many decimals: more round nothing.
constexpr int MAX_DECIMALS = 1074;

// The fixed-point text of x with `decimals` decimals, rounded like printf's "%.*f" in the C locale: the exact
// binary value, ties to even. No locale: the window's toolkit turns the user's on, and a German one would
// write a comma. Room for the largest double's digits, a sign, a point and every decimal a double can have.
struct Fixed {
    char text[DBL_MAX_10_EXP + 3 + MAX_DECIMALS];
    char* end;
    Fixed(double x, int decimals) {
        end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals).ptr;
    }
    std::string_view view() const { return {text, static_cast<size_t>(end - text)}; }
};

// Powers of ten that a double holds exactly.
constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double round_to(double x, int decimals) {
    if (!std::isfinite(x) || decimals >= MAX_DECIMALS) return x;
    // Fast road, taken by nearly every amount: scale, round to a whole number, scale back. It gives the exact
    // road's result whenever the scaled value is clearly not a tie: the product is off by at most half a unit
    // in its last place, the whole number and the power of ten are exact, and the division is correctly
    // rounded, so it lands on the double nearest to the decimal. Near a tie the exact road decides.
    if (decimals >= 0 && decimals < int(std::size(POW10))) {
        const double scaled = x * POW10[decimals];
        if (std::fabs(scaled) < 0x1p52) {
            const double whole = std::nearbyint(scaled);
            const double margin = 0x1p-50 * (1 + std::fabs(scaled));
            if (0.5 - std::fabs(scaled - whole) > margin) return whole / POW10[decimals];
        }
    }
    const Fixed fixed(x, decimals);
    double out = x;
    std::from_chars(fixed.text, fixed.end, out);
    return out;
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
    int exponent = 0;
    const size_t exponent_digits = e_pos + (sci[e_pos + 1] == '+' ? 2 : 1);  // from_chars takes no '+'
    std::from_chars(sci.data() + exponent_digits, sci.data() + sci.size(), exponent);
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
        // to_chars writes the exponent as printf does: a sign and at least two digits (1e+16, 1.5e-05).
        out.append(sci);
    }
    return QString::fromStdString(out);
}

QString amount_text(std::optional<double> x) {
    if (!x) return QStringLiteral("—");
    if (!std::isfinite(*x)) return num_text(*x);
    std::string s(Fixed(*x, 2).view());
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
