// A monkey on the real window: a few thousand random keys, pastes, cuts, undos, clicks and menu
// choices, seeded and repeatable, each followed by a check of the six fields against the rules of
// the cross-update, recomputed here with the core's conversions, and a check that the window is
// still there, with no box or menu left open and its event loop turning.
//
// RFLEVEL_MONKEY_SEED and RFLEVEL_MONKEY_EVENTS override the seed and the number of events; a
// failure names both and the event, so that setting them repeats the run up to that event.
// RFLEVEL_MONKEY_VERBOSE=1 lists every event as it is sent.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "admission_model.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/number_display.h"
#include "rflevel/number_reading.h"
#include "rflevel/panel.h"
#include "window_test_support.h"

using rflevel::Fault;
using rflevel::TextSelection;
using rflevel::Unit;
using window_test::BoxCatcher;
using window_test::MenuCatcher;
using window_test::SeenBox;

namespace {

// The offscreen platform says so each time a box or menu asks it for what it lacks.
QtMessageHandler platform_messages_next = nullptr;
void DropPlatformLimits(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  if (platform_messages_next != nullptr) platform_messages_next(type, context, text);
}

constexpr std::uint64_t kDefaultSeed = 0x5eed2024f1e1d5ULL;
constexpr std::uint64_t kDefaultEvents = 3000;

using Texts = std::array<std::string, rflevel::kUnitCount>;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoull(value, nullptr, 0);
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
  if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string Quoted(const QString& text) { return Quoted(text.toUtf8().toStdString()); }

std::string Row(const Texts& texts) {
  std::string row;
  for (const std::string& t : texts) row += (row.empty() ? "" : " | ") + Quoted(t);
  return row;
}

std::string Name(Unit u) { return "Edit" + std::to_string(rflevel::FieldNumber(u)); }

// ---- The rules of the cross-update, from the model written apart from the core ----

using rflevel::model::Judge;
using rflevel::model::JudgeKey;
using rflevel::model::Verdict;

using Expected = rflevel::model::UpdatedFields;

// The six texts after `verdict` on field `u`: the five others rewritten in field order with the
// texts of the level in their units, up to the first fault, which also drops the edit.
Expected Outcome(const Texts& before, Unit u, const Verdict& verdict) {
  Expected expected = rflevel::model::UpdateFrom(before, u, verdict.level);
  if (verdict.apply && !expected.fault) expected.texts[rflevel::Index(u)] = verdict.candidate;
  return expected;
}

QString ErrorText(Fault f) {
  switch (f) {
    case Fault::kDivisionByZero:
      return QStringLiteral("Floating point division by zero.");
    case Fault::kInvalidOperation:
      return QStringLiteral("Invalid floating point operation.");
    case Fault::kOverflow:
      return QStringLiteral("Floating point overflow.");
  }
  return {};
}

// The core's own update, over six strings, for a second opinion on a failure.
class SixTexts final : public rflevel::FieldAccess {
 public:
  explicit SixTexts(const Texts& texts) : texts_(texts) {}
  std::string FieldText(Unit u) const override { return texts_[rflevel::Index(u)]; }
  void SetFieldText(Unit u, std::string_view text) override {
    texts_[rflevel::Index(u)] = std::string(text);
  }
  Texts& texts() { return texts_; }

 private:
  Texts texts_;
};

// ---- Events ----

enum class Kind {
  kTypedKey,   // a character or backspace typed into the field with the focus
  kFieldEdit,  // a command that may edit the field with the focus or under the pointer
  kNoEdit,     // a move of the caret, the selection or the focus; a click; the help menu
};

struct Event {
  std::string description;
  Kind kind = Kind::kNoEdit;
  std::optional<Unit> field;       // the field the event goes to, if any
  char code = 0;                   // the typed key's byte
  bool help = false;               // the event chooses the help item
  int menus = 0;                   // the menus the event opens
  bool caret_moves_first = false;  // a press moves the caret before any edit
  bool pastes = false;             // a paste from the clipboard, judged before it is applied
  std::function<void()> perform;
};

struct Caret {
  QString text;
  int cursor = 0;
  int selection_start = -1;
  int selection_length = 0;
  bool operator==(const Caret&) const = default;
};

Caret CaretOf(const QLineEdit& field) {
  return {field.text(), field.cursorPosition(), field.selectionStart(), field.selectionLength()};
}

std::string Describe(const Caret& c) {
  std::string s = Quoted(c.text) + " caret " + std::to_string(c.cursor);
  if (c.selection_length > 0) {
    s += " sel " + std::to_string(c.selection_start) + "+" + std::to_string(c.selection_length);
  }
  return s;
}

// Records the caret of a field as it stands when the first menu opens; a right click moves the
// caret before the field's editing menu opens.
class CaretAtMenu : public QObject {
 public:
  explicit CaretAtMenu(const QLineEdit& field) : field_(field) {
    QApplication::instance()->installEventFilter(this);
  }
  ~CaretAtMenu() override { QApplication::instance()->removeEventFilter(this); }
  const std::optional<Caret>& caret() const { return caret_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && qobject_cast<QMenu*>(watched) != nullptr && !caret_) {
      caret_ = CaretOf(field_);
    }
    return false;
  }

 private:
  const QLineEdit& field_;
  std::optional<Caret> caret_;
};

// The captions of the field's standard editing menu, untranslated.
constexpr std::array<const char*, 8> kEditingMenuItems = {"&Undo",  "&Redo",  "Cu&t",       "&Copy",
                                                          "&Paste", "Delete", "Select All", ""};

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private:
  BoxCatcher boxes_;
  std::unique_ptr<TForm1> form_;
  std::mt19937_64 random_;
  std::deque<std::function<Event()>> pending_;
  // The texts each field passed through during the event, in order.
  std::array<std::vector<QString>, rflevel::kUnitCount> passed_;
  std::size_t faults_ = 0;
  std::size_t helps_ = 0;
  int menus_opened_ = 0;
  std::optional<Caret> caret_at_menu_;

  // ---- random choices ----

  std::size_t Below(std::size_t n) {
    return static_cast<std::size_t>(
        std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random_));
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  template <class T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    return items[Below(N)];
  }
  Unit AnyUnit() { return rflevel::kUnits[Below(rflevel::kUnitCount)]; }
  std::string Digits(std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }

  // A readable number, mostly of moderate size, now and then one whose level faults.
  std::string ReadableNumber() {
    std::string s;
    if (Chance(0.3)) s += '-';
    if (Chance(0.05)) s = " " + s;
    s += Digits(Below(Chance(0.1) ? 8 : 4));
    if (Chance(0.4)) s += "." + Digits(Below(5));
    if (s.find_first_of("0123456789") == std::string::npos) s += Digits(1 + Below(3));
    if (Chance(0.15)) {
      s += Pick(std::array<const char*, 2>{"e", "E"});
      if (Chance(0.4)) s += Pick(std::array<const char*, 2>{"-", "+"});
      s += Digits(Below(4));
    }
    if (Chance(0.05)) s += "  ";
    return s;
  }

  std::string ClipboardText() {
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return ReadableNumber();
      case 4:  // levels near and beyond what the linear fields can show
        return Pick(std::array<const char*, 10>{"4942", "49428", "98640", "1e5", "-5", "-0.001",
                                                "1e300", "-1e300", "1e400", "0"});
      case 5:  // long digit strings, some beyond the extended range
        return (Chance(0.3) ? "0." : "") + Digits(20 + Below(Chance(0.2) ? 5000 : 300));
      case 6:
        return "";
      case 7: {  // printable garbage
        std::string s;
        for (std::size_t n = 1 + Below(8); n > 0; --n) s += static_cast<char>(0x20 + Below(95));
        return s;
      }
      case 8:
        return Pick(std::array<const char*, 10>{"1..5", "--1", "1-", "abc", "1 e5", "\t12", "1,5",
                                                "e5", "+", "1e05000"});
      default:  // beyond ASCII
        return Pick(
            std::array<const char*, 6>{"5€", "5µ", "μ", "12é", "5\xf0\x9d\x9f\x93", "4\xc2\xa0"});
    }
  }

  // A character to type, as the text of its key.
  QString TypedCharacter() {
    const std::size_t r = Below(100);
    if (r < 45) return QString(QChar('0' + static_cast<int>(Below(10))));
    if (r < 55) return QStringLiteral("-");
    if (r < 65) return QStringLiteral(".");
    if (r < 69) return QStringLiteral(",");
    if (r < 74) return Chance(0.5) ? QStringLiteral("e") : QStringLiteral("E");
    if (r < 81) return QString(QChar((Chance(0.5) ? 'a' : 'A') + static_cast<int>(Below(26))));
    if (r < 85) return QStringLiteral(" ");
    if (r < 96) return QString(QChar(0x20 + static_cast<int>(Below(95))));
    return Pick(std::array<QString, 5>{QString::fromUtf8("μ"), QString::fromUtf8("é"),
                                       QString::fromUtf8("µ"), QString::fromUtf8("€"),
                                       QString::fromUtf8("ß")});
  }

  // ---- where events go ----

  QWindow* Window() const { return form_->windowHandle(); }

  QWidget* KeyTarget() const {
    QWidget* focus = form_->focusWidget();
    return focus != nullptr ? focus : form_.get();
  }

  std::optional<Unit> UnitOf(const QWidget* widget) const {
    for (const Unit u : rflevel::kUnits) {
      if (form_->Field(u) == widget) return u;
    }
    return std::nullopt;
  }

  std::string AtKeyTarget() const {
    const std::optional<Unit> u = UnitOf(KeyTarget());
    if (!u) return "at " + KeyTarget()->objectName().toStdString();
    return "in " + Name(*u) + " " + Describe(CaretOf(*form_->Field(*u)));
  }

  // A point of field `u`, in the window's coordinates.
  QPoint InField(Unit u, int x) const {
    return form_->Field(u)->mapTo(form_.get(), QPoint(x, form_->Field(u)->height() / 2));
  }

  // ---- the events ----

  Event Key(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::string& name, Kind kind) {
    Event e;
    e.description = name + " " + AtKeyTarget();
    e.kind = kind;
    e.field = UnitOf(KeyTarget());
    e.perform = [this, key, modifiers] { QTest::keyClick(KeyTarget(), key, modifiers); };
    return e;
  }

  Event TypeCharacter(const QString& c) {
    Event e;
    e.description = "type " + Quoted(c) + " " + AtKeyTarget();
    e.kind = Kind::kTypedKey;
    e.field = UnitOf(KeyTarget());
    e.code = ToFieldBytes(c).front();
    const char ascii = c.front().unicode() < 0x7f ? static_cast<char>(c.front().unicode()) : 0;
    e.perform = [this, c, ascii] {
      if (ascii != 0) {
        QTest::keyClick(KeyTarget(), ascii);
      } else {
        QTest::sendKeyEvent(QTest::Click, KeyTarget(), Qt::Key_unknown, c, Qt::NoModifier);
      }
    };
    return e;
  }

  Event Backspace() {
    Event e = Key(Qt::Key_Backspace, Qt::NoModifier, "Backspace", Kind::kTypedKey);
    e.code = rflevel::kBackspace;
    return e;
  }

  Event Paste(const std::string& text) {
    Event e;
    const QString clip = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    e.description = "Ctrl+V with " + Quoted(text) + " " + AtKeyTarget();
    e.kind = Kind::kFieldEdit;
    e.field = UnitOf(KeyTarget());
    e.pastes = true;
    e.perform = [this, clip] {
      QGuiApplication::clipboard()->setText(clip);
      QTest::keyClick(KeyTarget(), Qt::Key_V, Qt::ControlModifier);
    };
    return e;
  }

  Event Mouse(Unit u, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice) {
    const int x =
        1 + static_cast<int>(Below(static_cast<std::size_t>(form_->Field(u)->width() - 2)));
    Event e;
    e.description = std::string(twice ? "double " : "") +
                    (button == Qt::LeftButton     ? "left"
                     : button == Qt::MiddleButton ? "middle"
                                                  : "right") +
                    " click" + (modifiers & Qt::ShiftModifier ? " with Shift" : "") + " at x " +
                    std::to_string(x) + " of " + Name(u) + " " +
                    Describe(CaretOf(*form_->Field(u)));
    e.kind = button == Qt::LeftButton ? Kind::kNoEdit : Kind::kFieldEdit;
    e.field = u;
    e.caret_moves_first = true;
    const QPoint at = InField(u, x);
    e.perform = [this, button, modifiers, twice, at] {
      if (twice) {
        QTest::mouseDClick(Window(), button, modifiers, at);
      } else {
        QTest::mouseClick(Window(), button, modifiers, at);
      }
    };
    return e;
  }

  Event DragSelect(Unit u) {
    const int w = form_->Field(u)->width() - 2;
    const int from = 1 + static_cast<int>(Below(static_cast<std::size_t>(w)));
    const int to = 1 + static_cast<int>(Below(static_cast<std::size_t>(w)));
    Event e;
    e.description = "drag from x " + std::to_string(from) + " to " + std::to_string(to) + " in " +
                    Name(u) + " " + Describe(CaretOf(*form_->Field(u)));
    e.kind = Kind::kNoEdit;
    e.field = u;
    const QPoint a = InField(u, from);
    const QPoint b = InField(u, to);
    e.perform = [this, a, b] {
      QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, a);
      QTest::mouseMove(Window(), b);
      QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, b);
    };
    return e;
  }

  // A right click on a field, answered in its editing menu.
  Event FieldMenu(Unit u) {
    const char* choice = Pick(kEditingMenuItems);
    Event e = Mouse(u, Qt::RightButton, Qt::NoModifier, false);
    const std::string clip = Chance(0.5) ? ClipboardText() : std::string();
    e.description += std::string(", choosing ") + (*choice ? choice : "nothing") +
                     (clip.empty() ? "" : ", clipboard " + Quoted(clip));
    const std::function<void()> click = e.perform;
    const QString item = QString::fromLatin1(choice);
    e.menus = 1;
    // The menu offers its paste only while the clipboard holds text.
    e.pastes = item == QLatin1String("&Paste") &&
               !(clip.empty() && QGuiApplication::clipboard()->text().isEmpty());
    e.perform = [this, click, item, clip, u] {
      if (!clip.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(clip));
      const MenuCatcher catcher(item);
      const CaretAtMenu caret(*form_->Field(u));
      click();
      menus_opened_ = static_cast<int>(catcher.menus().size());
      caret_at_menu_ = caret.caret();
    };
    return e;
  }

  // A right click on the panel or a label opens the help menu; then the help item, chosen by keys
  // or by the mouse, or Escape.
  Event HelpMenu() {
    QWidget* target = nullptr;
    QPoint at;
    const std::size_t where = Below(8);
    if (where < 6) {
      const std::array<QLabel*, 6> labels = {form_->Label1, form_->Label2, form_->Label3,
                                             form_->Label5, form_->Label6, form_->Label7};
      target = labels[where];
      at = QPoint(1 + static_cast<int>(Below(static_cast<std::size_t>(target->width() - 2))),
                  1 + static_cast<int>(Below(static_cast<std::size_t>(target->height() - 2))));
    } else {
      target = form_->Panel1;
      at = where == 6 ? QPoint(180, 140) : QPoint(10 + static_cast<int>(Below(100)), 24);
    }
    const std::size_t answer = Below(3);
    Event e;
    e.description = "right click at (" + std::to_string(at.x()) + "," + std::to_string(at.y()) +
                    ") of " + target->objectName().toStdString() +
                    (answer == 0   ? ", help item by keys"
                     : answer == 1 ? ", help item by the mouse"
                                   : ", Escape");
    e.kind = Kind::kNoEdit;
    e.help = answer != 2;
    e.menus = 1;
    const QPoint window_at = target->mapTo(form_.get(), at);
    e.perform = [this, window_at, answer] {
      QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, window_at);
      QMenu* menu = form_->PopupMenu1;
      if (!menu->isVisible()) return;
      menus_opened_ = 1;
      switch (answer) {
        case 0:
          menu->setActiveAction(form_->N1);
          QTest::keyClick(menu, Qt::Key_Return);
          break;
        case 1: {
          const QPoint item = menu->actionGeometry(form_->N1).center();
          QTest::mouseMove(menu, item);
          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, item);
          break;
        }
        default:
          QTest::keyClick(menu, Qt::Key_Escape);
          break;
      }
    };
    return e;
  }

  // Edits that end in a fault: a level that overflows the linear fields, a negative linear level.
  void QueueFault() {
    const Unit u = Chance(0.5) ? Unit::kDbMicrovolt : rflevel::kUnits[4 + Below(2)];
    pending_.push_back([this, u] { return Mouse(u, Qt::LeftButton, Qt::NoModifier, false); });
    pending_.push_back(
        [this] { return Key(Qt::Key_A, Qt::ControlModifier, "Ctrl+A", Kind::kFieldEdit); });
    if (u == Unit::kDbMicrovolt) {
      pending_.push_back([this] { return Paste("4942"); });
      pending_.push_back([this] { return TypeCharacter(QStringLiteral("8")); });
    } else {
      pending_.push_back([this] { return TypeCharacter(QStringLiteral("-")); });
      pending_.push_back(
          [this] { return TypeCharacter(QString(QChar('1' + static_cast<int>(Below(9))))); });
    }
  }

  Event NextEvent() {
    if (!pending_.empty()) {
      const std::function<Event()> next = pending_.front();
      pending_.pop_front();
      return next();
    }
    const std::size_t r = Below(1000);
    if (r < 360) return TypeCharacter(TypedCharacter());
    if (r < 430) return Backspace();
    if (r < 460) return Key(Qt::Key_Delete, Qt::NoModifier, "Delete", Kind::kFieldEdit);
    if (r < 470) {
      return Chance(0.5)
                 ? Key(Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace", Kind::kFieldEdit)
                 : Key(Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete", Kind::kFieldEdit);
    }
    if (r < 540) {
      const std::array<std::pair<Qt::Key, const char*>, 4> moves = {{{Qt::Key_Left, "Left"},
                                                                     {Qt::Key_Right, "Right"},
                                                                     {Qt::Key_Home, "Home"},
                                                                     {Qt::Key_End, "End"}}};
      const auto& [key, name] = Pick(moves);
      const bool shift = Chance(0.4);
      return Key(key, shift ? Qt::ShiftModifier : Qt::NoModifier,
                 std::string(shift ? "Shift+" : "") + name, Kind::kNoEdit);
    }
    if (r < 560) return Key(Qt::Key_A, Qt::ControlModifier, "Ctrl+A", Kind::kFieldEdit);
    if (r < 650) return Paste(ClipboardText());
    if (r < 670) return Key(Qt::Key_X, Qt::ControlModifier, "Ctrl+X", Kind::kFieldEdit);
    if (r < 680) return Key(Qt::Key_C, Qt::ControlModifier, "Ctrl+C", Kind::kFieldEdit);
    if (r < 710) return Key(Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", Kind::kFieldEdit);
    if (r < 730) {
      return Chance(0.5) ? Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z",
                               Kind::kFieldEdit)
                         : Key(Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", Kind::kFieldEdit);
    }
    if (r < 780) {
      return Chance(0.6) ? Key(Qt::Key_Tab, Qt::NoModifier, "Tab", Kind::kNoEdit)
                         : Key(Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", Kind::kNoEdit);
    }
    if (r < 790) {
      // Keys that type a control character or nothing.
      const std::array<std::pair<Qt::Key, const char*>, 4> others = {{{Qt::Key_Escape, "Escape"},
                                                                      {Qt::Key_Return, "Enter"},
                                                                      {Qt::Key_Insert, "Insert"},
                                                                      {Qt::Key_F1, "F1"}}};
      const auto& [key, name] = Pick(others);
      Event e = Key(key, Qt::NoModifier, name, Kind::kTypedKey);
      e.help = key == Qt::Key_F1;  // the help key opens the help box
      return e;
    }
    if (r < 840) {
      const Qt::KeyboardModifiers modifiers = Chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier;
      return Mouse(AnyUnit(), Qt::LeftButton, modifiers, false);
    }
    if (r < 860) return Mouse(AnyUnit(), Qt::LeftButton, Qt::NoModifier, true);
    if (r < 875) return DragSelect(AnyUnit());
    if (r < 880) return Mouse(AnyUnit(), Qt::MiddleButton, Qt::NoModifier, false);
    if (r < 910) return FieldMenu(AnyUnit());
    if (r < 960) return HelpMenu();
    if (r < 985) return Backspace();
    QueueFault();
    return NextEvent();
  }

  // ---- the checks ----

  Texts CurrentTexts() const {
    Texts texts;
    for (const Unit u : rflevel::kUnits) texts[rflevel::Index(u)] = form_->Field(u)->FieldBytes();
    return texts;
  }

  // Runs `e` and returns what is wrong afterwards, or nothing.
  std::optional<std::string> RunAndCheck(Event& e) {
    const Texts before = CurrentTexts();
    std::optional<Caret> caret_before;
    TextSelection selection;
    if (e.field) {
      const AdmittingEdit& field = *form_->Field(*e.field);
      caret_before = CaretOf(field);
      selection = field.Selection();
    }
    for (auto& passed : passed_) passed.clear();
    menus_opened_ = 0;
    caret_at_menu_.reset();
    e.perform();
    if (e.caret_moves_first) caret_before = caret_at_menu_;
    const Texts after = CurrentTexts();
    const QList<SeenBox> seen = boxes_.Take();

    // What the event did to the field it went to: a typed key judged by its byte, another edit
    // by the text the line edit made of it, or nothing.
    std::optional<Verdict> verdict;
    if (e.field) {
      const std::string& present = before[rflevel::Index(*e.field)];
      const std::vector<QString>& passed = passed_[rflevel::Index(*e.field)];
      if (e.kind == Kind::kTypedKey && e.code != 0) {
        verdict = JudgeKey(present, e.code, selection, *e.field, rflevel::DecimalSeparator());
      } else if (e.pastes && caret_before) {
        // A paste is judged by the text it would leave, whether or not it reaches the field: the
        // clipboard's text over the selection, or at the caret.
        const Caret& c = *caret_before;
        const int start = c.selection_length > 0 ? c.selection_start : c.cursor;
        const std::string candidate =
            ToFieldBytes(c.text.left(start) + QGuiApplication::clipboard()->text() +
                         c.text.mid(start + c.selection_length));
        if (candidate != present) verdict = Judge(present, candidate, *e.field);
      } else if (e.kind == Kind::kTypedKey || e.kind == Kind::kFieldEdit) {
        // An edit that leaves the text as it was (a paste of the selected text over itself) is
        // no edit: it is not judged and hands nothing on.
        if (!passed.empty() && ToFieldBytes(passed.front()) != present) {
          verdict = Judge(present, ToFieldBytes(passed.front()), *e.field);
        }
      }
      if (e.kind == Kind::kNoEdit && !passed.empty()) {
        return "\n  an event that edits nothing changed " + Name(*e.field) + " to " +
               Quoted(passed.front());
      }
    }
    Expected expected{before, std::nullopt};
    if (verdict) expected = Outcome(before, *e.field, *verdict);

    std::string problems;
    if (after != expected.texts) problems += "\n  the fields differ from the rules";

    QList<SeenBox> errors;
    int help = 0;
    for (const SeenBox& box : seen) {
      if (box.icon == QMessageBox::Critical) {
        errors.append(box);
      } else if (box.text == QString::fromUtf8(rflevel::form::kHelpText)) {
        ++help;
      } else {
        problems += "\n  an unknown box: " + Quoted(box.text);
      }
      if (!box.closed_by_answer) problems += "\n  a box did not close on its answer";
    }
    if (menus_opened_ != e.menus) {
      problems += "\n  " + std::to_string(menus_opened_) + " menus opened, " +
                  std::to_string(e.menus) + " expected";
    }
    if (help != (e.help ? 1 : 0)) {
      problems +=
          "\n  " + std::to_string(help) + " help boxes, " + (e.help ? "1" : "0") + " expected";
    }
    if (expected.fault) {
      if (errors.size() != 1 || errors.first().text != ErrorText(*expected.fault)) {
        problems += "\n  expected one error box " + Quoted(ErrorText(*expected.fault));
      }
    } else if (!errors.isEmpty()) {
      problems += "\n  an error box that no fault explains";
    }
    std::string shown;
    for (const SeenBox& box : seen) shown += "\n  box shown: " + Quoted(box.text);
    faults_ += static_cast<std::size_t>(errors.size());
    helps_ += static_cast<std::size_t>(help);

    // A refused edit is taken back with its caret and selection.
    if (verdict && caret_before && (!verdict->apply || expected.fault)) {
      const Caret now = CaretOf(*form_->Field(*e.field));
      if (now != *caret_before) {
        problems +=
            "\n  the refused edit left " + Describe(now) + ", not " + Describe(*caret_before);
      }
    }

    if (!problems.empty()) {
      std::string report = problems + shown + "\n  before:   " + Row(before) +
                           "\n  after:    " + Row(after) + "\n  expected: " + Row(expected.texts);
      if (verdict) {
        report += "\n  verdict:  " + std::string(verdict->apply ? "applied " : "refused ") +
                  Quoted(verdict->candidate) +
                  (verdict->level ? ", level " + std::to_string(*verdict->level) : ", no level");
        SixTexts core(before);
        const rflevel::UpdateOutcome outcome =
            e.kind == Kind::kTypedKey && e.code != 0
                ? rflevel::TypeKey(core, *e.field, e.code, selection)
                : rflevel::EditField(core, *e.field, verdict->candidate);
        if (outcome.apply) core.texts()[rflevel::Index(*e.field)] = verdict->candidate;
        report += "\n  the core: " + Row(core.texts()) +
                  (outcome.fault ? " with " + Quoted(ErrorText(*outcome.fault)) : "");
      }
      return report;
    }
    return Responsive(e);
  }

  // The window is still shown and active, no box or menu is left open, a queued call comes back
  // through the event loop, the focus is in a field and every caret lies within its text.
  std::optional<std::string> Responsive(const Event& e) {
    bool returned = false;
    QMetaObject::invokeMethod(
        form_.get(), [&returned] { returned = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    if (!returned) return "\n  a queued call did not come back";
    if (!form_->isVisible()) return "\n  the main window is no longer shown";
    if (QWidget* modal = QApplication::activeModalWidget()) {
      return "\n  a modal window is left open: " + Quoted(modal->objectName());
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
      return "\n  a menu is left open: " + Quoted(popup->objectName());
    }
    // The offscreen platform delivers the activation of a field's editing menu only after the
    // menu has closed, which leaves no window active; a desktop does not make a menu the active
    // window. The main window is made active again, as a desktop would have kept it.
    if (QApplication::activeWindow() != form_.get() && e.menus > 0) {
      form_->activateWindow();
      QCoreApplication::processEvents();
    }
    if (QApplication::activeWindow() != form_.get()) return "\n  the main window is not active";
    if (!UnitOf(QApplication::focusWidget())) return "\n  the focus is not in a field";
    for (const Unit u : rflevel::kUnits) {
      const AdmittingEdit& field = *form_->Field(u);
      if (field.cursorPosition() < 0 || field.cursorPosition() > field.text().size() ||
          (field.hasSelectedText() &&
           (field.selectionStart() < 0 || field.selectionEnd() > field.text().size()))) {
        return "\n  the caret of " + Name(u) +
               " does not fit its text: " + Describe(CaretOf(field));
      }
    }
    return std::nullopt;
  }

 private Q_SLOTS:
  void initTestCase() {
    platform_messages_next = qInstallMessageHandler(DropPlatformLimits);
    rflevel::SetDecimalSeparator('.');
    form_ = window_test::ShowMainWindow();
    QVERIFY(form_ != nullptr);
    for (const Unit u : rflevel::kUnits) {
      connect(form_->Field(u), &QLineEdit::textChanged, this,
              [this, u](const QString& text) { passed_[rflevel::Index(u)].push_back(text); });
    }
  }
  void cleanupTestCase() {
    qInstallMessageHandler(platform_messages_next);
    form_.reset();
    QGuiApplication::clipboard()->clear();
  }

  void randomEventsKeepTheSixFieldsConsistent() {
    const std::uint64_t seed = FromEnvironment("RFLEVEL_MONKEY_SEED", kDefaultSeed);
    const std::uint64_t count = FromEnvironment("RFLEVEL_MONKEY_EVENTS", kDefaultEvents);
    random_.seed(seed);
    const bool verbose = FromEnvironment("RFLEVEL_MONKEY_VERBOSE", 0) != 0;
    std::deque<std::string> recent;
    for (std::uint64_t i = 0; i < count; ++i) {
      Event e = NextEvent();
      if (verbose) {
        std::fprintf(stderr, "%llu: %s\n", static_cast<unsigned long long>(i),
                     e.description.c_str());
      }
      const std::optional<std::string> failure = RunAndCheck(e);
      if (failure) {
        std::string message = "seed " + std::to_string(seed) + ", event " + std::to_string(i) +
                              " of " + std::to_string(count) + ": " + e.description + *failure +
                              "\n  the events before it:";
        for (const std::string& r : recent) message += "\n    " + r;
        message += "\n  repeat with RFLEVEL_MONKEY_SEED=" + std::to_string(seed) +
                   " RFLEVEL_MONKEY_EVENTS=" + std::to_string(i + 1);
        QFAIL(message.c_str());
      }
      recent.push_back(e.description);
      if (recent.size() > 8) recent.pop_front();
    }
    qInfo("seed %llu: %llu events, %zu error boxes, %zu help boxes",
          static_cast<unsigned long long>(seed), static_cast<unsigned long long>(count), faults_,
          helps_);
  }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
