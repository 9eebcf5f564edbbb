#pragma once
// The sound effects, synthesised from the theme's instruments and key.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kz::art {

// One effect's samples (mono, at the theme's rate), or nothing for a name
// the set does not have.
std::optional<std::vector<float>> renderEffect(std::string_view name);

// Every effect of the manifest into one Ogg Vorbis bank with its index;
// false (with a line on stderr) when one is missing or a file cannot be written.
bool writeEffects(const std::string& bankPath, const std::string& indexPath);

// One effect alone, as a 16-bit WAV file, to listen to.
bool writeEffectWav(std::string_view name, const std::string& path);

}  // namespace kz::art
