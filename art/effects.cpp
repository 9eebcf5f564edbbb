// The sound effects: short, soft-edged sounds in the theme's D major, played
// on its harp, its chimes and its drum, with breathy noise for air and fire.
// Rarer things sound higher and fuller; the player's own shots are light and
// quick, since a fight fires them several times a second, and what matters
// (the player hurt, the boss's ultimates) is lower and longer.

#include "art/effects.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include "art/manifest.h"
#include "art/paint.h"
#include "art/voices.h"

namespace kz::art {
namespace {

// The fades that let every effect start and end at silence: short enough at
// the start to keep a strike's snap, longer at the end where a tail rings.
constexpr double kFadeInMs = 1.5, kFadeOutMs = 12;

// The buffer an effect is mixed into: mono samples at kSampleRate, with its length fixed at
// construction. The instruments add to what is already there, so layers can be laid down in
// whatever order; room and finish work on the whole mix and must come after them.
struct Sound {
  std::vector<float> samples;
  // The samples start at zero, which the adding instruments depend on. The length is truncated to
  // whole samples.
  explicit Sound(double seconds) : samples(static_cast<std::size_t>(seconds * kSampleRate)) {}
  double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
  // A sample past the end is dropped, so a note may ring longer than its effect lasts without a
  // check in the caller.
  void add(std::size_t i, double v) {
    if (i < samples.size()) samples[i] += static_cast<float>(v);
  }
};

// Seconds to a sample index, rounded down. Negative times are clamped to 0 first, because
// converting a negative double to an unsigned type is undefined.
std::size_t at(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate); }

// A rise over `attack` then a fall with time constant `decay`.
double swell(double t, double attack, double decay) {
  // Time can come out just below zero on a note's first sample, since at() rounds the start down;
  // that sample is silent.
  if (t < 0) return 0;
  // With attack 0.004 and decay 0.08, t = 0.002 gives 0.5 and t = 0.084 gives exp(-1), about 0.37.
  // An attack of 0 goes straight to the fall, so nothing is divided by zero.
  return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A tone gliding (exponentially, over `glide` seconds) from `hz` to `toHz`,
// with `partials` harmonics falling off as 1/n².
struct Tone {
  // A toHz of 0 means no glide: the tone stays at hz. Times are in seconds from the start of the
  // effect.
  double start = 0, hz = 440, toHz = 0, glide = 0.1;
  // Volumes matter only against the other layers of the same effect, since finish scales the sum
  // to the recipe's peak. Doubling the volume of a lone tone changes nothing.
  double attack = 0.004, decay = 0.08, volume = 1;
  int partials = 1;
  double vibrato = 0;  // depth, as a fraction of the pitch, at 6 Hz
};

void tone(Sound& s, const Tone& n) {
  // The phase is carried from sample to sample, starting at zero, so the wave itself begins
  // without a jump.
  double toHz = n.toHz > 0 ? n.toHz : n.hz, phase = 0;
  // The loop stops eight decays after the attack, where the envelope is down to exp(-8), about
  // 0.0003, or at the end of the buffer if that comes first.
  for (std::size_t i = at(n.start), end = std::min(s.samples.size(), at(n.start + n.attack + 8 * n.decay)); i < end;
       ++i) {
    double t = static_cast<double>(i) / kSampleRate - n.start;
    // The distance to toHz shrinks with a time constant of a quarter of the glide, so about 2% of
    // it is left when the glide time is up. From 1250 to 620 Hz with glide 0.06, the pitch is
    // about 852 Hz after 15 ms and 632 Hz after 60 ms. The floor of 1 ms keeps a glide of 0 from
    // dividing by zero.
    double hz = toHz + (n.hz - toHz) * std::exp(-t / std::max(1e-3, n.glide / 4));
    // Adding each sample's own step keeps the wave continuous while the pitch moves. Computing the
    // sine from hz times t instead would bend the pitch wrongly during a glide or a vibrato.
    phase += 2 * M_PI * hz * (1 + n.vibrato * std::sin(2 * M_PI * 6 * t)) / kSampleRate;
    double v = 0;
    // Harmonic k runs at k times the phase, so the harmonics stay locked to the fundamental
    // through glides and vibrato. Three partials weigh 1, 1/4 and 1/9.
    for (int k = 1; k <= n.partials; ++k) v += std::sin(k * phase) / (k * k);
    s.add(i, v * swell(t, n.attack, n.decay) * n.volume);
  }
}

// Breath, air and fire: noise through a low-pass whose corner glides from
// `lowHz` to `toLowHz`, above a high-pass at `highHz`; `flicker` wobbles it.
struct Noise {
  // The envelope fields mean the same as in Tone, and volume is likewise relative to the other
  // layers.
  double start = 0, attack = 0.005, decay = 0.05, volume = 1;
  // A toLowHz of 0 keeps the corner at lowHz. lowHz itself must be above zero, because the glide
  // divides by it.
  double lowHz = 4000, toLowHz = 0, highHz = 150, flicker = 0;
  std::uint64_t seed = 1;
};

void noise(Sound& s, const Noise& n) {
  Dice dice(n.seed);
  // low1, low2 and high are the filters' memories; they start at rest and must carry over between
  // samples.
  double toLow = n.toLowHz > 0 ? n.toLowHz : n.lowHz, low1 = 0, low2 = 0, high = 0;
  // The coefficient of a one-pole filter for a corner in Hz. The high-pass corner does not move,
  // so it is worked out once, unlike the low-pass one in the loop.
  double highPole = std::exp(-2 * M_PI * n.highHz / kSampleRate);
  double length = n.attack + 8 * n.decay;
  for (std::size_t i = at(n.start), end = std::min(s.samples.size(), at(n.start + length)); i < end; ++i) {
    double t = static_cast<double>(i) / kSampleRate - n.start;
    // The corner moves by equal ratios in equal times, which the ear hears as an even sweep. From
    // 3000 to 300 Hz it passes about 949 Hz halfway, not 1650.
    double corner = n.lowHz * std::pow(toLow / n.lowHz, std::min(1.0, t / length));
    double pole = std::exp(-2 * M_PI * corner / kSampleRate);
    double white = dice.range(-1, 1);
    // Two one-pole low-passes in a row, sharing one corner, cut the highs twice as steeply as one
    // would.
    low1 = (1 - pole) * white + pole * low1;
    low2 = (1 - pole) * low1 + pole * low2;
    // This is a low-pass at highHz; subtracting its output from low2 below leaves what lies above
    // highHz, which makes the high-pass.
    high = highPole * high + (1 - highPole) * low2;
    // A 9 Hz wobble whose phase is itself swung at 2.3 Hz, so it does not sound regular. A flicker
    // of 0.5 moves the level between 0.5 and 1.5; a flicker of 0 leaves it at 1.
    double wobble = 1 + n.flicker * std::sin(2 * M_PI * 9 * t + 3 * std::sin(2 * M_PI * 2.3 * t));
    s.add(i, (low2 - high) * 3 * wobble * swell(t, n.attack, n.decay) * n.volume);
  }
}

void harp(Sound& s, double start, int midi, double volume, double seconds = 0.5) {
  // The note is cut to what is left of the buffer. The inner min matters for a start past the end:
  // without it the unsigned subtraction would wrap to a huge count, while with it the count is 0.
  std::size_t first = at(start), count = std::min(at(seconds), s.samples.size() - std::min(first, s.samples.size()));
  // The seed mixes the pitch with the starting sample, so the same note plucked at two moments of
  // an effect gets two different seeds.
  std::vector<float> string = pluck(frequency(midi), count, static_cast<std::uint64_t>(midi * 7919 + first));
  for (std::size_t n = 0; n < count; ++n) {
    // The last 400 samples fall in a straight line, because a string still ringing when its count
    // runs out would click. With a count of 1000, sample 800 is at 0.5 and sample 999 at 1/400.
    double fade = n + 400 > count ? static_cast<double>(count - n) / 400 : 1;
    s.add(first + n, string[n] * volume * fade);
  }
}

void chime(Sound& s, double start, int midi, double volume, double decay = 0.3) {
  double hz = frequency(midi);
  // The chime is cut after six decays, or at the end of the buffer; a start past the end gives an
  // empty loop.
  for (std::size_t i = at(start), end = std::min(s.samples.size(), at(start + 6 * decay)); i < end; ++i) {
    double t = static_cast<double>(i) / kSampleRate - start;
    // A ramp of 2 ms softens the strike.
    s.add(i, bell(hz, t, decay) * std::min(1.0, t / 0.002) * volume);
  }
}

// The theme's drum: a skin whose pitch drops as it sounds.
void drum(Sound& s, double start, double fromHz, double toHz, double decay, double volume) {
  // The glide is half the decay and tone uses a quarter of that as its time constant, so the pitch
  // drops eight times faster than the level. With decay 0.08 the constants are 10 ms and 80 ms.
  tone(s, {.start = start, .hz = fromHz, .toHz = toHz, .glide = decay / 2, .attack = 0.002, .decay = decay,
           .volume = volume});
  // A very short burst of noise is the stick on the skin. Its seed is the whole part of the
  // starting pitch, so drums tuned differently get different seeds.
  noise(s, {.start = start, .attack = 0.001, .decay = 0.008, .volume = volume * 0.3, .lowHz = 3000,
            .seed = static_cast<std::uint64_t>(fromHz)});
}

// A run of notes, `step` seconds apart.
void arpeggio(Sound& s, double start, std::initializer_list<int> notes, double step, double volume, bool bells) {
  double t = start;
  for (int midi : notes) {
    // The step sets when notes start, not how long they sound: a harp note lasts up to 0.7 s and a
    // chime fades over 0.35 s, so the notes of a quick run overlap into a chord.
    bells ? chime(s, t, midi, volume, 0.35) : harp(s, t, midi, volume, 0.7);
    t += step;
  }
}

// A small room, as the theme has: two echoes that feed back softly.
void room(Sound& s, double wet) {
  // Delays in samples. Both are primes, so multiples of the two rarely fall together.
  const std::size_t delays[2] = {1103, 1597};
  // The echoes read this untouched copy, so each delay adds a single echo at half of wet and the
  // second pass does not echo the first. A wet of 0.3 gives two echoes at 0.15.
  std::vector<float> dry = s.samples;
  for (std::size_t d : delays) {
    for (std::size_t i = d; i < s.samples.size(); ++i) s.samples[i] += static_cast<float>(wet * 0.5) * dry[i - d];
  }
}

// The fades make every edge silent; levels are set per effect, as peaks.
void finish(Sound& s, double peak) {
  std::size_t fadeIn = at(kFadeInMs / 1000), fadeOut = at(kFadeOutMs / 1000), n = s.samples.size();
  float loudest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double in = std::min(1.0, static_cast<double>(i) / fadeIn);
    // Counting from n - 1 makes the very last sample exactly zero, as the fade-in does for the
    // first one.
    double out = std::min(1.0, static_cast<double>(n - 1 - i) / fadeOut);
    s.samples[i] = static_cast<float>(s.samples[i] * in * out);
    // The peak is taken after the fades, since they may have lowered the loudest sample; measured
    // earlier, the result could miss its target.
    loudest = std::max(loudest, std::abs(s.samples[i]));
  }
  // Quiet mixes are raised as well as loud ones lowered: a loudest sample of 1.6 with a peak of
  // 0.4 gives a gain of 0.25. A silent buffer stays silent instead of dividing by zero.
  double gain = loudest > 0 ? peak / loudest : 0;
  for (float& v : s.samples) v = static_cast<float>(v * gain);
}

// D major, around the theme's flute: D5 is 74.
enum : int { D3 = 50, A3 = 57, D4 = 62, Fs4 = 66, A4 = 69, B4 = 71, Cs5 = 73, D5 = 74, E5 = 76, Fs5 = 78, G5 = 79,
             A5 = 81, B5 = 83, Cs6 = 85, D6 = 86, E6 = 88, Fs6 = 90, A6 = 93, D7 = 98 };

// The player's shot: a quick falling whistle; each rarer family adds a chime on top.
void shot(Sound& s, int family) {
  // The family must be 0 to 4, as it indexes the table below. The whistle rises with it: family 0
  // falls from 1250 to 620 Hz, family 4 from 1610 to 860 Hz.
  tone(s, {.hz = 1250.0 + 90 * family, .toHz = 620.0 + 60 * family, .glide = 0.06, .decay = 0.035,
           .partials = 2});
  noise(s, {.decay = 0.012, .volume = 0.25, .lowHz = 6000, .highHz = 1500, .seed = 11});
  // The first entry is a filler: family 0 gets no chime, so it is not read.
  const int sparkle[5] = {0, D6, Fs6, A6, D7};
  // The chime grows louder and longer with the family: volume 0.17 and decay 0.07 for family 1,
  // 0.32 and 0.13 for family 4.
  if (family > 0) chime(s, 0.004, sparkle[family], 0.12 + 0.05 * family, 0.05 + 0.02 * family);
  // Families 3 and 4 add a second chime five semitones below the first, E6 under A6 or A6 under
  // D7.
  if (family > 2) chime(s, 0.03, sparkle[family] - 5, 0.1, 0.06);
  if (family > 3) tone(s, {.start = 0.01, .hz = frequency(D6), .decay = 0.09, .volume = 0.18, .vibrato = 0.01});
}

// A climb up the D major chord, one chime longer for each step of rarity. The rarity must be 0 to
// 4; the note at index 5 is used by the last flourish.
void reward(Sound& s, int rarity) {
  const int notes[6] = {D5, Fs5, A5, D6, Fs6, A6};
  for (int k = 0; k <= rarity; ++k) chime(s, 0.11 * k, notes[k], 0.45, 0.32 + 0.06 * k);
  // The comparison counts as 0 or 1, so rarities 3 and 4 lift the harp by an octave, from D4 to
  // D5.
  harp(s, 0, D4 + 12 * (rarity > 2), 0.3, 1.0);
  if (rarity == 4) {
    // The index runs 5, 4, 3 and round again, so eight soft chimes tumble through A6, Fs6 and D6,
    // each an octave up, after the last climbing note at 0.44 s.
    for (int k = 0; k < 8; ++k) chime(s, 0.6 + 0.05 * k, notes[5 - k % 3] + 12, 0.12, 0.2);
  }
}

// One effect: its length in seconds, the peak that finish scales it to, the strength of the room's
// echoes (0 for none) and the function that mixes its layers into an empty Sound.
struct Recipe {
  std::string_view name;
  double seconds, peak, wet;
  std::function<void(Sound&)> play;
};

const std::vector<Recipe>& recipes() {
  // Built on the first call and constant afterwards, so the pointers that recipeOf hands out stay
  // valid.
  static const std::vector<Recipe> all = {
      // a fight
      {"shot_base", 0.16, 0.30, 0, [](Sound& s) { shot(s, 0); }},
      {"shot_common", 0.16, 0.30, 0, [](Sound& s) { shot(s, 1); }},
      {"shot_rare", 0.2, 0.32, 0.1, [](Sound& s) { shot(s, 2); }},
      {"shot_epic", 0.24, 0.34, 0.15, [](Sound& s) { shot(s, 3); }},
      {"shot_legendary", 0.3, 0.36, 0.2, [](Sound& s) { shot(s, 4); }},
      {"hit", 0.12, 0.28, 0,
       [](Sound& s) {
         drum(s, 0, 320, 140, 0.03, 1);
         noise(s, {.decay = 0.015, .volume = 0.5, .lowHz = 2500, .seed = 21});
       }},
      {"crit", 0.3, 0.38, 0.15,
       [](Sound& s) {
         drum(s, 0, 360, 120, 0.04, 1);
         chime(s, 0.01, A6, 0.7, 0.08);
         chime(s, 0.05, D7, 0.4, 0.06);
       }},
      {"enemy_shot", 0.18, 0.24, 0,
       [](Sound& s) {
         tone(s, {.hz = 620, .toHz = 260, .glide = 0.08, .decay = 0.05, .partials = 3});
         noise(s, {.decay = 0.03, .volume = 0.3, .lowHz = 1800, .toLowHz = 600, .seed = 31});
       }},
      {"rain", 0.7, 0.3, 0.2,
       [](Sound& s) {
         const int drops[8] = {A6, Fs6, D7, E6, A6, D6, Fs6, B5};
         // The k % 3 term makes the drops uneven: they start at 0, 0.073, 0.146 and 0.18 s, so the
         // gaps vary instead of ticking.
         for (int k = 0; k < 8; ++k) harp(s, 0.06 * k + 0.013 * (k % 3), drops[k], 0.35 - 0.02 * k, 0.25);
       }},
      {"enemy_fall", 0.45, 0.38, 0.15,
       [](Sound& s) {
         noise(s, {.attack = 0.01, .decay = 0.07, .lowHz = 3000, .toLowHz = 300, .seed = 41});
         drum(s, 0.01, 220, 60, 0.08, 0.8);
         harp(s, 0.02, A4, 0.3, 0.3);
       }},
      {"hurt", 0.4, 0.5, 0.1,
       [](Sound& s) {
         drum(s, 0, 180, 70, 0.07, 1);
         // Fs4 - 4 is D4, so the voice sinks a fifth from A4.
         tone(s, {.hz = frequency(A4), .toHz = frequency(Fs4 - 4), .glide = 0.2, .attack = 0.01, .decay = 0.08,
                  .volume = 0.45, .partials = 3});
         noise(s, {.decay = 0.04, .volume = 0.4, .lowHz = 1500, .seed = 51});
       }},
      {"beaten", 1.5, 0.55, 0.3,
       [](Sound& s) {
         arpeggio(s, 0, {A4, Fs4, D4, A3}, 0.22, 0.5, false);
         tone(s, {.start = 0.1, .hz = frequency(D3), .attack = 0.2, .decay = 0.35, .volume = 0.3, .partials = 3});
       }},
      {"revive", 1.1, 0.5, 0.3,
       [](Sound& s) {
         arpeggio(s, 0, {D5, Fs5, A5, D6, Fs6, A6, D7}, 0.07, 0.35, true);
         tone(s, {.hz = frequency(D4), .attack = 0.3, .decay = 0.25, .volume = 0.3, .partials = 2});
       }},
      {"wave", 0.9, 0.45, 0.3,
       [](Sound& s) {
         tone(s, {.hz = frequency(A4), .attack = 0.04, .decay = 0.12, .partials = 5, .vibrato = 0.004});
         tone(s, {.start = 0.2, .hz = frequency(D5), .attack = 0.04, .decay = 0.2, .partials = 5, .vibrato = 0.005});
         drum(s, 0.2, 140, 55, 0.12, 0.6);
       }},
      {"boss_appear", 1.5, 0.6, 0.3,
       [](Sound& s) {
         // Four drum beats 0.12 s apart, each longer and louder than the last: decay 0.1 to 0.25,
         // volume 0.5 to 0.95.
         for (int k = 0; k < 4; ++k) drum(s, 0.12 * k, 120, 45, 0.1 + 0.05 * k, 0.5 + 0.15 * k);
         tone(s, {.start = 0.45, .hz = frequency(D3), .attack = 0.15, .decay = 0.3, .partials = 6,
                  .vibrato = 0.006});
         // A quieter tone a semitone above the D3 rubs against it, which makes the chord uneasy.
         tone(s, {.start = 0.45, .hz = frequency(D3 + 1), .attack = 0.15, .decay = 0.3, .volume = 0.4,
                  .partials = 4});
       }},
      {"boss_rain", 1.0, 0.5, 0.25,
       [](Sound& s) {
         noise(s, {.attack = 0.1, .decay = 0.15, .volume = 0.6, .lowHz = 600, .toLowHz = 200, .seed = 61});
         const int drops[10] = {D6, A5, Fs5, D5, A5, E5, D5, B4, A4, Fs4};
         for (int k = 0; k < 10; ++k) harp(s, 0.07 * k, drops[k], 0.4, 0.3);
       }},
      {"boss_line", 0.8, 0.5, 0.2,
       [](Sound& s) {
         tone(s, {.hz = 180, .toHz = 1100, .glide = 0.6, .attack = 0.3, .decay = 0.12, .partials = 4,
                  .vibrato = 0.02});
         // The hiss starts at 0.3 s, just as the rising tone reaches the end of its attack, at
         // about 975 Hz.
         noise(s, {.start = 0.3, .attack = 0.02, .decay = 0.06, .volume = 0.7, .lowHz = 5000, .toLowHz = 1200,
                   .seed = 71});
       }},
      {"boss_rage", 1.0, 0.55, 0.2,
       [](Sound& s) {
         // Two voices a semitone apart beat roughly against each other while both slide up five
         // semitones.
         for (int midi : {D3 - 12, D3 - 11}) {
           tone(s, {.hz = frequency(midi), .toHz = frequency(midi + 5), .glide = 0.6, .attack = 0.12, .decay = 0.2,
                    .volume = 0.6, .partials = 7, .vibrato = 0.03});
         }
         drum(s, 0, 100, 40, 0.15, 0.8);
       }},
      {"boss_beaten", 1.6, 0.6, 0.35,
       [](Sound& s) {
         drum(s, 0, 150, 35, 0.25, 1);
         noise(s, {.attack = 0.005, .decay = 0.18, .volume = 0.7, .lowHz = 2500, .toLowHz = 150, .seed = 81});
         arpeggio(s, 0.3, {D5, A5, Fs5, D6, A6}, 0.09, 0.3, true);
       }},
      {"level_passed", 1.5, 0.55, 0.3,
       [](Sound& s) {
         arpeggio(s, 0, {D5, Fs5, A5}, 0.12, 0.5, false);
         for (int midi : {D5, Fs5, A5}) {
           // The chord enters at 0.36 s, one step after the arpeggio's last note at 0.24 s, so it
           // lands on the beat.
           tone(s, {.start = 0.36, .hz = frequency(midi), .attack = 0.03, .decay = 0.3, .volume = 0.25,
                    .partials = 5, .vibrato = 0.004});
         }
         chime(s, 0.36, D6, 0.5, 0.4);
       }},
      {"xp", 0.25, 0.22, 0.1, [](Sound& s) { chime(s, 0, E6, 1, 0.06); }},
      {"level_up", 0.9, 0.5, 0.25,
       [](Sound& s) { arpeggio(s, 0, {A5, Cs6, E6, A6}, 0.08, 0.5, true); }},
      {"coins", 0.35, 0.32, 0.1,
       [](Sound& s) {
         chime(s, 0, B5 + 12, 0.6, 0.06);
         chime(s, 0.07, E6 + 12, 0.6, 0.08);
       }},
      // spells
      {"heal", 1.0, 0.45, 0.35,
       [](Sound& s) {
         for (int midi : {Fs5, A5, D6}) {
           tone(s, {.hz = frequency(midi), .attack = 0.25, .decay = 0.2, .volume = 0.3, .partials = 2,
                    .vibrato = 0.004});
         }
         arpeggio(s, 0.1, {D6, Fs6, A6}, 0.1, 0.25, true);
       }},
      {"laser", 0.8, 0.42, 0.15,
       [](Sound& s) {
         for (double detune : {0.0, 0.006}) {
           // The second copy is tuned 0.6% of A5 higher along the whole glide, so the two beat
           // slowly and sound thicker than one.
           tone(s, {.hz = frequency(A5) * (1.3 + detune), .toHz = frequency(A5) * (1 + detune), .glide = 0.1,
                    .attack = 0.02, .decay = 0.18, .volume = 0.5, .partials = 3, .vibrato = 0.015});
         }
         noise(s, {.attack = 0.02, .decay = 0.1, .volume = 0.3, .lowHz = 8000, .highHz = 3000, .seed = 91});
       }},
      {"grenade_throw", 0.4, 0.3, 0,
       [](Sound& s) {
         noise(s, {.attack = 0.12, .decay = 0.04, .lowHz = 600, .toLowHz = 3500, .highHz = 300, .seed = 101});
       }},
      {"grenade_blast", 0.9, 0.6, 0.3,
       [](Sound& s) {
         drum(s, 0, 130, 38, 0.15, 1);
         noise(s, {.attack = 0.003, .decay = 0.12, .volume = 0.9, .lowHz = 4000, .toLowHz = 200, .seed = 111});
       }},
      {"barrier_up", 0.7, 0.42, 0.3,
       [](Sound& s) {
         for (int midi : {D5, A5, D6}) {
           // Each voice starts 3% flat and slides up into tune as it swells.
           tone(s, {.hz = frequency(midi) * 0.97, .toHz = frequency(midi), .glide = 0.2, .attack = 0.15,
                    .decay = 0.12, .volume = 0.35, .partials = 2});
         }
         chime(s, 0.15, Fs6, 0.3, 0.2);
       }},
      {"barrier_burst", 0.8, 0.5, 0.3,
       [](Sound& s) {
         noise(s, {.attack = 0.002, .decay = 0.04, .volume = 0.6, .lowHz = 9000, .highHz = 2000, .seed = 121});
         const int shards[7] = {D7, A6, Fs6, E6 + 12, B5 + 12, A6, D7};
         for (int k = 0; k < 7; ++k) chime(s, 0.02 + 0.035 * k, shards[k], 0.3, 0.09);
       }},
      {"flame", 0.9, 0.45, 0.15,
       [](Sound& s) {
         noise(s, {.attack = 0.08, .decay = 0.15, .lowHz = 900, .toLowHz = 1600, .highHz = 80, .flicker = 0.5,
                   .seed = 131});
       }},
      {"splitter", 0.4, 0.35, 0.15,
       [](Sound& s) {
         harp(s, 0, A5, 0.6, 0.3);
         // One note, then two almost together, 10 ms apart.
         harp(s, 0.06, D6, 0.45, 0.3);
         harp(s, 0.07, Fs6, 0.45, 0.3);
       }},
      {"rage", 0.9, 0.5, 0.2,
       [](Sound& s) {
         tone(s, {.hz = frequency(D3), .toHz = frequency(D4), .glide = 0.5, .attack = 0.08, .decay = 0.2,
                  .partials = 6, .vibrato = 0.02});
         drum(s, 0, 110, 45, 0.12, 0.7);
         drum(s, 0.2, 130, 50, 0.1, 0.6);
       }},
      {"shootballer", 0.5, 0.4, 0.15,
       [](Sound& s) {
         arpeggio(s, 0, {D6, A6, D7}, 0.05, 0.4, false);
         noise(s, {.attack = 0.05, .decay = 0.05, .volume = 0.4, .lowHz = 1500, .toLowHz = 5000, .highHz = 600,
                   .seed = 141});
       }},
      {"spell_locked", 0.28, 0.28, 0,
       [](Sound& s) {
         // Two short plucks, the second a semitone lower.
         harp(s, 0, D4, 0.6, 0.12);
         harp(s, 0.1, D4 - 1, 0.5, 0.12);
       }},
      // screens
      {"press", 0.1, 0.3, 0,
       [](Sound& s) {
         harp(s, 0, A5, 0.5, 0.08);
         noise(s, {.attack = 0.001, .decay = 0.004, .volume = 0.4, .lowHz = 3000, .seed = 151});
       }},
      {"sheet_open", 0.35, 0.3, 0.15,
       [](Sound& s) {
         // The noise brightens and the harp steps up from D5 to A5; sheet_close turns both around.
         noise(s, {.attack = 0.08, .decay = 0.04, .volume = 0.5, .lowHz = 800, .toLowHz = 3000, .seed = 161});
         harp(s, 0.05, D5, 0.4, 0.25);
         harp(s, 0.12, A5, 0.4, 0.25);
       }},
      {"sheet_close", 0.3, 0.28, 0.1,
       [](Sound& s) {
         noise(s, {.attack = 0.04, .decay = 0.04, .volume = 0.5, .lowHz = 3000, .toLowHz = 700, .seed = 171});
         harp(s, 0.03, A5, 0.4, 0.22);
         harp(s, 0.1, D5, 0.4, 0.22);
       }},
      {"page_turn", 0.25, 0.25, 0,
       [](Sound& s) {
         noise(s, {.attack = 0.06, .decay = 0.03, .lowHz = 2000, .toLowHz = 6000, .highHz = 900, .seed = 181});
       }},
      {"upgrade", 0.7, 0.4, 0.25,
       [](Sound& s) {
         arpeggio(s, 0, {D5, Fs5, A5}, 0.07, 0.5, false);
         // Follows the arpeggio's steps at 0, 0.07 and 0.14 s as its fourth note.
         chime(s, 0.21, D6, 0.5, 0.25);
       }},
      {"slot", 0.35, 0.35, 0.1,
       [](Sound& s) {
         drum(s, 0, 260, 110, 0.03, 0.7);
         chime(s, 0.03, B5, 0.5, 0.15);
       }},
      {"notice", 0.5, 0.3, 0.2,
       [](Sound& s) {
         chime(s, 0, A5, 0.5, 0.15);
         // The second chime steps down here and up in question, which is what tells the two apart.
         chime(s, 0.12, Fs5, 0.5, 0.18);
       }},
      {"question", 0.5, 0.3, 0.2,
       [](Sound& s) {
         chime(s, 0, A5, 0.5, 0.15);
         chime(s, 0.12, B5, 0.5, 0.18);
       }},
      {"volume_sample", 0.35, 0.4, 0.2, [](Sound& s) { chime(s, 0, A5, 0.6, 0.12); }},
      // the collection
      {"purchase", 0.6, 0.42, 0.2,
       [](Sound& s) {
         harp(s, 0, D5, 0.5, 0.4);
         chime(s, 0.04, B5 + 12, 0.5, 0.08);
         chime(s, 0.1, E6 + 12, 0.5, 0.12);
         harp(s, 0.1, A5, 0.4, 0.4);
       }},
      {"tick", 0.045, 0.22, 0,
       [](Sound& s) {
         harp(s, 0, D7, 0.5, 0.03);
         noise(s, {.attack = 0.0005, .decay = 0.003, .volume = 0.5, .lowHz = 4000, .highHz = 1000, .seed = 191});
       }},
      {"stop", 0.35, 0.35, 0.1,
       [](Sound& s) {
         drum(s, 0, 200, 80, 0.05, 0.8);
         harp(s, 0.01, D5, 0.5, 0.3);
       }},
      {"reward_base", 0.6, 0.35, 0.25, [](Sound& s) { reward(s, 0); }},
      {"reward_common", 0.7, 0.38, 0.25, [](Sound& s) { reward(s, 1); }},
      {"reward_rare", 0.85, 0.42, 0.25, [](Sound& s) { reward(s, 2); }},
      {"reward_epic", 1.0, 0.46, 0.3, [](Sound& s) { reward(s, 3); }},
      {"reward_legendary", 1.4, 0.5, 0.3, [](Sound& s) { reward(s, 4); }},
      {"open_again", 0.4, 0.32, 0.1,
       [](Sound& s) {
         noise(s, {.attack = 0.05, .decay = 0.04, .volume = 0.5, .lowHz = 1000, .toLowHz = 4000, .seed = 201});
         harp(s, 0.08, Fs5, 0.5, 0.3);
       }},
      {"sale", 0.45, 0.38, 0.15,
       [](Sound& s) {
         chime(s, 0, E6 + 12, 0.5, 0.08);
         chime(s, 0.08, B5 + 12, 0.5, 0.1);
         harp(s, 0.08, A5, 0.4, 0.35);
       }},
      {"advert_reward", 1.0, 0.45, 0.25,
       [](Sound& s) {
         const int coins[6] = {B5 + 12, E6 + 12, A6, B5 + 12, D7, E6 + 12};
         for (int k = 0; k < 6; ++k) chime(s, 0.08 * k, coins[k], 0.4, 0.08);
         arpeggio(s, 0.1, {D5, Fs5, A5, D6}, 0.1, 0.35, false);
       }},
  };
  return all;
}

// A null result means the name is unknown; renderEffect turns it into an empty optional.
const Recipe* recipeOf(std::string_view name) {
  for (const Recipe& recipe : recipes()) {
    if (recipe.name == name) return &recipe;
  }
  return nullptr;
}

// Encodes mono samples as Ogg Vorbis; the stream's serial number is fixed so
// that the same sounds give the same file.
bool writeVorbis(const std::string& path, const std::vector<float>& samples) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  bool ok = vorbis_encode_init_vbr(&info, 1, kSampleRate, 0.3f) == 0;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  ogg_page page;
  ogg_packet packet;
  // Once a write has failed, ok stays false and later pages are skipped, while the encoder runs on
  // to its normal clean-up.
  auto writePage = [&] { ok = ok && std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
                                         static_cast<std::size_t>(page.header_len) &&
                              std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
                                  static_cast<std::size_t>(page.body_len); };
  if (ok) {
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, 0x4b5a);
    ogg_packet header, commentHeader, codeHeader;
    // Vorbis needs its three header packets, in this order, ahead of the audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    // The flush that follows closes the page, because Vorbis audio must begin on a fresh one.
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    const std::size_t chunk = 4096;
    for (std::size_t from = 0; from <= samples.size(); from += chunk) {
      std::size_t count = std::min(chunk, samples.size() - std::min(from, samples.size()));
      if (count > 0) {
        // The encoder lends its own buffer for each chunk, one array per channel; with mono sound
        // there is just the first.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), count, buffer[0]);
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0: the end
      while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        // No packet is asked for here: the block goes through the bitrate manager, which hands the
        // packets out below.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
          ogg_stream_packetin(&stream, &packet);
          while (ogg_stream_pageout(&stream, &page) != 0) writePage();
        }
      }
      if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    ogg_stream_clear(&stream);
    // The block was set up from dsp, and dsp from info, so they are released in the reverse order.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // Closing comes first in the test so that the file is closed even after a failure. It also
  // reports buffered data that could not be written.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

std::optional<std::vector<float>> renderEffect(std::string_view name) {
  const Recipe* recipe = recipeOf(name);
  if (!recipe) return std::nullopt;
  Sound sound(recipe->seconds);
  recipe->play(sound);
  // Echoes go in before finish, because they change the peak and would otherwise be cut off
  // without a fade.
  if (recipe->wet > 0) room(sound, recipe->wet);
  finish(sound, recipe->peak);
  return sound.samples;
}

bool writeEffects(const std::string& bankPath, const std::string& indexPath) {
  // A tenth of a second of silence between effects keeps the codec's
  // smearing of one away from the next.
  const std::size_t gap = at(0.1);
  // The bank opens with a gap too, so the first effect starts at sample `gap` rather than at 0.
  std::vector<float> bank(gap);
  std::string index = "rate " + std::to_string(kSampleRate) + "\n";
  for (std::string_view name : effectNames) {
    auto samples = renderEffect(name);
    if (!samples) {
      // A string_view need not end in a null character, hence the explicit length. The return
      // below comes before either file is opened.
      std::fprintf(stderr, "kz_art: no sound for the effect %.*s\n", static_cast<int>(name.size()), name.data());
      return false;
    }
    // Each index line holds the name, the first sample and the number of samples. It must be built
    // before the insert, while the bank's size is still the effect's start.
    index += std::string(name) + " " + std::to_string(bank.size()) + " " + std::to_string(samples->size()) + "\n";
    bank.insert(bank.end(), samples->begin(), samples->end());
    bank.resize(bank.size() + gap);
  }
  std::FILE* file = std::fopen(indexPath.c_str(), "wb");
  bool indexWritten = file && std::fwrite(index.data(), 1, index.size(), file) == index.size();
  // Written data may sit in a buffer until the file is closed, so a failed close counts as a
  // failed write.
  if (file && std::fclose(file) != 0) indexWritten = false;
  // The bank is encoded only once the index is on disk; if the encoding fails, the new index stays
  // behind.
  return indexWritten && writeVorbis(bankPath, bank);
}

bool writeEffectWav(std::string_view name, const std::string& path) {
  auto samples = renderEffect(name);
  // An unknown name gives false before writeWav16 is called.
  return samples && writeWav16(path, 1, *samples);
}

}  // namespace kz::art
