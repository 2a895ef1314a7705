// The six fields driven by the messages the system and other programs send: what each field
// applies, what the others show, and what a fault leaves. Expected texts come from the
// conversion core itself, where the core's own tests pin them to the digit.
#include <windows.h>
// The headers that need <windows.h> first:
#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <utility>

#include "rflevel/decimal_separator.h"
#include "wide_text.h"
#include "window_test_support.h"

using rflevel::Unit;
using namespace win32_test;

namespace {

// What an accessibility client reads as the field's value, through the field's accessible object.
std::wstring AccessibleValue(HWND field) {
  // Each way out gives a text: a missing object or a failed read comes back as words in brackets,
  // so that a comparison with the field's own text fails with its reason in the output and cannot
  // pass for an empty field. The accessible object is a COM object; the tests that come here call
  // CoInitialize first.
  IAccessible* accessible = nullptr;
  if (AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&accessible)) != S_OK) {
    return L"(no accessible object)";
  }
  // CHILDID_SELF in a VT_I4 variant asks for the value of the object itself and not of one of its
  // children.
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR value = nullptr;
  const HRESULT read = accessible->get_accValue(self, &value);
  // A null BSTR counts as the empty string, so a successful read without a string is an empty
  // field. Any result but S_OK, S_FALSE included, counts as no value.
  std::wstring text = read != S_OK ? L"(no value)" : value != nullptr ? value : L"";
  // The text has been copied into `text` by now. SysFreeString accepts null, so the failed read
  // needs no branch of its own.
  SysFreeString(value);
  accessible->Release();
  return text;
}

// An edit through the field's accessible object, as a screen reader makes it.
HRESULT SetAccessibleValue(HWND field, const wchar_t* text) {
  IAccessible* accessible = nullptr;
  HRESULT result =
      AccessibleObjectFromWindow(field, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&accessible));
  // Returned before anything is allocated, so there is nothing to release on this path. The caller
  // tells by the code whether the system offers such edits.
  if (result != S_OK) return result;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR value = SysAllocString(text);
  // The string is an input only: it stays owned here and is freed after the call, whether or not
  // the call succeeded.
  result = accessible->put_accValue(self, value);
  SysFreeString(value);
  accessible->Release();
  return result;
}

// The changes of a field's value that an accessibility client's WinEvent hook sees, counted
// until taken.
class ValueChanges {
 public:
  explicit ValueChanges(HWND field) : field_(field) {
    // A WinEvent callback is given no pointer of its caller's, so Seen finds its object through
    // this static. It is set before the hook exists, so that no event can arrive without a
    // receiver.
    current_ = this;
    // Limited to this process, on any of its threads. Out of context means that the events are
    // queued and reach Seen only while this thread handles messages, which is why Take pumps
    // before it reads the count.
    hook_ = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                            &ValueChanges::Seen, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  }
  ValueChanges(const ValueChanges&) = delete;
  ValueChanges& operator=(const ValueChanges&) = delete;
  ~ValueChanges() {
    // Unhooked first, then the pointer cleared, the reverse of the constructor.
    UnhookWinEvent(hook_);
    current_ = nullptr;
  }
  bool Hooked() const { return hook_ != nullptr; }
  // The changes seen since the last call, once the events waiting have been delivered.
  int Take() {
    Pump();
    return std::exchange(count_, 0);
  }

 private:
  static void CALLBACK Seen(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                            DWORD) {
    // The five fields that the program rewrites change their values too, so the window must match;
    // object and child leave out events of parts of the control.
    if (current_ != nullptr && hwnd == current_->field_ && object == OBJID_CLIENT &&
        child == CHILDID_SELF) {
      ++current_->count_;
    }
  }
  // At most one ValueChanges may live at a time: a second would take this pointer over, and the
  // first to go would clear it for both.
  static ValueChanges* current_;
  HWND field_;
  HWINEVENTHOOK hook_ = nullptr;
  int count_ = 0;
};
ValueChanges* ValueChanges::current_ = nullptr;

// The changes of a field's text that the field itself reports to its parent (EN_CHANGE), which
// it does whenever its text changes, however briefly.
class TextChanges {
 public:
  explicit TextChanges(HWND field) : field_(field), parent_(GetParent(field)) {
    // EN_CHANGE goes to the parent, so it is the parent that is subclassed, not the field. The
    // subclass keeps a bare pointer to this object, hence no copies, and a destructor that removes
    // it by the same procedure and id.
    SetWindowSubclass(parent_, &TextChanges::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  TextChanges(const TextChanges&) = delete;
  TextChanges& operator=(const TextChanges&) = delete;
  ~TextChanges() { RemoveWindowSubclass(parent_, &TextChanges::Proc, 1); }
  // No pumping here: the control sends EN_CHANGE rather than posting it, so the count is complete
  // when the edit's own message returns.
  int Take() { return std::exchange(count_, 0); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR self) {
    auto* changes = reinterpret_cast<TextChanges*>(self);
    // For WM_COMMAND from a control, the high word of wparam is the notification and lparam the
    // control's window. The message is passed on in every case, so the main window still reacts to
    // the change as it does without the observer.
    if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE &&
        reinterpret_cast<HWND>(lparam) == changes->field_) {
      ++changes->count_;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
  HWND field_;
  HWND parent_;
  int count_ = 0;
};

// Edit1 to Edit6 are the dBuV, dBmV, dBm, dBW, uV and mW fields, and index 0 of Texts is Edit1. In
// CoreTexts(unit, level, text) the last argument is what the edited field itself should show; the
// other five follow from the level.
class FieldsTest : public MainWindowTest {
 protected:
  AdmittingEdit& field(Unit u) { return form_->Field(u); }
  // Puts a text into a field that no level would give, so that any write shows.
  void MarkStale(Unit u) { field(u).SetFieldBytes("stale"); }
  void Select(AdmittingEdit& f, DWORD anchor, DWORD caret) {
    SetFocus(f.Handle());
    // The first position is the fixed end and the second the caret, so an anchor greater than the
    // caret makes a selection that runs leftwards.
    SendMessageW(f.Handle(), EM_SETSEL, anchor, caret);
  }
};

// --- typed keys ---

TEST_F(FieldsTest, TypingIntoEachFieldRewritesTheOtherFiveWithTheCoreTexts) {
  struct Case {
    Unit unit;
    const wchar_t* typed;
    double level;
  };
  // "-3.5" passes through "-", which hands on no level, before its digits arrive; what counts is
  // the state after the last key. The 0 is typed into the dBm field, where it is a level like any
  // other, unlike a 0 in the uV or mW field.
  const Case cases[] = {{Unit::kDbMicrovolt, L"25", 25.0}, {Unit::kDbMillivolt, L"-3.5", -3.5},
                        {Unit::kDbm, L"0", 0.0},           {Unit::kDbw, L"-30", -30.0},
                        {Unit::kMicrovolt, L"1", 1.0},     {Unit::kMilliwatt, L"2.5", 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(rflevel::UnitName(c.unit));
    // A fresh window for each case: the typed text stands alone in its field, and no text left by
    // the case before can satisfy the comparison.
    form_ = ShowMainWindow();

    Type(field(c.unit), c.typed);

    EXPECT_EQ(FieldTexts(*form_), CoreTexts(c.unit, c.level, c.typed));
  }
}

TEST_F(FieldsTest, TypingFourIntoTheEmptyDbMicrovoltFieldGivesTheKnownTexts) {
  Type(form_->Edit1, L"4");

  // Written out instead of asked of the core, so a changed conversion shows here. With 4 dBuV: 4 -
  // 60 = -56 dBmV, 4 - 107 = -103 dBm, -103 - 30 = -133 dBW, 10^(4/20) = 1.584... uV and
  // 10^(-103/10) = 5.01...E-11 mW.
  const Texts expected = {
      L"4", L"-56", L"-103", L"-133", L"1.58489319246111", L"5.01187233627272E-11"};
  EXPECT_EQ(FieldTexts(*form_), expected);
}

TEST_F(FieldsTest, KeysOutsideTheNumberAlphabetAreRefusedAndWriteNothing) {
  const struct {
    const char* name;
    // One UTF-16 unit each. The exponent mark is refused as a key although a text such as "1e-5"
    // may be pasted, and the surrogate is half a character, as a keystroke outside the basic plane
    // would deliver it.
    wchar_t code;
  } keys[] = {{"letter", L'a'},         {"exponent mark", L'e'}, {"blank", L' '},
              {"plus", L'+'},           {"comma", L','},         {"Enter", L'\r'},
              {"Escape", L'\x1b'},      {"Ctrl+Q", L'\x11'},     {"euro sign", L'\x20ac'},
              {"surrogate", L'\xd835'}, {"micro sign", L'\xb5'}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key.name);
    form_ = ShowMainWindow();
    Type(form_->Edit1, L"5");
    // Marked after the typing, which would otherwise overwrite it. Edit1 holds a readable 5, so a
    // refused key that handed on the present level would replace "stale".
    MarkStale(Unit::kDbMillivolt);

    SendMessageW(form_->Edit1.Handle(), WM_CHAR, key.code, 1);

    EXPECT_EQ(form_->Edit1.Text(), L"5");
    EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{1, 1}));
    EXPECT_EQ(form_->Edit2.Text(), L"stale");
  }
}

TEST_F(FieldsTest, AnAdmittedKeyThatLeavesAnUnreadableTextHandsOnThePresentLevel) {
  Type(form_->Edit1, L"5");
  MarkStale(Unit::kDbMillivolt);

  // The key is in the alphabet, but "5-" does not read as a number. So the text stays "5" and its
  // level is handed on again, which replaces the stale text; a key outside the alphabet hands on
  // nothing.
  Type(form_->Edit1, L"-");

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 5, L"5"));
}

TEST_F(FieldsTest, TypingWithTheCaretInTheMiddleAppliesTheKeyAtTheCaret) {
  Type(form_->Edit1, L"5");
  Select(form_->Edit1, 0, 0);

  Type(form_->Edit1, L"1");

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 15, L"15"));
  // The caret stands behind the typed 1 and not at the end of "15", where the next key would land
  // in the wrong place.
  EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{1, 1}));
}

TEST_F(FieldsTest, TypingOverASelectionReplacesIt) {
  Type(form_->Edit1, L"123");
  Select(form_->Edit1, 0, 3);

  Type(form_->Edit1, L"4");

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 4, L"4"));
}

TEST_F(FieldsTest, ARefusedKeyKeepsTheCaretAndTheSelectionWhicheverWayItRuns) {
  const struct {
    const char* name;
    DWORD anchor;
    DWORD caret;
  } selections[] = {{"caret only", 1, 1}, {"rightwards", 1, 2}, {"leftwards", 3, 1}};
  for (const auto& s : selections) {
    SCOPED_TRACE(s.name);
    form_ = ShowMainWindow();
    Type(form_->Edit1, L"123");
    Select(form_->Edit1, s.anchor, s.caret);

    Type(form_->Edit1, L"x");

    EXPECT_EQ(form_->Edit1.Text(), L"123");
    EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{s.anchor, s.caret}));
  }
}

TEST_F(FieldsTest, BackspaceDeletesTheCharacterBeforeTheCaret) {
  Type(form_->Edit1, L"123");
  // The caret stands between 2 and 3, so the 2 goes: "13" is left, with the caret at 1.
  Select(form_->Edit1, 2, 2);

  Type(form_->Edit1, L"\b");

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 13, L"13"));
  EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{1, 1}));
}

TEST_F(FieldsTest, BackspaceToALoneMinusIsAppliedAndWritesNothing) {
  Type(form_->Edit1, L"-5");
  const Texts before = FieldTexts(*form_);

  Type(form_->Edit1, L"\b");

  // A lone "-" stands as a text but has no level, so the other five keep showing the texts of -5.
  Texts expected = before;
  expected[0] = L"-";
  EXPECT_EQ(FieldTexts(*form_), expected);
}

TEST_F(FieldsTest, ZeroThenPointThenDigitsInTheMilliwattFieldReachMinusThirtyDbm) {
  // "0" and "0." both read as zero, which has no logarithm, so a zero in this field hands on no
  // level and the others stay empty. "0.0" and "0.00" on the way to the end are zeros as well;
  // only the final 1 gives a level, 10 * log10(0.001) = -30 dBm.
  Type(form_->Edit6, L"0.");
  EXPECT_EQ(FieldTexts(*form_), (Texts{L"", L"", L"", L"", L"", L"0."}));

  Type(form_->Edit6, L"001");

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kMilliwatt, 0.001, L"0.001"));
  EXPECT_EQ(form_->Edit3.Text(), L"-30");
}

TEST_F(FieldsTest, CtrlBackspaceNeverLeavesAnUnreadableText) {
  Type(form_->Edit1, L"12");

  // 0x7f is the character that Ctrl+Backspace produces.
  SendMessageW(form_->Edit1.Handle(), WM_CHAR, 0x7f, 1);

  // The control deletes the word before the caret, or types DEL, or ignores it: whichever, the
  // result is judged, and a DEL would make the text unreadable and be taken back.
  const std::wstring text = form_->Edit1.Text();
  EXPECT_TRUE(text == L"" || text == L"12") << rflevel_win32::Utf8FromWide(text);
}

// --- edits that are not typed keys ---

TEST_F(FieldsTest, PastingAReadableTextAppliesItAndRewritesTheOthers) {
  Type(form_->Edit1, L"7");
  // With the 7 selected the paste replaces it, giving "20" and not "720".
  Select(form_->Edit1, 0, 1);
  SetClipboardText(L"20");

  SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 20, L"20"));
}

TEST_F(FieldsTest, CtrlVPastesThroughTheSameJudgement) {
  SetClipboardText(L"abc");
  // Ctrl+V arrives as the character 0x16. It is outside the number alphabet, yet it must count as
  // a paste and not as a refused key, which the second half shows.
  SendMessageW(form_->Edit1.Handle(), WM_CHAR, 0x16, 1);
  EXPECT_EQ(form_->Edit1.Text(), L"");

  SetClipboardText(L"30");
  SendMessageW(form_->Edit1.Handle(), WM_CHAR, 0x16, 1);
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 30, L"30"));
}

TEST_F(FieldsTest, PastingAnUnreadableTextKeepsTextCaretAndSelection) {
  const struct {
    const char* name;
    DWORD anchor;
    DWORD caret;
  } selections[] = {{"caret only", 1, 1}, {"rightwards", 1, 2}, {"leftwards", 2, 1}};
  for (const auto& s : selections) {
    SCOPED_TRACE(s.name);
    form_ = ShowMainWindow();
    Type(form_->Edit1, L"123");
    Select(form_->Edit1, s.anchor, s.caret);
    MarkStale(Unit::kDbMillivolt);
    SetClipboardText(L"abc");

    SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);

    EXPECT_EQ(form_->Edit1.Text(), L"123");
    EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{s.anchor, s.caret}));
    // As for a refused key, the level of the present text is handed on.
    EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 123, L"123"));
  }
}

TEST_F(FieldsTest, PastingTextOutsideLatin1IsUnreadable) {
  for (const wchar_t* pasted : {L"5\x20ac", L"5\xd835\xdfd3", L"5\xb5"}) {
    SCOPED_TRACE(rflevel_win32::Utf8FromWide(pasted));
    form_ = ShowMainWindow();
    // The field is empty, so a refused paste has no present level to hand on and the mark must
    // survive, unlike in the test above, where 123 is handed on.
    MarkStale(Unit::kDbMillivolt);
    SetClipboardText(pasted);

    SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);

    EXPECT_EQ(form_->Edit1.Text(), L"");
    EXPECT_EQ(form_->Edit2.Text(), L"stale");
  }
}

TEST_F(FieldsTest, CuttingTheSelectionRewritesTheOthersFromTheRest) {
  Type(form_->Edit1, L"123");
  Select(form_->Edit1, 1, 3);

  SendMessageW(form_->Edit1.Handle(), WM_CUT, 0, 0);

  // Both halves of a cut are checked: the rest, "1", is applied as an edit, and the removed "23"
  // is on the clipboard.
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 1, L"1"));
  EXPECT_EQ(ClipboardText(), L"23");
}

TEST_F(FieldsTest, ClearingTheSelectionRewritesTheOthersFromTheRest) {
  Type(form_->Edit1, L"123");
  Select(form_->Edit1, 0, 1);

  SendMessageW(form_->Edit1.Handle(), WM_CLEAR, 0, 0);

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 23, L"23"));
}

TEST_F(FieldsTest, TheDeleteKeyRewritesTheOthersAndIsRefusedWhereItLeavesAnUnreadableText) {
  Type(form_->Edit1, L"123");
  Select(form_->Edit1, 0, 0);

  // Delete produces no WM_CHAR, so this edit comes to the field by the key message alone.
  PressKey(form_->Edit1.Handle(), VK_DELETE);
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 23, L"23"));

  // Pasted over the "23", since an "e" cannot be typed. Deleting that "e" at position 1 would
  // leave "1-5", which does not read.
  SetClipboardText(L"1e-5");
  Select(form_->Edit1, 0, 2);
  SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(form_->Edit1.Text(), L"1e-5");
  Select(form_->Edit1, 1, 1);

  PressKey(form_->Edit1.Handle(), VK_DELETE);
  EXPECT_EQ(form_->Edit1.Text(), L"1e-5");
  EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{1, 1}));
}

TEST_F(FieldsTest, CopyingOnlyCopies) {
  Type(form_->Edit1, L"123");
  Select(form_->Edit1, 0, 3);
  MarkStale(Unit::kDbMillivolt);
  Select(form_->Edit1, 0, 3);

  SendMessageW(form_->Edit1.Handle(), WM_COPY, 0, 0);

  EXPECT_EQ(ClipboardText(), L"123");
  EXPECT_EQ(form_->Edit1.Text(), L"123");
  // A copy is no edit, so not even the present level is handed on; a refused paste would have
  // replaced the mark.
  EXPECT_EQ(form_->Edit2.Text(), L"stale");
}

TEST_F(FieldsTest, UndoBringsBackTheTextBeforeAndRewritesTheOthers) {
  // Two pastes make two steps, "12" and then "7" over it, so the undo has a readable text to go
  // back to.
  SetClipboardText(L"12");
  SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);
  Select(form_->Edit1, 0, 2);
  SetClipboardText(L"7");
  SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 7, L"7"));

  SendMessageW(form_->Edit1.Handle(), EM_UNDO, 0, 0);
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 12, L"12"));

  // The control's undo is one step that undoes itself.
  SendMessageW(form_->Edit1.Handle(), WM_UNDO, 0, 0);
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 7, L"7"));
}

TEST_F(FieldsTest, AnUndoThatWouldLeaveAnUnreadableTextIsRefused) {
  // Written by the program, which is no edit of the user's; the undo would bring it back.
  form_->Edit1.SetFieldBytes("abc");
  Select(form_->Edit1, 0, 3);
  // TRUE makes the replacement one that can be undone, so the control now holds "abc" as the text
  // to bring back.
  SendMessageW(form_->Edit1.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"5"));
  EXPECT_EQ(form_->Edit1.Text(), L"5");

  SendMessageW(form_->Edit1.Handle(), EM_UNDO, 0, 0);

  EXPECT_EQ(form_->Edit1.Text(), L"5");
}

TEST_F(FieldsTest, TextSetFromOutsideTheProgramIsJudgedLikeAnyEdit) {
  Type(form_->Edit1, L"5");
  MarkStale(Unit::kDbMillivolt);

  SetWindowTextW(form_->Edit1.Handle(), L"x");
  EXPECT_EQ(form_->Edit1.Text(), L"5");
  // The refused "x" hands on the level of the present 5. CoreText names the field read first, then
  // the field edited and its level.
  EXPECT_EQ(form_->Edit2.Text(), CoreText(Unit::kDbMillivolt, Unit::kDbMicrovolt, 5));

  SendMessageW(form_->Edit1.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"40"));
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 40, L"40"));

  Select(form_->Edit1, 2, 2);
  SendMessageW(form_->Edit1.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L".5"));
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 40.5, L"40.5"));

  // The caret is at the end after the ".5", so this would give "40.5+".
  SendMessageW(form_->Edit1.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"+"));
  EXPECT_EQ(form_->Edit1.Text(), L"40.5");
}

TEST_F(FieldsTest, WhatAnInputMethodCommitsIsJudgedLikeAnyEdit) {
  // The control types what the input method sends as characters of its own.
  SendMessageW(form_->Edit1.Handle(), WM_IME_CHAR, L'5', 1);
  // The characters may still be waiting in the queue when the send returns; pumping delivers them
  // before the texts are compared.
  Pump();
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 5, L"5"));

  // A digit to the reader, but not one of 0 to 9, so it is refused and the "5" stays.
  SendMessageW(form_->Edit1.Handle(), WM_IME_CHAR, L'\x4e94', 1);  // 五
  Pump();
  EXPECT_EQ(form_->Edit1.Text(), L"5");
}

TEST_F(FieldsTest, TheProgramsOwnWritesAreNoEdits) {
  MarkStale(Unit::kDbMillivolt);

  // SetFieldBytes goes past the judgement: the unreadable text stays and nothing is handed on.
  // MarkStale and the undo tests rest on this.
  form_->Edit1.SetFieldBytes("abc");

  EXPECT_EQ(form_->Edit1.Text(), L"abc");
  EXPECT_EQ(form_->Edit2.Text(), L"stale");
}

// --- what an accessibility client reads ---

TEST_F(FieldsTest, EachFieldsAccessibleValueIsItsTextAfterEveryAdmittedAndRefusedEdit) {
  CoInitialize(nullptr);
  // The edits run in this order on one field, each from the text the one before left: "5", "5",
  // "20", "20", "40", "40", "4", "40". A step put in between changes what the later ones start
  // from. The levels are positive because the uV and mW fields go through the same table, and a
  // negative level there is a fault.
  const struct {
    const char* name;
    void (*edit)(HWND field);
    const wchar_t* left;  // the edited field's text afterwards
  } edits[] = {
      {"typed, admitted", [](HWND f) { SendMessageW(f, WM_CHAR, L'5', 1); }, L"5"},
      {"typed, refused", [](HWND f) { SendMessageW(f, WM_CHAR, L'x', 1); }, L"5"},
      {"pasted, admitted",
       [](HWND f) {
         // Selects the whole text, so that the paste replaces the 5 instead of extending it.
         SendMessageW(f, EM_SETSEL, 0, -1);
         SetClipboardText(L"20");
         SendMessageW(f, WM_PASTE, 0, 0);
       },
       L"20"},
      {"pasted, refused",
       [](HWND f) {
         SetClipboardText(L"abc");
         SendMessageW(f, WM_PASTE, 0, 0);
       },
       L"20"},
      {"set, admitted",
       [](HWND f) { SendMessageW(f, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"40")); }, L"40"},
      {"set, refused",
       [](HWND f) { SendMessageW(f, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4x")); }, L"40"},
      {"backspace, admitted",
       [](HWND f) {
         SendMessageW(f, EM_SETSEL, 2, 2);
         SendMessageW(f, WM_CHAR, L'\b', 1);
       },
       L"4"},
      {"undone, admitted", [](HWND f) { SendMessageW(f, EM_UNDO, 0, 0); }, L"40"},
  };
  for (const Unit u : rflevel::kUnits) {
    SCOPED_TRACE(rflevel::UnitName(u));
    form_ = ShowMainWindow();
    for (const auto& e : edits) {
      SCOPED_TRACE(e.name);

      e.edit(field(u).Handle());

      EXPECT_EQ(field(u).Text(), e.left);
      // The edited field and the five the program rewrote.
      for (const Unit other : rflevel::kUnits) {
        // All six are read, since a text written by the program must reach an accessibility client
        // just as a typed one does.
        EXPECT_EQ(AccessibleValue(field(other).Handle()), field(other).Text())
            << rflevel::UnitName(other);
      }
    }
  }
  CoUninitialize();
}

TEST_F(FieldsTest, AnEditThroughTheAccessibleValueIsJudgedLikeAnyEdit) {
  CoInitialize(nullptr);
  const HWND edit = form_->Edit1.Handle();
  const HRESULT put = SetAccessibleValue(edit, L"25");
  // Whether a value can be set this way depends on the system's accessible object for edit fields.
  // These two results mean that it cannot, which says nothing about the field, so the test is
  // skipped. GTEST_SKIP returns at once, hence the CoUninitialize before it.
  if (put == E_NOTIMPL || put == DISP_E_MEMBERNOTFOUND) {
    CoUninitialize();
    GTEST_SKIP() << "the system's accessible objects of edit fields take no value";
  }
  EXPECT_EQ(put, S_OK);
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 25, L"25"));
  EXPECT_EQ(AccessibleValue(edit), L"25");

  // The result is not checked: what matters is that "2x" leaves both the text and the accessible
  // value at "25".
  SetAccessibleValue(edit, L"2x");

  EXPECT_EQ(form_->Edit1.Text(), L"25");
  EXPECT_EQ(AccessibleValue(edit), L"25");
  CoUninitialize();
}

// --- what an accessibility client hears ---

TEST_F(FieldsTest, AnEditThatStandsIsAnnouncedOnceAndARefusedOneNever) {
  // Unlike the table above, each row starts on a window of its own with "12" typed and the caret
  // behind it: the key 3 gives "123", the pasted 0 gives "120". `prepare` may be null and runs
  // before anything is counted.
  const struct {
    const char* name;
    void (*prepare)(AdmittingEdit& f);
    void (*edit)(HWND f);
    const wchar_t* left;  // the field's text afterwards
  } edits[] = {
      {"typed, admitted", nullptr, [](HWND f) { SendMessageW(f, WM_CHAR, L'3', 1); }, L"123"},
      {"typed, refused", nullptr, [](HWND f) { SendMessageW(f, WM_CHAR, L'x', 1); }, L"12"},
      {"pasted, admitted", [](AdmittingEdit&) { SetClipboardText(L"0"); },
       [](HWND f) { SendMessageW(f, WM_PASTE, 0, 0); }, L"120"},
      {"pasted, refused", [](AdmittingEdit&) { SetClipboardText(L"abc"); },
       [](HWND f) { SendMessageW(f, WM_PASTE, 0, 0); }, L"12"},
      {"Ctrl+V, refused", [](AdmittingEdit&) { SetClipboardText(L"abc"); },
       [](HWND f) { SendMessageW(f, WM_CHAR, 0x16, 1); }, L"12"},
      {"Shift+Insert, refused", [](AdmittingEdit&) { SetClipboardText(L"abc"); },
       [](HWND f) {
         HoldShift(true);
         PressKey(f, VK_INSERT);
         // Released again at once, or the keys of the rows below would arrive with Shift held.
         HoldShift(false);
       },
       L"12"},
      {"set from outside, refused", nullptr,
       [](HWND f) { SendMessageW(f, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4x")); }, L"12"},
      {"replaced from outside, refused", nullptr,
       [](HWND f) { SendMessageW(f, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"+")); }, L"12"},
      {"Delete, refused",
       [](AdmittingEdit& f) {
         f.SetFieldBytes("1e-5");
         SendMessageW(f.Handle(), EM_SETSEL, 1, 1);
       },
       [](HWND f) { PressKey(f, VK_DELETE); }, L"1e-5"},
      {"undone, admitted",
       [](AdmittingEdit& f) {
         // Makes the text "125", so that the undo has a change to take back to "12".
         SetClipboardText(L"5");
         SendMessageW(f.Handle(), WM_PASTE, 0, 0);
       },
       [](HWND f) { SendMessageW(f, EM_UNDO, 0, 0); }, L"12"},
      {"undone, refused",
       [](AdmittingEdit& f) {
         f.SetFieldBytes("abc");
         SendMessageW(f.Handle(), EM_SETSEL, 0, -1);
         SendMessageW(f.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"5"));
       },
       [](HWND f) { SendMessageW(f, EM_UNDO, 0, 0); }, L"5"},
      {"Ctrl+Z, refused",
       [](AdmittingEdit& f) {
         // As in the row above, but the undo is asked for by Ctrl+Z, which arrives as the
         // character 0x1a.
         f.SetFieldBytes("abc");
         SendMessageW(f.Handle(), EM_SETSEL, 0, -1);
         SendMessageW(f.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"5"));
       },
       [](HWND f) { SendMessageW(f, WM_CHAR, 0x1a, 1); }, L"5"},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    form_ = ShowMainWindow();
    AdmittingEdit& f = form_->Edit1;
    Type(f, L"12");
    if (e.prepare != nullptr) e.prepare(f);
    // Read after `prepare`, since that may change the text: for the admitted undo it is "125" here
    // and "12" afterwards.
    const std::wstring before = f.Text();
    ValueChanges heard(f.Handle());
    ASSERT_TRUE(heard.Hooked());
    // Drops whatever the hook has seen so far, so the count below belongs to the edit alone.
    heard.Take();
    TextChanges shown(f.Handle());

    e.edit(f.Handle());

    EXPECT_EQ(f.Text(), e.left);
    // Admitted where the text changed, refused where it did not: a refused edit never reached
    // the field at all.
    const bool admitted = before != e.left;
    EXPECT_EQ(heard.Take(), admitted ? 1 : 0);
    // Only whether the control reported a change is compared, not how often. The announcement
    // above is held to exactly one, so an edit that was applied and then taken back would show in
    // both counts.
    EXPECT_EQ(shown.Take() != 0, admitted);
  }
}

TEST_F(FieldsTest, TheEditingMenuIsTheSystemsAndItsPasteIsJudgedBeforeItIsShown) {
  SetFocus(form_->Edit1.Handle());
  Type(form_->Edit1, L"12");
  SetClipboardText(L"abc");
  ValueChanges heard(form_->Edit1.Handle());
  heard.Take();
  TextChanges shown(form_->Edit1.Handle());
  const auto paste_from_menu = [this] {
    MenuCatcher menus(L'p');
    // A position of -1 is what the system sends when the menu is called up from the keyboard
    // instead of by a click.
    SendMessageW(form_->Edit1.Handle(), WM_CONTEXTMENU,
                 reinterpret_cast<WPARAM>(form_->Edit1.Handle()), -1);
    return menus.items;
  };

  const std::vector<std::vector<std::wstring>> items = paste_from_menu();

  ASSERT_EQ(items.size(), 1u);
  // The wording of the items is the system's own, so it is printed for the record and not
  // compared.
  for (const std::wstring& item : items.front()) std::printf("editing menu: '%ls'\n", item.c_str());
  EXPECT_EQ(form_->Edit1.Text(), L"12");
  EXPECT_EQ(heard.Take(), 0);
  EXPECT_EQ(shown.Take(), 0);

  SetClipboardText(L"5");
  paste_from_menu();

  // The paste lands at the caret behind "12", and now that it reads it is applied and announced
  // once.
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 125, L"125"));
  EXPECT_EQ(heard.Take(), 1);
}

// --- faults ---

TEST_F(FieldsTest, AnOverflowShowsOneErrorBoxAndKeepsTheFieldsWrittenBeforeIt) {
  Type(form_->Edit1, L"4942");
  // Read while the field holds 4942, the last level that reaches the mW field.
  const std::wstring mw_before = form_->Edit6.Text();

  // Makes 49428 dBuV, that is 49428 - 107 = 49321 dBm. The mW value would be 10^4932.1, about
  // 1.26E4932, above the largest extended number, about 1.19E4932. The uV value, 10^2471.4, still
  // fits. As mW is the last field written, the four before it already show the new level, while
  // Edit6 keeps its text and the key is taken back.
  Type(form_->Edit1, L"8");

  const SeenBox box = OnlyBox();
  EXPECT_EQ(box.text, L"Floating point overflow.");
  EXPECT_EQ(box.caption, rflevel_win32::Application->Title());
  EXPECT_EQ(box.caption, rflevel_win32::CreditText());
  EXPECT_TRUE(box.stop_icon);
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{L"OK"}));
  EXPECT_TRUE(box.closed);
  const Texts expected = {L"4942",
                          CoreText(Unit::kDbMillivolt, Unit::kDbMicrovolt, 49428),
                          CoreText(Unit::kDbm, Unit::kDbMicrovolt, 49428),
                          CoreText(Unit::kDbw, Unit::kDbMicrovolt, 49428),
                          CoreText(Unit::kMicrovolt, Unit::kDbMicrovolt, 49428),
                          mw_before};
  EXPECT_EQ(FieldTexts(*form_), expected);
  EXPECT_EQ(SelectionOf(form_->Edit1), (Selection{4, 4}));
}

TEST_F(FieldsTest, TheKeyAfterAFaultIsProcessedNormally) {
  Type(form_->Edit1, L"4942");
  Type(form_->Edit1, L"8");
  EXPECT_EQ(boxes_.Take().size(), 1u);

  Type(form_->Edit1, L"\b");

  // The refused 8 never became part of the text, so the backspace takes the 2 off "4942".
  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 494, L"494"));
}

TEST_F(FieldsTest, ANegativeLevelInALinearFieldShowsTheInvalidOperationBox) {
  Type(form_->Edit6, L"-");

  // "-5" reads as a number, but a negative uV or mW level has no logarithm. The fault comes before
  // any other field is written, so those stay empty, and the field keeps its "-".
  Type(form_->Edit6, L"5");

  EXPECT_EQ(OnlyBox().text, L"Invalid floating point operation.");
  EXPECT_EQ(FieldTexts(*form_), (Texts{L"", L"", L"", L"", L"", L"-"}));
}

TEST_F(FieldsTest, APasteThatFaultsIsRefusedAndShowsTheErrorBox) {
  SetClipboardText(L"49428");

  SendMessageW(form_->Edit1.Handle(), WM_PASTE, 0, 0);

  EXPECT_EQ(OnlyBox().text, L"Floating point overflow.");
  // The edited field is empty again while the fields before the fault show the level of the
  // refused text; a fault does not roll them back.
  EXPECT_EQ(form_->Edit1.Text(), L"");
  EXPECT_EQ(form_->Edit5.Text(), CoreText(Unit::kMicrovolt, Unit::kDbMicrovolt, 49428));
  EXPECT_EQ(form_->Edit6.Text(), L"");
}

// --- the decimal separator ---

TEST_F(FieldsTest, TheCurrentSeparatorIsTypedAsTheSeparator) {
  // The separator is kept outside the window and holds for reading and for display: 1.5 - 60 gives
  // "-58,5" in Edit2.
  rflevel::SetDecimalSeparator(',');

  Type(form_->Edit1, L"1,5");

  EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 1.5, L"1,5"));
  EXPECT_EQ(form_->Edit2.Text(), L"-58,5");
}

TEST_F(FieldsTest, TheKeypadsDecimalKeyTypesTheSeparatorInForceWhateverTheLayoutGivesIt) {
  // The test's keyboard layout is the US one, whose keypad types "."; a German one types ",".
  const struct {
    const char* name;
    char separator;
    wchar_t layout_gives;  // 0: the test's own layout, through the message loop
    const wchar_t* typed;
  } cases[] = {{"'.' locale, US keypad", '.', 0, L"1.5"},
               {"'.' locale, German keypad", '.', L',', L"1.5"},
               {"',' locale, US keypad", ',', 0, L"1,5"},
               {"',' locale, German keypad", ',', L',', L"1,5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rflevel::SetDecimalSeparator(c.separator);
    form_ = ShowMainWindow();
    const HWND edit = form_->Edit1.Handle();
    // Without Num Lock the keypad keys move the caret or delete instead of typing digits and the
    // decimal mark.
    SetNumLock(true);

    PressKey(edit, VK_NUMPAD1);
    if (c.layout_gives == 0) {
      PressKey(edit, VK_DECIMAL);
    } else {
      // Delivers the character a different layout would make, together with the key it came from,
      // since only the key tells the keypad's mark from the one on the main keyboard.
      TypeWithKey(edit, c.layout_gives, VK_DECIMAL);
    }
    PressKey(edit, VK_NUMPAD5);
    SetNumLock(false);

    EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 1.5, c.typed));
  }
}

TEST_F(FieldsTest, TheMainKeyboardsOtherSeparatorKeyStaysRefused) {
  // A "." in a "," locale may be meant as a thousands mark; "1", that key, "5" gives 15.
  const struct {
    const char* name;
    char separator;
    UINT key;
  } cases[] = {{"'.' locale, ','", '.', VK_OEM_COMMA}, {"',' locale, '.'", ',', VK_OEM_PERIOD}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rflevel::SetDecimalSeparator(c.separator);
    form_ = ShowMainWindow();
    const HWND edit = form_->Edit1.Handle();

    PressKey(edit, '1');
    PressKey(edit, c.key);
    PressKey(edit, '5');

    EXPECT_EQ(FieldTexts(*form_), CoreTexts(Unit::kDbMicrovolt, 15, L"15"));
  }
}

TEST_F(FieldsTest, AChangeOfTheRegionalSettingsReloadsTheSeparatorAndRewritesNoField) {
  rflevel::SetDecimalSeparator(',');
  Type(form_->Edit1, L"1,5");
  const Texts before = FieldTexts(*form_);

  // "intl" names the regional settings as the part that has changed.
  SendMessageW(form_->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));

  // The test prefix's user locale is English, whose separator is ".".
  EXPECT_EQ(rflevel::DecimalSeparator(), '.');
  // Edit1 still holds "1,5" although "." is now the separator; the texts stay as they were
  // written.
  EXPECT_EQ(FieldTexts(*form_), before);
}

// A program that replaces a field's window procedure after the program did (a screen reader's
// helper, a macro tool) keeps it when the field is given up: its procedure still sees every
// message, which reaches the control and nothing of the field that is gone.
TEST(AdmittingEditTest, AFieldGivenUpUnderAnotherProgramsProcedureLeavesThatProcedureInPlace) {
  const HWND edit =
      CreateWindowExW(0, L"Edit", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // Static because a lambda that is to serve as a window procedure can capture nothing. The count
  // is set back by hand, as a static keeps its value when the test is repeated in one run.
  static WNDPROC below = nullptr;
  static int seen = 0;
  seen = 0;
  {
    rflevel_win32::AdmittingEdit field;
    field.Attach(edit);
    field.SetKeyPressHandler([](HWND, char& key) { key = 0; });
    // Installed after Attach, so a message passes from this procedure to the field's and on to the
    // control. The field's procedure is then no longer the outermost when the field goes at the
    // end of this block.
    below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        edit, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
          if (message == WM_CHAR) ++seen;
          return CallWindowProcW(below, hwnd, message, wparam, lparam);
        })));
    SendMessageW(edit, WM_CHAR, '7', 1);
    ASSERT_EQ(seen, 1);
    ASSERT_EQ(TextOf(edit), L"") << "the field refuses every key while it is attached";
  }

  // The same key as before, now with the field gone. A count of 2 shows that the other program's
  // procedure is still in place, and the "7" that the message reaches the control without the
  // handler that refused it.
  SendMessageW(edit, WM_CHAR, '7', 1);

  EXPECT_EQ(seen, 2);
  EXPECT_EQ(TextOf(edit), L"7");
  DestroyWindow(edit);
}

}  // namespace
