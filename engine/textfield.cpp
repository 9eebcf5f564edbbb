/*
 * Keeps one field at a time as the keyboard's target and turns typed text, backspace and return
 * into edits and events for the owner. Focus lives in one shared weak pointer, and moving it ends
 * the old field before the new one begins. An edit changes the text and its label first and then
 * reports the old text, so the handler sees the new state and can put the old one back.
 */
#include "engine/textfield.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/recording.h"
#include "engine/runtime.h"
#ifdef __EMSCRIPTEN__
#include "engine/browser.h"
#endif

namespace engine {

namespace {
// Weak, so having the focus does not keep a field alive.
std::weak_ptr<TextField>& focusedField() {
  static std::weak_ptr<TextField> field;
  return field;
}

// Length of the well-formed UTF-8 letter at `i` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when the byte starts none.
size_t utf8LetterAt(const std::string& s, size_t i) {
  // Reading past the end gives 0, which is no continuation byte, so a letter cut off at the end is
  // refused.
  auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  auto follows = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return byte(k) >= lo && byte(k) <= hi; };
  unsigned b = byte(i);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return follows(i + 1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    // E0 followed by less than A0 would be overlong, and ED followed by more than 9F a surrogate.
    unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return follows(i + 1, lo, hi) && follows(i + 2) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return follows(i + 1, lo, hi) && follows(i + 2) && follows(i + 3) ? 4 : 0;
  }
  return 0;
}

// Typed text with every byte that starts no UTF-8 letter dropped.
std::string validLetters(const std::string& typed) {
  std::string out;
  out.reserve(typed.size());
  for (size_t i = 0; i < typed.size();) {
    size_t n = utf8LetterAt(typed, i);
    // For a bad byte n is 0: nothing is appended, and the step below still moves on by one.
    out.append(typed, i, n);
    i += std::max<size_t>(n, 1);
  }
  return out;
}
}  // namespace

std::shared_ptr<TextField> focusedTextField() {
  auto f = focusedField().lock();
  return f && f->alive() ? f : nullptr;
}

std::shared_ptr<TextField> newTextField(Group& parent, double x, double y, double width, double height) {
  auto f = std::make_shared<TextField>();
  f->x = x;
  f->y = y;
  f->boxWidth = width;
  f->boxHeight = height;
  parent.insert(f);
  f->box_ = newRoundedRect(*f, 0, 0, width, height, std::min(20.0, height / 4));
  f->box_->setFillColor(1, 1, 1);
  f->box_->strokeWidth = 4;
  f->box_->setStrokeColor(0.2, 0.15, 0.35);
  // Children are placed from the field's centre: at width 400 the text starts at -176, 24 inside
  // the left edge.
  f->label_ = newText(*f, "", -width / 2 + 24, 0, std::round(height * 0.55));
  f->label_->anchorX = 0;
  f->label_->setFillColor(0.1, 0.08, 0.2);
  f->caret_ = newRect(*f, 0, 0, 4, height * 0.6);
  f->caret_->setFillColor(0.1, 0.08, 0.2);
  f->caret_->isVisible = false;
  // The field owns this handler, so a shared pointer in it would keep the field alive for good.
  f->onTap = [w = std::weak_ptr<TextField>(f)](const TapEvent&) {
    if (auto field = w.lock()) field->focus();
    return true;
  };
  return f;
}

// A browser types through its own hidden input, which brings up a phone's keyboard.
void TextField::startTyping() const {
#ifdef __EMSCRIPTEN__
  browser::showKeyboard(text_);
#else
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
#endif
}

void TextField::stopTyping() const {
#ifdef __EMSCRIPTEN__
  browser::hideKeyboard();
#else
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
#endif
}

// Sends no event, so a handler can call it to refuse an edit without being called again.
void TextField::setText(const std::string& text) {
  text_ = text;
  label_->setText(text);
}

bool TextField::focused() const { return focusedTextField().get() == this; }

void TextField::focus() {
  if (focused()) return;
  // Must come before startTyping, since the other field's unfocus stops typing.
  if (auto other = focusedTextField()) other->unfocus();
  focusedField() = std::static_pointer_cast<TextField>(shared_from_this());
  startTyping();
  send(TextFieldEvent::Phase::began, text_, "");
}

void TextField::unfocus() {
  if (!focused()) return;
  // Cleared before the event goes out, so the handler already finds the field unfocused.
  focusedField().reset();
  stopTyping();
  send(TextFieldEvent::Phase::ended, text_, "");
}

void TextField::send(TextFieldEvent::Phase phase, const std::string& oldText, const std::string& added) {
  if (!onEvent) return;
  // Calls a copy, so a handler may replace onEvent while it runs.
  auto fn = onEvent;
  fn({phase, text_, oldText, added});
}

void TextField::type(const std::string& typed) {
  // Noted as it came in, before the bad bytes are dropped.
  noteTyped(typed);
  std::string characters = validLetters(typed);
  if (characters.empty()) return;
  std::string old = text_;
  setText(text_ + characters);
  send(TextFieldEvent::Phase::editing, old, characters);
}

void TextField::backspace() {
  noteFieldKey("backspace");
  if (text_.empty()) return;
  std::string old = text_;
  size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  setText(text_.substr(0, end));
  send(TextFieldEvent::Phase::editing, old, "");
}

void TextField::submit() {
  noteFieldKey("return");
  // Text and focus stay as they are; closing the field is up to the handler.
  send(TextFieldEvent::Phase::submitted, text_, "");
}

void TextField::draw(Renderer& renderer, const DrawState& state) const {
  bool blinkOn = focused() && std::fmod(runtime().now(), 1000.0) < 600;
  caret_->isVisible = blinkOn;
  // Set anew at each draw, so the caret follows the label's current width.
  caret_->x = label_->x + label_->width() + 6;
  Group::draw(renderer, state);
}

}  // namespace engine
