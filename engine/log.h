#pragma once
#include <string_view>

namespace engine {

// Writes one line to the game's log (standard output, flushed).
void log(std::string_view line);

// Writes the line only the first time this exact text is logged in the run.
void logOnce(std::string_view line);

}  // namespace engine
