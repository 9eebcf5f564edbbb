/*
 * Turns numbers into display text in three styles: cut to k, m or b, grouped by dots, or trimmed
 * to at most six decimals. Each turns a non-finite value into "0" before any formatting.
 */
#include "modules/core/format.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"

namespace kz {
namespace {

// The digits of a whole number of any size ("%.0f" never switches to an exponent).
std::string digitsOf(double whole) {
  // The largest double has 309 digits, so sign and terminator fit too.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

// "12" tenths read "1.2", "20" tenths read "2".
std::string withTenth(double tenths) {
  const double tenth = std::fmod(tenths, 10);
  std::string text = digitsOf(std::trunc(tenths / 10));
  if (tenth != 0) text += "." + digitsOf(tenth);
  return text;
}

bool isShowable(double n) {
  if (std::isfinite(n)) return true;
  engine::logOnce("ERROR: cannot show a number that is not finite; showing 0");
  return false;
}

}  // namespace

std::string numberFixer(double n) {
  if (!isShowable(n)) return "0";
  // Thresholds look at the whole part, so 999999.5 still reads 999k and not 0.9m.
  const double whole = std::trunc(std::abs(n));
  // A value such as -0.4 has no whole part left and reads "0", not "-0".
  const std::string sign = n < 0 && whole > 0 ? "-" : "";
  // Dividing by a tenth of the unit keeps one decimal, cut and not rounded: 1990000000 gives 19
  // tenths, "1.9b".
  if (whole > 999999999) return sign + withTenth(std::trunc(whole / 100000000)) + "b";
  if (whole > 999999) return sign + withTenth(std::trunc(whole / 100000)) + "m";
  if (whole > 99999) return sign + digitsOf(std::trunc(whole / 1000)) + "k";
  return sign + digitsOf(whole);
}

std::string dottedNumber(double n) {
  if (!isShowable(n)) return "0";
  // Floor rounds negatives down: -1.5 reads "-2".
  const double whole = std::floor(n);
  const std::string digits = digitsOf(std::abs(whole));
  std::string text = whole < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where the digits left form full threes: "1.234.567".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
    text += digits[i];
  }
  return text;
}

std::string shortNumber(double n) {
  if (!isShowable(n)) return "0";
  char text[400];
  std::snprintf(text, sizeof text, "%.6f", n);
  std::string shortest = text;
  // The point stops the trim, so 100 keeps its zeros.
  shortest.erase(shortest.find_last_not_of('0') + 1);
  if (shortest.back() == '.') shortest.pop_back();
  return shortest == "-0" ? "0" : shortest;
}

}  // namespace kz
