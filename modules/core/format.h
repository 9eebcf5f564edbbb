#pragma once
#include <string>

namespace kz {

// Compact count for bars and health labels: 1234567890 is "1.2b", 1500000 "1.5m",
// 123456 "123k"; below 100000 the whole number (12.7 is "12"). A tenth shows only
// when it is not 0.
std::string numberFixer(double n);

// Prices and balances: the whole part, rounded down, with "." between groups of
// three digits (1250 is "1.250").
std::string dottedNumber(double n);

// A number in its shortest form: whole numbers without a decimal point, other
// numbers with no trailing zeros (8.8, 0.25).
std::string shortNumber(double n);

}  // namespace kz
