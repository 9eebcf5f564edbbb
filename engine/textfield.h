#pragma once
// A one-line text field with keyboard entry. Typed text, backspace and
// return reach the focused field; the owner hears every change and may put
// the text back (to refuse an edit).

#include <functional>
#include <memory>
#include <string>

#include "engine/display.h"

namespace engine {

struct TextFieldEvent {
  enum class Phase { began, editing, submitted, ended } phase = Phase::began;
  std::string text;      // the field's text now
  std::string oldText;   // before this edit
  std::string newCharacters;
};

class TextField : public Group {
 public:
  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  std::function<void(const TextFieldEvent&)> onEvent;

  void focus();   // opens the keyboard
  void unfocus(); // closes it
  bool focused() const;

  // Keyboard input (the app and scripts call these on the focused field).
  // Bytes that are not UTF-8 letters are dropped as they are typed.
  void type(const std::string& typed);
  void backspace();
  void submit();

  double boxWidth = 0, boxHeight = 0;
  double width() const override { return boxWidth; }
  double height() const override { return boxHeight; }
  Bounds localBounds() const override { return DisplayObject::localBounds(); }
  bool containsLocal(double lx, double ly) const override { return localBounds().contains(lx, ly); }
  void draw(Renderer& renderer, const DrawState& state) const override;

 private:
  friend std::shared_ptr<TextField> newTextField(Group&, double, double, double, double);
  void startTyping() const;
  void stopTyping() const;
  void send(TextFieldEvent::Phase phase, const std::string& oldText, const std::string& added);
  std::string text_;
  std::shared_ptr<Rect> box_;
  std::shared_ptr<Text> label_;
  std::shared_ptr<Rect> caret_;
};

std::shared_ptr<TextField> newTextField(Group& parent, double x, double y, double width, double height);
// The field that has the keyboard, if any.
std::shared_ptr<TextField> focusedTextField();

}  // namespace engine
