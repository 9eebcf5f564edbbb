#pragma once
// Base64 (RFC 4648, with padding): bytes as letters, digits, '+' and '/',
// which no line-based text file mistakes for anything of its own.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string toBase64(std::string_view bytes);
// nullopt when `text` is not base64 (a foreign letter, a broken length or padding).
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace engine
