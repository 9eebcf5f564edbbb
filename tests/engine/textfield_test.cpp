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

// Bytes that start no UTF-8 letter (a stray continuation, a cut-off
// sequence, an overlong form, a surrogate, beyond U+10FFFF) are dropped as
// they are typed; the letters around them stay.
TEST_F(TextFieldTest, TypedTextKeepsOnlyUtf8Letters) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"Ay\xc5\x9f" "e", "Ayşe"},       {"\xff\xfe" "A", "A"},       {"a\x80" "b", "ab"},
      {"cut \xc4", "cut "},               {"\xc0\xaf" "x", "x"},       {"\xed\xa0\x80" "y", "y"},
      {"\xf4\x90\x80\x80" "z", "z"},   {"\xf0\x9f\x99\x82", "\xf0\x9f\x99\x82"},
  };
  for (const Case& c : cases) {
    auto f = field("f");
    f->focus();
    f->type(c.typed);
    EXPECT_EQ(f->text(), c.kept) << c.typed;
    f->removeSelf();
  }
  auto f = field("quiet");
  f->focus();
  heard.clear();
  f->type("\xff");  // nothing left to type: no edit at all
  EXPECT_TRUE(heard.empty());
}

}  // namespace
