#pragma once
// The instruments the theme and the sound effects share, so that both sound
// as one set.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kz::art {

inline constexpr int kSampleRate = 44100;

double frequency(int midi);  // equal temperament, A4 (69) at 440 Hz

// A plucked string (Karplus-Strong): a burst of noise circling a delay line
// that softens it on every pass, `samples` long. An all-pass stage supplies
// the fraction of a sample the line's length lacks, so that high notes stay
// in tune. The same seed plucks the same string.
std::vector<float> pluck(double hz, std::size_t samples, std::uint64_t seed);

// A bell: the tone and its inharmonic partial 2.76 times up, which dies sooner.
double bell(double hz, double t, double decay);

// Writes samples (interleaved when `channels` is 2) as 16-bit PCM at the
// shared rate, held to full scale; false when the file cannot be written.
bool writeWav16(const std::string& path, int channels, const std::vector<float>& samples);

}  // namespace kz::art
