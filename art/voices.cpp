/*
 * Computes two instruments' samples and stores finished ones as a WAV file. The string is made
 * whole, since each sample depends on those already written to its delay line, while the bell is a
 * plain function of time. The writer takes its header's sizes from the sample count, so the header
 * goes out before the data.
 */
#include "art/voices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/paint.h"

namespace kz::art {

double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::vector<float> pluck(double hz, std::size_t samples, std::uint64_t seed) {
  double loop = kSampleRate / hz - 0.5;  // the averaging adds half a sample
  // Taking off 0.1 first keeps the fraction between 0.1 and 1.1, unless the minimum of 2 applies.
  // At 440 Hz the loop is 99.727, so length is 99, fraction 0.727 and c about 0.158.
  std::size_t length = static_cast<std::size_t>(std::max(2.0, std::floor(loop - 0.1)));
  double fraction = loop - static_cast<double>(length), c = (1 - fraction) / (1 + fraction);
  std::vector<double> ring(length + 1);
  Dice dice(seed);
  for (double& v : ring) v = dice.range(-1, 1);
  for (int smooth = 0; smooth < 2; ++smooth) {
    for (std::size_t k = 1; k < ring.size(); ++k) ring[k] = 0.5 * (ring[k] + ring[k - 1]);
  }
  std::vector<float> out(samples);
  double lastIn = 0, lastOut = 0;
  std::size_t at = 0;
  for (float& sample : out) {
    // Both reads come before ring[at] is overwritten: the two values are one turn and one step
    // less old, hence the half sample.
    double averaged = 0.997 * 0.5 * (ring[(at + 1) % ring.size()] + ring[at]);
    double y = c * averaged + lastIn - c * lastOut;
    lastIn = averaged;
    lastOut = y;
    ring[at] = y;
    at = (at + 1) % ring.size();
    sample = static_cast<float>(y);
  }
  return out;
}

double bell(double hz, double t, double decay) {
  return std::sin(2 * M_PI * hz * t) * std::exp(-t / decay) +
         0.35 * std::sin(2 * M_PI * hz * 2.76 * t) * std::exp(-t / (decay * 0.39));
}

namespace {

void put16(std::FILE* file, std::uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, file);
}

void put32(std::FILE* file, std::uint32_t v) {
  put16(file, static_cast<std::uint16_t>(v & 0xffff));
  put16(file, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool writeWav16(const std::string& path, int channels, const std::vector<float>& samples) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  auto frameBytes = static_cast<std::uint16_t>(2 * channels);
  std::fwrite("RIFF", 1, 4, file);
  // The RIFF size leaves out its own first 8 bytes of the 44-byte header.
  put32(file, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, file);
  put32(file, 16);
  put16(file, 1);
  put16(file, static_cast<std::uint16_t>(channels));
  put32(file, kSampleRate);
  put32(file, kSampleRate * frameBytes);
  put16(file, frameBytes);
  put16(file, 16);
  std::fwrite("data", 1, 4, file);
  put32(file, bytes);
  for (float sample : samples) {
    double v = std::clamp(static_cast<double>(sample), -1.0, 1.0);
    put16(file, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
  }
  bool written = std::ferror(file) == 0;
  // fclose comes first so that the file is closed even after a failed write, and its last flush
  // counts too.
  return std::fclose(file) == 0 && written;
}

}  // namespace kz::art
