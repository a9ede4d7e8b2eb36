// DialogBox and MessageBox driven by control numbers. Built twice: on the plain model
// (no display) and, with QV_UI_TEST_QT, on real Qt widgets under the offscreen platform.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/FileDialogs.h"

#ifdef QV_UI_TEST_QT
#include <QLineEdit>
#include <QWidget>
#endif

namespace {

using namespace qv::ui;

// A global object, so its constructor runs during static initialisation, before any test. It
// removes the display variables so the plain build has no display and HasDisplay() is false. The
// Qt build gets the offscreen platform instead, so real widgets are made without a screen.
struct Environment {
  Environment() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
#ifdef QV_UI_TEST_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#else
    unsetenv("QT_QPA_PLATFORM");
#endif
  }
} g_environment;

// Installs a dialog script for the guard's lifetime and puts an empty script back when the guard
// is destroyed. A test that fails or returns early inside the script therefore leaves no script
// behind for the next DialogBox call.
struct ScriptGuard {
  explicit ScriptGuard(DialogScript s) { SetDialogScript(std::move(s)); }
  ~ScriptGuard() { SetDialogScript({}); }
};

// The shared template numbered 150. Edit 1001 holds at most 5 characters and only digits. Radios
// 1010 and 1011 form one group, and 1012, which starts a group, forms another with 1013. The
// slider runs from 1 to 10, and push button 1041 ends the dialog.
DialogTemplate Sample() {
  DialogTemplate d;
  d.id = 150;
  d.caption = "Sample";
  d.width = 200;
  d.height = 150;
  ControlTemplate edit = Control(ControlKind::Edit, 1001, "12", 5, 5, 60, 12);
  edit.limit = 5;
  edit.digitsOnly = true;
  ControlTemplate password = Control(ControlKind::Edit, 1002, "", 5, 20, 60, 12);
  password.password = true;
  ControlTemplate r1 = Control(ControlKind::Radio, 1010, "A", 5, 35, 40, 10);
  ControlTemplate r2 = Control(ControlKind::Radio, 1011, "B", 5, 45, 40, 10);
  ControlTemplate r3 = Control(ControlKind::Radio, 1012, "C", 5, 55, 40, 10);
  // The group break sits here, so pressing 1011 clears 1010 but leaves 1012 checked, as
  // RadioGroupsCheckBoxesAndCommands expects.
  r3.groupStart = true;
  ControlTemplate r4 = Control(ControlKind::Radio, 1013, "D", 5, 65, 40, 10);
  ControlTemplate slider = Control(ControlKind::Slider, 1020, "", 5, 80, 100, 12);
  slider.minimum = 1;
  slider.maximum = 10;
  ControlTemplate list = Control(ControlKind::ListBox, 1030, "", 110, 5, 80, 40);
  list.items = {"jedna", "dva", qv::Utf8ToAnsi("tři")};  // ANSI, as every template text
  ControlTemplate combo = Control(ControlKind::ComboBox, 1031, "", 110, 50, 80, 12);
  combo.items = {"x", "y"};
  ControlTemplate browse = Control(ControlKind::PushButton, 1040, "Browse", 110, 70, 40, 14);
  ControlTemplate finish = Control(ControlKind::PushButton, 1041, "Finish", 110, 90, 40, 14);
  // A button that ends the dialog closes it with its own number, and onOk is not called for it.
  finish.endsDialog = true;
  ControlTemplate check = Control(ControlKind::CheckBox, 1050, "Check", 5, 100, 60, 10);
  ControlTemplate ok = Control(ControlKind::PushButton, kIdOk, "OK", 90, 130, 50, 14);
  ok.isDefault = true;
  ControlTemplate cancel = Control(ControlKind::PushButton, kIdCancel, "Storno", 145, 130, 50, 14);
  d.controls = {Control(ControlKind::Static, kIdStatic, "Label", 70, 5, 30, 10),
                edit, password, r1, r2, r3, r4, slider, list, combo, browse, finish, check,
                ok, cancel};
  return d;
}

// onOk runs on every OK press, and a false result keeps the dialog open. The text is "12" at the
// first press and "12345" at the second, so validation runs exactly twice. The script also sees
// the text onInit wrote, so onInit runs before the script.
TEST(DialogBox, OkRunsValidationUntilItAccepts) {
  int validations = 0;
  DialogCallbacks callbacks;
  callbacks.onInit = [](IDialogControls& c) { c.SetText(1002, "secret"); };
  callbacks.onOk = [&](IDialogControls& c) {
    ++validations;
    // A missing or non-numeric value becomes 0, which is refused.
    return c.UnsignedValue(1001).value_or(0) >= 100;
  };
  ScriptGuard guard([](int id, IDialogControls& c) {
    EXPECT_EQ(id, 150);
    EXPECT_EQ(c.Text(1001), "12");
    EXPECT_EQ(c.Text(1002), "secret");
    EXPECT_FALSE(c.Press(kIdOk));  // 12 < 100: stays open
    c.SetText(1001, "1234567");    // cut to the limit of 5
    EXPECT_EQ(c.Text(1001), "12345");
    EXPECT_TRUE(c.Press(kIdOk));
  });
  EXPECT_EQ(DialogBox(nullptr, Sample(), callbacks), kIdOk);
  EXPECT_EQ(validations, 2);
}

TEST(DialogBox, CancelAndEndingButtonsSkipValidation) {
  bool validated = false;
  DialogCallbacks callbacks;
  callbacks.onOk = [&](IDialogControls&) { return validated = true; };
  // Cancel and the ending button 1041 each close the dialog with their own number without running
  // onOk.
  for (int button : {kIdCancel, 1041}) {
    ScriptGuard guard([&](int, IDialogControls& c) { EXPECT_TRUE(c.Press(button)); });
    EXPECT_EQ(DialogBox(nullptr, Sample(), callbacks), button);
  }
  // When the script returns without pressing anything, DialogBox answers kIdCancel.
  ScriptGuard guard([](int, IDialogControls&) {});  // the script leaves it open
  EXPECT_EQ(DialogBox(nullptr, Sample(), callbacks), kIdCancel);
  EXPECT_FALSE(validated);
}

// SetChecked changes state without reporting a command, while Press reports one. A press on a
// disabled button reports nothing, so 1040 is recorded only once, after it is enabled again.
TEST(DialogBox, RadioGroupsCheckBoxesAndCommands) {
  std::vector<int> commands;
  DialogCallbacks callbacks;
  callbacks.onCommand = [&](int id, IDialogControls&) { commands.push_back(id); };
  ScriptGuard guard([](int, IDialogControls& c) {
    c.SetChecked(1010, true);
    c.SetChecked(1012, true);
    c.Press(1011);  // same group as 1010
    EXPECT_FALSE(c.Checked(1010));
    EXPECT_TRUE(c.Checked(1011));
    EXPECT_TRUE(c.Checked(1012));  // another group
    c.Press(1050);
    EXPECT_TRUE(c.Checked(1050));
    c.Press(1050);
    EXPECT_FALSE(c.Checked(1050));
    c.SetEnabled(1040, false);
    EXPECT_FALSE(c.Enabled(1040));
    EXPECT_FALSE(c.Press(1040));  // disabled: nothing happens
    c.SetEnabled(1040, true);
    // Press returns false for a button that does not close the dialog, even though onCommand still
    // receives 1040.
    EXPECT_FALSE(c.Press(1040));
  });
  DialogBox(nullptr, Sample(), callbacks);
  EXPECT_EQ(commands, (std::vector<int>{1011, 1050, 1050, 1040}));
}

// Reads of an unknown control number give "" and -1, and writes to it are ignored. A list with no
// selected row reads -1. Combo text is the item at the chosen index, so index 1 gives "y".
TEST(DialogBox, SlidersListsAndCodePageTexts) {
  ScriptGuard guard([](int, IDialogControls& c) {
    c.SetValue(1020, 50);
    EXPECT_EQ(c.Value(1020), 10);  // clamped to the range
    EXPECT_EQ(c.Value(1030), -1);  // no row selected yet
    c.SetValue(1030, 2);
    EXPECT_EQ(c.Value(1030), 2);
    EXPECT_EQ(qv::AnsiToUtf8(c.Text(1030)), "tři");
    c.SetValue(1031, 1);
    EXPECT_EQ(c.Text(1031), "y");
    std::string ansi = qv::Utf8ToAnsi("Žluťoučký kůň");
    c.SetText(1002, ansi);
    EXPECT_EQ(c.Text(1002), ansi);
    EXPECT_FALSE(c.Has(4242));
    EXPECT_EQ(c.Text(4242), "");
    c.SetText(4242, "ignored");
    EXPECT_EQ(c.Value(4242), -1);
  });
  DialogBox(nullptr, Sample(), {});
}

// A 24-bit bottom-up BMP of w x h pixels, as a bitmap resource holds it.
std::vector<unsigned char> Bmp(int w, int h) {
  const int row = (w * 3 + 3) / 4 * 4;
  const uint32_t size = uint32_t(54 + row * h);
  std::vector<unsigned char> b(size, 0x80);
  // Writes v little-endian, low byte first, into `bytes` bytes starting at `at`.
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = (unsigned char)(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, size, 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(w), 4);
  put(22, uint32_t(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (size_t at = 30; at < 54; ++at) b[at] = 0;
  return b;
}

// Control 1061 gets 40 bytes that are not a bitmap, so its size reads as empty. A control that is
// not a picture reads as empty too. The first SetFocus in onInit goes to a picture and is ignored,
// so the focus ends on 1001.
TEST(DialogBox, PicturesShowTheirBitmapAndInitSetsTheFocus) {
  const std::vector<unsigned char> bmp = Bmp(5, 3), junk(40, 'x');
  const BitmapResource picture{103, bmp.data(), bmp.size()}, broken{104, junk.data(), junk.size()};
  DialogTemplate d = Sample();
  ControlTemplate shown = Control(ControlKind::Picture, 1060, "", 150, 110, 1, 1);
  shown.bitmap = &picture;
  ControlTemplate bad = Control(ControlKind::Picture, 1061, "", 160, 110, 1, 1);
  bad.bitmap = &broken;
  d.controls.push_back(shown);
  d.controls.push_back(bad);
  DialogCallbacks callbacks;
  callbacks.onInit = [](IDialogControls& c) {
    c.SetFocus(1060);  // a picture takes no focus
    c.SetFocus(1001);
  };
  bool ran = false;
  ScriptGuard guard([&](int, IDialogControls& c) {
    ran = true;
    EXPECT_EQ(c.Focus(), 1001);
    EXPECT_EQ(c.PictureSize(1060), (PixelSize{5, 3}));
    EXPECT_EQ(c.PictureSize(1061), PixelSize{});
    EXPECT_EQ(c.PictureSize(1001), PixelSize{});  // not a picture
#ifdef QV_UI_TEST_QT
    auto* label = static_cast<QWidget*>(c.Owner())->findChild<QWidget*>("1060");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->size(), QSize(5, 3));  // the control takes the picture's size
#endif
  });
  DialogBox(nullptr, d, callbacks);
  EXPECT_TRUE(ran);
}

// Only plain decimal digits that fit in 32 bits are accepted. An empty text, a sign, a leading
// space, a letter, or 2^32 itself gives no value. The edit here has no limit, so the 10-digit
// texts reach UnsignedValue whole.
TEST(DialogControls, UnsignedValue) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  } cases[] = {{"0", 0u},
               {"42", 42u},
               {"4294967295", 4294967295u},
               {"4294967296", std::nullopt},
               {"", std::nullopt},
               {"12a", std::nullopt},
               {"-1", std::nullopt},
               {" 1", std::nullopt}};
  DialogTemplate d;
  d.controls = {Control(ControlKind::Edit, 7, "", 0, 0, 10, 10)};
  ScriptGuard guard([&](int, IDialogControls& c) {
    for (const Case& k : cases) {
      c.SetText(7, k.text);
      EXPECT_EQ(c.UnsignedValue(7), k.value) << k.text;
    }
  });
  DialogBox(nullptr, d, {});
}

// The message box script's answer is returned in place of a shown box, and the request is
// recorded. For RetryCancel and YesNoCancel the default answer is the first button.
TEST(MessageBox, ScriptAnswersAndRecords) {
  std::vector<MessageBoxRequest> shown;
  SetMessageBoxScript([&](const MessageBoxRequest& r) {
    shown.push_back(r);
    return qv::MsgAnswer::No;
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", qv::MsgButtons::YesNo, qv::MsgIcon::Question),
            qv::MsgAnswer::No);
  SetMessageBoxScript({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "caption");
  EXPECT_EQ(shown[0].buttons, qv::MsgButtons::YesNo);
  EXPECT_EQ(DefaultAnswer(qv::MsgButtons::RetryCancel), qv::MsgAnswer::Retry);
  EXPECT_EQ(DefaultAnswer(qv::MsgButtons::YesNoCancel), qv::MsgAnswer::Yes);
}

// The file dialog script answers by kind. A folder request gets the path, and an open-file request
// gets no choice.
TEST(FileDialogs, ScriptAnswers) {
  SetFileDialogScript([](const FileDialogRequest& r) -> std::optional<std::string> {
    if (r.kind == FileDialogKind::Folder) return "/chosen/folder";
    return std::nullopt;
  });
  EXPECT_EQ(BrowseForFolder(nullptr, "Title"), "/chosen/folder");
  EXPECT_EQ(GetOpenFileName(nullptr, "Title", "All (*)"), std::nullopt);
  SetFileDialogScript({});
}

#ifdef QV_UI_TEST_QT

// The dialog widget is named after the template number, and each control after its own number. The
// 5-character limit becomes maxLength, digitsOnly installs a validator, and password text is
// masked. Text set on the widget directly is what Text() reads back.
TEST(DialogBoxQt, ControlsAreWidgetsNamedByTheirNumbers) {
  ScriptGuard guard([](int, IDialogControls& c) {
    auto* dialog = static_cast<QWidget*>(c.Owner());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "150");
    EXPECT_EQ(dialog->windowTitle(), "Sample");
    auto* edit = dialog->findChild<QLineEdit*>("1001");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 5);
    EXPECT_NE(edit->validator(), nullptr);
    auto* password = dialog->findChild<QLineEdit*>("1002");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    edit->setText("99");  // what a user typed reaches the callbacks
    EXPECT_EQ(c.Text(1001), "99");
  });
  DialogBox(nullptr, Sample(), {});
}

#else

// With neither a display nor a script, DialogBox returns kIdCancel without calling onInit.
// MessageBox returns the default answer for its buttons, Yes for YesNo. Each of them writes a line
// to stderr, the message box as "caption: text" in UTF-8 even though it was given ANSI text.
// BrowseForFolder returns no choice.
TEST(DialogBoxModel, WithoutDisplayOrScriptTheAnswerIsCancelAndBoxesTheDefault) {
  EXPECT_FALSE(HasDisplay());
  bool initialised = false;
  DialogCallbacks callbacks;
  callbacks.onInit = [&](IDialogControls&) { initialised = true; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBox(nullptr, Sample(), callbacks), kIdCancel);
  EXPECT_EQ(MessageBox(nullptr, qv::Utf8ToAnsi("Soubor?"), qv::Utf8ToAnsi("Otázka"),
                       qv::MsgButtons::YesNo),
            qv::MsgAnswer::Yes);
  EXPECT_EQ(BrowseForFolder(nullptr, "Folder"), std::nullopt);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(initialised);
  EXPECT_NE(err.find("dialog not shown (no display)"), std::string::npos);
  EXPECT_NE(err.find("Otázka: Soubor?"), std::string::npos);
}

#endif

}  // namespace

// LeakSanitizer reads this function for its suppression list. Leaks reported from the fontconfig
// and Qt GUI libraries are ignored.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Gui.so\n";
}
