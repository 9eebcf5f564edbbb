// kz_art: draws every image of the game into the asset root with the sound
// effects, writes the theme music as WAV, renders a contact sheet of the whole
// set for review, and writes one effect alone to listen to.
//
//   kz_art --out DIR [--font FILE] [--theme-wav FILE]
//   kz_art --contact-sheet OUT.png [--font FILE] [--only TEXT]
//   kz_art --effect NAME --wav OUT.wav

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "art/effects.h"
#include "art/jobs.h"
#include "art/manifest.h"
#include "art/music.h"

#ifndef KZ_ART_DEFAULT_FONT
// The build can define its own path first; at run time --font replaces either one.
#define KZ_ART_DEFAULT_FONT "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
#endif

namespace kz::art {

// A string_view need not end in a null byte, so the message prints it by length. Callers can use
// the reference without a check, because a failed lookup never returns.
const Asset& assetAt(std::string_view path) {
  const Asset* asset = findAsset(path);
  if (!asset) {
    std::fprintf(stderr, "kz_art: %.*s is not in the manifest\n", static_cast<int>(path.size()), path.data());
    std::abort();
  }
  return *asset;
}

// Frames fill the grid row by row from the top left. With a width of 256 and a frameWidth of 64
// there are 4 columns, so frame 5 lands in column 1, row 1. A layout with frames needs a
// frameWidth between 1 and its width, or the divisions here divide by zero.
void eachFrame(Image& image, const Asset& layout, const std::function<void(int frame)>& draw) {
  int columns = layout.width / layout.frameWidth;
  for (int frame = 0; frame < layout.frameCount; ++frame) {
    // Translations add up and cairo_clip can only shrink the clip region, so each frame must start
    // from the state before the previous one; otherwise the second frame would be clipped to
    // nothing.
    Saved saved(image.cr());
    cairo_translate(image.cr(), (frame % columns) * layout.frameWidth, (frame / columns) * layout.frameHeight);
    cairo_rectangle(image.cr(), 0, 0, layout.frameWidth, layout.frameHeight);
    // Clipping also consumes the rectangle, so draw starts with an empty path.
    cairo_clip(image.cr());
    draw(frame);
  }
}

namespace {

// An empty string means the option was not given, so passing an empty value has the same effect as
// leaving it out.
struct Options {
  std::string outDir;
  std::string contactSheet;
  std::string themeWav;
  // Part of a path; the contact sheet shows the jobs containing it, or all jobs when it is empty.
  std::string only;
  std::string effect, wav;
  std::string font = KZ_ART_DEFAULT_FONT;
};

void printUsage() {
  std::fprintf(stderr,
               "usage: kz_art --out DIR [--font FILE] [--theme-wav FILE]\n"
               "       kz_art --contact-sheet OUT.png [--font FILE] [--only TEXT]\n"
               "       kz_art --effect NAME --wav OUT.wav\n");
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  // The table points into the local options, so it is only good until the return.
  const std::map<std::string, std::string*> fields = {{"--out", &options.outDir},
                                                      {"--contact-sheet", &options.contactSheet},
                                                      {"--theme-wav", &options.themeWav},
                                                      {"--only", &options.only},
                                                      {"--effect", &options.effect},
                                                      {"--wav", &options.wav},
                                                      {"--font", &options.font}};
  // Each option takes the next argument whatever it looks like, even one starting with two dashes.
  // A repeated option keeps its last value.
  for (int i = 1; i < argc; ++i) {
    auto field = fields.find(argv[i]);
    if (field == fields.end()) {
      std::fprintf(stderr, "kz_art: unknown option %s\n", argv[i]);
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "kz_art: %s needs a value\n", argv[i]);
      return std::nullopt;
    }
    *field->second = argv[++i];
  }
  // Exactly one of the three jobs.
  int jobs = !options.outDir.empty() + !options.contactSheet.empty() + !options.effect.empty();
  // --effect and --wav must come together: --out with --wav counts as one job, but is still
  // refused because effect is empty and wav is not.
  if (jobs != 1 || options.effect.empty() != options.wav.empty()) return std::nullopt;
  return options;
}

// The order here fixes each job's index, which drawAll reports and the contact sheet follows for
// its tiles.
Jobs allJobs() {
  Jobs jobs;
  addCharacterArt(jobs);
  addItemArt(jobs);
  addIconArt(jobs);
  addInterfaceArt(jobs);
  addPlayfieldArt(jobs);
  return jobs;
}

// Every manifest entry must be drawn exactly once, and nothing else.
bool jobsMatchManifest(const Jobs& jobs) {
  // The keys view the path strings inside jobs, which stays unchanged while the map lives.
  std::map<std::string_view, int> drawn;
  for (const Job& job : jobs) drawn[job.path] += 1;
  bool ok = true;
  for (const Asset& asset : assets) {
    int count = drawn.count(asset.path) ? drawn[asset.path] : 0;
    if (count != 1) {
      std::fprintf(stderr, "kz_art: %.*s is drawn %d times\n", static_cast<int>(asset.path.size()), asset.path.data(),
                   count);
      ok = false;
    }
  }
  // The loop above visits manifest entries only, so a job with an unknown path has to be looked
  // for separately. Both loops run to the end to report every mismatch in one go.
  for (const Job& job : jobs) {
    if (!findAsset(job.path)) {
      std::fprintf(stderr, "kz_art: %s is not in the manifest\n", job.path.c_str());
      ok = false;
    }
  }
  return ok;
}

// Pictures drawn on a larger canvas than any screen shows them: they are
// drawn at that size and shrunk to the manifest's, which keeps their look.
struct DesignSize {
  std::string_view path;
  int width, height;
};
constexpr DesignSize kDesignSizes[] = {
    {"images/shootball.png", 48, 48},       {"images/bomb1.png", 200, 200}, {"images/bomb2.png", 200, 200},
    {"images/selected_spell.png", 320, 320}, {"images/change.png", 200, 200}, {"images/wave.png", 300, 300},
};

// A job listed in kDesignSizes gets a canvas of that size, not the manifest's, and must draw in
// those coordinates. The result always has the manifest's size.
Image drawnImage(const Job& job) {
  const Asset& asset = assetAt(job.path);
  auto design = std::find_if(std::begin(kDesignSizes), std::end(kDesignSizes),
                             [&](const DesignSize& d) { return d.path == job.path; });
  if (design == std::end(kDesignSizes)) {
    Image image(asset.width, asset.height);
    job.draw(image);
    return image;
  }
  Image large(design->width, design->height);
  job.draw(large);
  cairo_surface_flush(large.surface());
  Image image(asset.width, asset.height);
  // The scale must be set before the source, since cairo fixes a source's placement by the matrix
  // in force when it is set. Each axis has its own factor: 200 pixels shrunk to 50 give 0.25.
  cairo_scale(image.cr(), double(asset.width) / design->width, double(asset.height) / design->height);
  cairo_set_source_surface(image.cr(), large.surface(), 0, 0);
  // The filter belongs to the current source pattern, so it can only be set after the source.
  cairo_pattern_set_filter(cairo_get_source(image.cr()), CAIRO_FILTER_BEST);
  cairo_paint(image.cr());
  return image;
}

// Runs every job on all cores and hands each finished image to `done`
// (called from the drawing threads, one job at a time per thread).
void drawAll(const Jobs& jobs, const std::function<void(std::size_t job, Image& image)>& done) {
  // Each increment hands out a different index, so no job is drawn twice and a thread that
  // finishes early takes the next one. Jobs run at the same time and must not change shared state
  // without a lock.
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      Image image = drawnImage(jobs[i]);
      cairo_surface_flush(image.surface());
      done(i, image);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
  // thread.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  // The workers hold references to next, jobs and done, so all must end before this returns.
  // Afterwards the caller can rely on every job being finished.
  for (std::thread& thread : pool) thread.join();
}

bool writeAsset(const Job& job, const Image& image, const std::filesystem::path& root) {
  std::filesystem::path file = root / job.path;
  std::error_code error;
  // Several threads may ask for the same directory; one that already exists is not an error.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error || !image.writePng(file.string())) {
    std::fprintf(stderr, "kz_art: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

// All images as labelled thumbnails on one sheet.
bool writeContactSheet(const Jobs& jobs, const std::vector<std::optional<Image>>& images, const std::string& out,
                       const std::string& only) {
  // Indices into jobs, which also fit images because both have the same order.
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (only.empty() || jobs[i].path.find(only) != std::string::npos) shown.push_back(i);
  }
  if (shown.empty()) {
    std::fprintf(stderr, "kz_art: nothing matches %s\n", only.c_str());
    return false;
  }
  // Fewer than 16 pictures narrow the sheet to their number. For 100 pictures there are 16 columns
  // and (100 + 15) / 16 = 7 rows. The early return above keeps columns from being 0.
  const int tile = 256, label = 30, columns = std::min<int>(16, static_cast<int>(shown.size()));
  int rows = static_cast<int>((shown.size() + columns - 1) / columns);
  Image sheet(columns * tile, rows * (tile + label));
  cairo_t* cr = sheet.cr();
  cairo_pattern_t* backdrop = cairo_pattern_create_linear(0, 0, 0, sheet.height());
  cairo_pattern_add_color_stop_rgb(backdrop, 0, 0.16, 0.13, 0.36);
  cairo_pattern_add_color_stop_rgb(backdrop, 1, 0.08, 0.06, 0.2);
  cairo_set_source(cr, backdrop);
  cairo_paint(cr);
  cairo_pattern_destroy(backdrop);
  for (std::size_t n = 0; n < shown.size(); ++n) {
    const Image& image = *images[shown[n]];
    double x = static_cast<double>(n % columns) * tile, y = static_cast<double>(n / columns) * (tile + label);
    // Fits the picture into 240 of the tile's 256 pixels, enlarging at most twice. A 480x120
    // picture gets 0.5 and a 48x48 one gets 2, not 5.
    double scale = std::min({(tile - 16.0) / image.width(), (tile - 16.0) / image.height(), 2.0});
    Saved saved(cr);
    cairo_translate(cr, x + (tile - image.width() * scale) / 2, y + (tile - image.height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    // Drops the picture's offset and scale, so the label is placed in sheet pixels and its size is
    // the same on every tile.
    cairo_identity_matrix(cr);
    std::string name = std::filesystem::path(jobs[shown[n]].path).filename().string();
    drawText(cr, name, x + tile / 2.0, y + tile + label / 2.0 - 4, {.size = 15, .fill = tone::cream});
  }
  return sheet.writePng(out);
}

// Returns the exit code: 0 on success, 1 on failure. An effect alone needs neither font nor jobs,
// so it is handled first.
int run(const Options& options) {
  if (!options.effect.empty()) {
    if (writeEffectWav(options.effect, options.wav)) return 0;
    std::fprintf(stderr, "kz_art: no effect %s, or %s cannot be written\n", options.effect.c_str(), options.wav.c_str());
    return 1;
  }
  setFontFile(options.font);
  Jobs jobs = allJobs();
  if (!jobsMatchManifest(jobs)) return 1;
  if (!options.contactSheet.empty()) {
    std::vector<std::optional<Image>> images(jobs.size());
    // Each job writes only its own slot of a vector already at full size, so no lock is needed.
    // All jobs are drawn even with --only, which filters later.
    drawAll(jobs, [&](std::size_t job, Image& image) { images[job] = std::move(image); });
    return writeContactSheet(jobs, images, options.contactSheet, options.only) ? 0 : 1;
  }
  std::error_code error;
  std::filesystem::create_directories(options.outDir, error);
  if (error) {
    std::fprintf(stderr, "kz_art: cannot make %s: %s\n", options.outDir.c_str(), error.message().c_str());
    return 1;
  }
  // The theme and the effects are composed on threads of their own while the images are drawn.
  std::atomic<bool> themeWritten{true}, effectsWritten{true};
  // Stays without a thread when no theme is wanted, hence the joinable check below.
  std::thread composer;
  if (!options.themeWav.empty()) {
    composer = std::thread([&] { themeWritten = writeThemeWav(options.themeWav); });
  }
  std::filesystem::path out(options.outDir);
  std::filesystem::create_directories(out / std::filesystem::path(effectsPath).parent_path(), error);
  std::thread effects([&] {
    effectsWritten = writeEffects((out / effectsPath).string(), (out / effectsIndexPath).string());
  });
  // Threads only ever set this to false, so one failed image is remembered while the others are
  // still written.
  std::atomic<bool> imagesWritten{true};
  drawAll(jobs, [&](std::size_t job, Image& image) {
    if (!writeAsset(jobs[job], image, options.outDir)) imagesWritten = false;
  });
  // Both threads use locals of this function and must be joined before it returns; their flags are
  // final only after that.
  if (composer.joinable()) composer.join();
  effects.join();
  if (!themeWritten) std::fprintf(stderr, "kz_art: cannot write %s\n", options.themeWav.c_str());
  if (!effectsWritten) std::fprintf(stderr, "kz_art: cannot write the sound effects\n");
  return imagesWritten && themeWritten && effectsWritten ? 0 : 1;
}

}  // namespace
}  // namespace kz::art

// Exit code 2 means a bad command line, apart from the 1 that run returns for failed work.
int main(int argc, char** argv) {
  auto options = kz::art::parseOptions(argc, argv);
  if (!options) {
    kz::art::printUsage();
    return 2;
  }
  return kz::art::run(*options);
}
