// The one-line text field: focus, typing, backspace by whole letters, submit.

#include "engine/textfield.h"
#include "engine_fixture.h"

using namespace engine;

namespace {

class TextFieldTest : public EngineTest {
 protected:
  std::shared_ptr<TextField> field(const std::string& name) {
    auto f = newTextField(rt.stage(), 540, 960, 600, 100);
    f->onEvent = [this, name](const TextFieldEvent& e) {
      static const char* phases[] = {"began", "editing", "submitted", "ended"};
      heard.push_back(name + " " + phases[int(e.phase)] + " '" + e.text + "'");
    };
    return f;
  }
};

TEST_F(TextFieldTest, TypingBackspaceAndSubmitReachTheFocusedField) {
  auto f = field("name");
  rt.dispatchTap({540, 960});  // a tap focuses it
  ASSERT_EQ(focusedTextField(), f);
  f->type("Işı");
  f->type("ğ");
  f->backspace();  // "ğ" is two bytes: both go
  f->submit();
  EXPECT_EQ(f->text(), "Işı");
  EXPECT_EQ(heard, (std::vector<std::string>{"name began ''", "name editing 'Işı'", "name editing 'Işığ'",
                                             "name editing 'Işı'", "name submitted 'Işı'"}));
  f->setText("");
  heard.clear();
  f->backspace();  // nothing to take away
  EXPECT_TRUE(heard.empty());
}

TEST_F(TextFieldTest, FocusMovesFromOneFieldToAnother) {
  auto a = field("a");
  auto b = field("b");
  a->focus();
  b->focus();
  EXPECT_TRUE(b->focused());
  EXPECT_FALSE(a->focused());
  b->unfocus();
  EXPECT_EQ(focusedTextField(), nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"a began ''", "a ended ''", "b began ''", "b ended ''"}));
}

TEST_F(TextFieldTest, RemovedFieldLosesTheKeyboard) {
  auto f = field("f");
  f->focus();
  f->removeSelf();
  EXPECT_EQ(focusedTextField(), nullptr);
}

}  // namespace
