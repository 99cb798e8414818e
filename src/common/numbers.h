// Exact rounding and the texts of numbers: inside messages, and as amounts shown to the user.
#pragma once

#include <QString>
#include <optional>

namespace corvane {

// Rounds to n decimals, half to even on the exact binary value of x (2.675 -> 2.67, 0.125 -> 0.12).
double round_to(double x, int decimals);

// The shortest text that reads back to the same double, whole values keeping ".0" (22.0, 1234.5, 1e+16).
QString num_text(double x);

// An amount with thousands separators and two decimals ("10,220.76"); "—" when absent.
QString amount_text(std::optional<double> x);

}  // namespace corvane
