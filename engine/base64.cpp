/*
 * Turns bytes into base64 text and back, three bytes against four letters at a time, through a
 * 24-bit group; decoding gives up at the first character that does not fit.
 */
#include "engine/base64.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string toBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    // n bytes fill n + 1 letters and the rest is padding: the single byte M (0x4D) makes the group
    // 0x4D0000, whose letters 19 and 16 give TQ==.
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kLetters[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be padded: TQ== counts 2 and TWE= counts 1. An = in any other place
    // goes to valueOf, which refuses it.
    const size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int v = k >= 4 - padding ? 0 : valueOf(text[i + k]);
      if (v < 0) return std::nullopt;
      group = group << 6 | uint32_t(v);
    }
    for (size_t k = 0; k < 3 - padding; ++k) out += char((group >> (16 - 8 * k)) & 255);
  }
  return out;
}

}  // namespace engine
