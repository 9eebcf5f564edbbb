#pragma once
#include <cstdio>
#include <string_view>

namespace engine {

// Writes one line to the game's log (standard output, flushed).
void log(std::string_view line);

// Where log lines go: standard output unless set (a benchmark keeps its
// output for its result and sends the log to standard error).
void setLogFile(std::FILE* file);

// Writes the line only the first time this exact text is logged in the run.
void logOnce(std::string_view line);

}  // namespace engine
