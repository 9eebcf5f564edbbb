#include "engine/services.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include "engine/browser.h"
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/arrivals.h"
#include "engine/effects.h"
#include "engine/log.h"
#include "engine/recording.h"
#include "engine/runtime.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

Audio& audio() { return runtime().audio(); }
Ads& ads() { return runtime().ads(); }
System& system() { return runtime().system(); }

// ---------------------------------------------------------------- Audio

namespace {
// A window hears an effect at most this many samples (23 ms) after its frame asked for it.
constexpr int kDeviceBufferSamples = 1024;
// The silent driver closes only after a few of its buffers' time: short
// buffers let a headless run end at once.
constexpr int kSilentBufferSamples = 256;
// SDL_mixer forbids mixer calls inside its finish callback, so the callback only raises this flag,
// and Audio::update picks it up on the game's thread.
std::atomic<bool> musicFinished{false};
void noteMusicFinished() { musicFinished = true; }  // runs on the audio thread
}  // namespace

// A headless mix written to a file. The mixer runs on SDL's disk driver
// (writing into nothing, without waiting); its post-mix hook keeps every
// buffer and pauses the device once the mix has reached the game's clock,
// which lets it go on as the clock moves. Effects started in a frame are
// heard from the next buffer, as on a device.
struct MixCapture {
  std::string path;
  std::mutex mutex;
  std::condition_variable mixed;
  std::vector<std::int16_t> samples;  // interleaved
  long long target = 0, frames = 0;  // in sample frames
  SDL_AudioDeviceID device = 0;
  int rate = 44100, channels = 2;
  double startMs = 0;
};

namespace {

void SDLCALL keepMix(void* user, Uint8* stream, int bytes) {  // runs on the audio thread
  auto& c = *static_cast<MixCapture*>(user);
  std::lock_guard<std::mutex> lock(c.mutex);
  auto* first = reinterpret_cast<const std::int16_t*>(stream);
  c.samples.insert(c.samples.end(), first, first + bytes / 2);
  c.frames += bytes / (2 * c.channels);
  if (c.frames >= c.target) SDL_PauseAudioDevice(c.device, 1);
  c.mixed.notify_all();
}

// The mixer's device: the one SDL has open (the mixer does not say which).
SDL_AudioDeviceID openDevice() {
  for (SDL_AudioDeviceID id = 1; id < 32; ++id) {
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  }
  return 0;
}

void put(std::FILE* file, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) std::fputc(int((value >> (8 * k)) & 0xff), file);
}

bool writeWav(const MixCapture& c) {
  std::FILE* file = std::fopen(c.path.c_str(), "wb");
  if (!file) return false;
  const auto bytes = std::uint32_t(c.samples.size() * 2), frameBytes = std::uint32_t(2 * c.channels);
  std::fputs("RIFF", file);
  put(file, 36 + bytes, 4);
  std::fputs("WAVEfmt ", file);
  put(file, 16, 4);
  put(file, 1, 2);
  put(file, std::uint32_t(c.channels), 2);
  put(file, std::uint32_t(c.rate), 4);
  put(file, std::uint32_t(c.rate) * frameBytes, 4);
  put(file, frameBytes, 2);
  put(file, 16, 2);
  std::fputs("data", file);
  put(file, bytes, 4);
  std::fwrite(c.samples.data(), 2, c.samples.size(), file);  // little-endian, as the machines it runs on
  bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

void Audio::startCapture(const std::string& path) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  SDL_AudioDeviceID device = openDevice();
  if (format != AUDIO_S16SYS || device == 0) {
    log("ERROR: the mix cannot be captured on this mixer; " + path + " is not written");
    return;
  }
  capture_ = std::make_unique<MixCapture>();
  capture_->path = path;
  capture_->device = device;
  capture_->rate = rate;
  capture_->channels = channels;
  capture_->startMs = runtime().now();
  SDL_PauseAudioDevice(device, 1);
  Mix_SetPostMix(keepMix, capture_.get());
}

void Audio::keepPace(double nowMs) {
  if (!capture_) return;
  MixCapture& c = *capture_;
  std::unique_lock<std::mutex> lock(c.mutex);
  c.target = std::llround((nowMs - c.startMs) * c.rate / 1000);
  if (c.frames >= c.target) return;
  lock.unlock();
  SDL_PauseAudioDevice(c.device, 0);
  lock.lock();
  if (!c.mixed.wait_for(lock, std::chrono::seconds(5), [&] { return c.frames >= c.target; })) {
    logOnce("ERROR: the captured mix fell behind the clock");
  }
}

void Audio::finishCapture() {
  if (!capture_) return;
  SDL_PauseAudioDevice(capture_->device, 1);
  Mix_SetPostMix(nullptr, nullptr);
  if (!writeWav(*capture_)) log("ERROR: the mix could not be written to " + capture_->path);
  capture_.reset();
}

Audio::Audio() = default;

Audio::~Audio() {
  finishCapture();
  if (music_) {
    if (deviceOpen_) Mix_HaltMusic();
    Mix_FreeMusic(static_cast<Mix_Music*>(music_));
  }
  if (deviceOpen_) Mix_HookMusicFinished(nullptr);
  if (mixerOpen_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Audio::open(bool headless, const std::string& capturePath) {
  if (opened_) return;
  opened_ = true;
  headless_ = headless;
  if (!headless && openMixer(kDeviceBufferSamples)) {
    deviceOpen_ = true;
    Mix_HookMusicFinished(noteMusicFinished);
  } else if (headless && !capturePath.empty()) {
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "1", 1);  // a millisecond's rest a buffer, not a spinning core
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    if (openMixer(kDeviceBufferSamples)) {
      deviceOpen_ = true;  // the music plays into the mix
      Mix_HookMusicFinished(noteMusicFinished);
      startCapture(capturePath);
    } else {
      log(std::string("ERROR: no mixer to capture the mix with: ") + Mix_GetError());
    }
  } else {
    // Headless runs make no sound, but the mixer still runs (on SDL's dummy
    // driver): without it no track loads, so none could be measured or end.
    // Without a sound device the game plays on the same way, silent.
    if (!headless) log(std::string("ERROR: no sound device, playing without sound: ") + Mix_GetError());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);  // over a driver the environment names
    if (!openMixer(kSilentBufferSamples)) log(std::string("ERROR: no sound mixer, tracks are not measured: ") + Mix_GetError());
  }
  if (mixerOpen_) effects().mixerOpened(!headless);
  if (!waitingPath_.empty()) play(0, std::exchange(waitingPath_, {}), onComplete_);
}

bool Audio::openMixer(int bufferSamples) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, bufferSamples) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  mixerOpen_ = true;
  return true;
}

void Audio::play(int channel, const std::string& path, std::function<void()> onComplete) {
  (void)channel;
  onComplete_ = std::move(onComplete);
  if (!opened_ || stillComing(path)) {  // played once the sound opens and the track is there
    waitingPath_ = path;
    return;
  }
  if (path != path_ || !music_) {
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    // Told by its contents, not its name: the web's theme is Ogg under the desktop's name.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    music_ = file ? Mix_LoadMUS_RW(file, SDL_TRUE) : nullptr;
    path_ = path;
    if (!music_) {
      logOnce("ERROR: music could not be loaded: " + path + " (" + Mix_GetError() + ")");
      durationMs_ = 0;
      playing_ = false;
      return;
    }
    double seconds = Mix_MusicDuration(static_cast<Mix_Music*>(music_));
    durationMs_ = seconds > 0 ? seconds * 1000 : 0;
  }
  startedAt_ = runtime().now();
  playing_ = true;
  if (deviceOpen_) {
    musicFinished = false;
    // The level before the track: the mixer may take a buffer between the two.
    Mix_VolumeMusic(int(std::lround(volume_ * MIX_MAX_VOLUME)));
    Mix_PlayMusic(static_cast<Mix_Music*>(music_), 1);
  }
}

void Audio::seek(int channel, double ms) {
  (void)channel;
  if (!playing_) return;
  ms = std::clamp(ms, 0.0, durationMs_);
  // The start is moved back to match: seeking to 3000 when the clock reads 10000 stores 7000, so
  // position returns 3000.
  startedAt_ = runtime().now() - ms;
  if (deviceOpen_) Mix_SetMusicPosition(ms / 1000.0);
}

void Audio::setVolume(int channel, double volume) {
  (void)channel;
  volume = std::clamp(volume, 0.0, 1.0);
  if (volume == volume_) return;
  volume_ = volume;
  if (deviceOpen_) Mix_VolumeMusic(int(std::lround(volume_ * MIX_MAX_VOLUME)));
}

double Audio::volume(int) const { return volume_; }

double Audio::position(int) const { return playing_ ? runtime().now() - startedAt_ : 0; }

void Audio::update(double nowMs) {
  if (opened_ && !waitingPath_.empty() && !stillComing(waitingPath_)) play(0, std::exchange(waitingPath_, {}), onComplete_);
  if (!playing_) return;
  bool done = deviceOpen_ ? musicFinished.exchange(false) : (durationMs_ > 0 && nowMs - startedAt_ >= durationMs_);
  if (!done) return;
  playing_ = false;
  if (auto fn = onComplete_) fn();
}

void Audio::setPaused(bool paused) {
  if (!deviceOpen_ || !playing_) return;
  paused ? Mix_PauseMusic() : Mix_ResumeMusic();
}

void Audio::deviceLost() {
  if (!deviceOpen_) return;
  log("ERROR: the sound device was lost, playing on without sound");
  // Halting calls the finish hook, so the hook comes off first. The start time and playing_ stay
  // as they are for update's clock branch.
  Mix_HookMusicFinished(nullptr);
  Mix_HaltMusic();
  deviceOpen_ = false;
  // From here the track ends when it would have ended on the device.
}

// ---------------------------------------------------------------- Ads

void Ads::init(std::function<void(const AdEvent&)> handler, const std::string& sdkKey, bool headless,
               std::shared_ptr<Group> overlayParent) {
  handler_ = std::move(handler);
  headless_ = headless;
  overlayParent_ = std::move(overlayParent);
  started_ = true;
  emit({"init", "rewardedVideo", sdkKey.empty(), sdkKey.empty() ? "no SDK key" : ""});
}

// Queued events wait for the next update, so the handler does not run inside the call that caused
// them.
void Ads::emit(AdEvent e) { pending_.push_back(std::move(e)); }

void Ads::load(const std::string& type) {
  if (!started_ || loading_ || loaded_) return;
  (void)type;
  loading_ = true;
  // The due time is fixed here; a later setLoadDelay affects the next load, while failLoads_ is
  // read when this one falls due.
  loadDue_ = runtime().now() + loadDelay_;
}

bool Ads::isLoaded(const std::string&) const { return loaded_; }

void Ads::show(const std::string& type) {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  showEnd_ = runtime().now() + showTime();
  effects().hold(true);  // an advert has the sound to itself
  emit({"displayed", type, false, ""});
  if (headless_ || !overlayParent_) return;
  overlay_ = newGroup(*overlayParent_);
  auto dim = newRect(*overlay_, 540, 960, 2160, 3840);
  dim->setFillColor(0.05, 0.04, 0.12);
  dim->onTouch = [](const TouchEvent&) { return true; };
  dim->onTap = [](const TapEvent&) { return true; };
  auto title = newText(*overlay_, "Advert", 540, 860, 90);
  title->setFillColor(1, 0.85, 0.4);
  countdown_ = newText(*overlay_, "", 540, 1000, 60);
}

void Ads::update(double nowMs) {
  if (loading_ && nowMs >= loadDue_) {
    loading_ = false;
    if (failLoads_) {
      emit({"failed", "rewardedVideo", true, "no fill"});
    } else {
      loaded_ = true;
      emit({"loaded", "rewardedVideo", false, ""});
    }
  }
  if (showing_) {
    if (overlay_) {
      overlay_->toFront();
      countdown_->setText(std::to_string(int(std::ceil(std::max(0.0, showEnd_ - nowMs) / 1000))));
    }
    if (nowMs >= showEnd_) {
      showing_ = false;
      effects().hold(false);
      if (overlay_) overlay_->removeSelf();
      overlay_.reset();
      countdown_.reset();
      emit({"reward", "rewardedVideo", false, ""});
      emit({"closed", "rewardedVideo", false, ""});
    }
  }
  auto events = std::move(pending_);
  pending_.clear();
  for (auto& e : events)
    if (handler_) handler_(e);
}

// ---------------------------------------------------------------- System

double System::getTimer() const { return runtime().now(); }

void System::fireResume() {
  for (auto& fn : resume_) fn();
}

void System::fireExit() {
  if (exited_) return;
  // Set before the callbacks run, so one that calls fireExit again returns at once.
  exited_ = true;
  for (auto& fn : exit_) fn();
}

bool System::openURL(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    log("ERROR: refusing to open a non-web address: " + url);
    return false;
  }
#ifdef __EMSCRIPTEN__
  browser::openInNewTab(url);
  return true;
#else
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid;
  // Success means only that the process started; a failure inside xdg-open is not reported to the
  // caller.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    log("ERROR: could not open " + url);
    return false;
  }
  // Reap it later without blocking the frame.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
#endif
}

void System::tiltSample(double gx) {
  noteTilt(gx);
  auto listeners = tilt_;
  for (auto& fn : listeners) fn(gx);
}

}  // namespace engine
