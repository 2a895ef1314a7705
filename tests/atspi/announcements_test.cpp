// What a field tells assistive technology of its edits, seen in process where the toolkit hands
// it on: an edit that stands is told, one that is refused is never told, nor is its taking back.
// The toolkit tells assistive technology anything only while a bridge to it is active, so this
// runs on a real X server with an accessibility bus (atspi_window_test.sh); the recorder below
// takes the bridge's place, installed before the first field so that the fields hand on to it.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QTest>
#include <functional>
#include <vector>

#include "rflevel/decimal_separator.h"
#include "window_test_support.h"

namespace {

using window_test::PressStandardKey;

// One event about a field's text, caret or selection, as told.
struct Told {
  QAccessible::Event type;
  const QObject* object;
  QString inserted;  // the text a TextInserted or TextUpdated event inserts
};

std::vector<Told> told;

void Record(QAccessibleEvent* e) {
  Told t{e->type(), e->object(), QString()};
  switch (e->type()) {
    case QAccessible::TextInserted:
      t.inserted = static_cast<QAccessibleTextInsertEvent*>(e)->textInserted();
      break;
    case QAccessible::TextUpdated:
      t.inserted = static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted();
      break;
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
      break;
    default:
      return;
  }
  told.push_back(t);
}

// What was told of `field` since the last call, one line an event.
QStringList TakeToldAbout(const QObject* field) {
  QStringList lines;
  for (const Told& t : told) {
    if (t.object != field) continue;
    switch (t.type) {
      case QAccessible::TextInserted:
        lines << QStringLiteral("inserted \"%1\"").arg(t.inserted);
        break;
      case QAccessible::TextUpdated:
        lines << QStringLiteral("replaced by \"%1\"").arg(t.inserted);
        break;
      case QAccessible::TextRemoved:
        lines << QStringLiteral("removed");
        break;
      default:
        lines << QStringLiteral("caret or selection");
        break;
    }
  }
  told.clear();
  return lines;
}

void PasteFromMenu(QWidget* field, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  const window_test::MenuCatcher catcher(QStringLiteral("&Paste"));
  QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                             field->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(field, &menu_key);
}

// One edit of the dBμV field: how it is prepared, the edit itself, and the field's text after it.
struct Case {
  const char* name;
  std::function<void(AdmittingEdit*)> prepare;
  std::function<void(AdmittingEdit*)> edit;
  const char* after;
  // The text that an insert must tell; none for a refused edit, which must tell nothing.
  const char* inserted;
  bool caret_moved_first = false;  // the edit is a drop, after a drag that moves the caret
};

const std::vector<Case>& Cases() {
  using window_test::Type;
  // Texts that read with the separator "," and no longer once it is ".".
  const auto typed_with_comma = [](AdmittingEdit* field, const char* text) {
    rflevel::SetDecimalSeparator(',');
    Type(field, QString::fromLatin1(text));
  };
  static const std::vector<Case> cases = {
      {"undo that stands",
       [](AdmittingEdit* f) {
         Type(f, "12");
         f->selectAll();
         Type(f, "8");
       },
       [](AdmittingEdit* f) { PressStandardKey(f, QKeySequence::Undo); }, "12", "12"},
      {"undo to a text that no longer reads",
       [=](AdmittingEdit* f) {
         typed_with_comma(f, "1,5");
         f->selectAll();
         Type(f, "7");
         rflevel::SetDecimalSeparator('.');
       },
       [](AdmittingEdit* f) { PressStandardKey(f, QKeySequence::Undo); }, "7", nullptr},
      {"redo that stands",
       [](AdmittingEdit* f) {
         Type(f, "12");
         PressStandardKey(f, QKeySequence::Undo);
       },
       [](AdmittingEdit* f) { PressStandardKey(f, QKeySequence::Redo); }, "12", "12"},
      {"redo to a text that no longer reads",
       [=](AdmittingEdit* f) {
         typed_with_comma(f, "1,5");
         PressStandardKey(f, QKeySequence::Undo);
         rflevel::SetDecimalSeparator('.');
       },
       [](AdmittingEdit* f) { PressStandardKey(f, QKeySequence::Redo); }, "", nullptr},
      {"drop that stands", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) { window_test::Drop(f, "25"); }, "2530", "25"},
      {"refused drop", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) { window_test::Drop(f, "abc"); }, "30", nullptr, true},
      {"paste by key that stands", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) {
         QGuiApplication::clipboard()->setText("5");
         PressStandardKey(f, QKeySequence::Paste);
       },
       "305", "5"},
      {"refused paste by key", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) {
         QGuiApplication::clipboard()->setText("abc");
         PressStandardKey(f, QKeySequence::Paste);
       },
       "30", nullptr},
      {"paste from the menu that stands",
       [](AdmittingEdit* f) {
         Type(f, "30");
         f->selectAll();
       },
       [](AdmittingEdit* f) { PasteFromMenu(f, "-5"); }, "-5", "-5"},
      {"refused paste from the menu", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) { PasteFromMenu(f, "abc"); }, "30", nullptr},
      {"edit through the interface that stands", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) {
         QAccessible::queryAccessibleInterface(f)->editableTextInterface()->insertText(1, "5");
       },
       "350", "5"},
      {"refused edit through the interface", [](AdmittingEdit* f) { Type(f, "30"); },
       [](AdmittingEdit* f) {
         QAccessible::queryAccessibleInterface(f)->editableTextInterface()->insertText(2, "77x");
       },
       "30", nullptr},
  };
  return cases;
}

}  // namespace

class AnnouncementsTest : public window_test::MainWindowTest {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QAccessible::installUpdateHandler(Record);
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "no accessibility bridge became active",
                              10000);
  }

  void anEditIsToldOnlyWhenItStands_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Cases().size(); ++i) {
      QTest::newRow(Cases()[i].name) << static_cast<int>(i);
    }
  }
  void anEditIsToldOnlyWhenItStands() {
    QFETCH(int, row);
    const Case& c = Cases()[static_cast<std::size_t>(row)];
    AdmittingEdit* field = form_->Edit1;
    field->setFocus(Qt::TabFocusReason);
    c.prepare(field);
    TakeToldAbout(field);

    c.edit(field);

    QCOMPARE(field->text(), QString::fromLatin1(c.after));
    const QStringList lines = TakeToldAbout(field);
    if (c.inserted == nullptr) {
      // Of a refused edit nothing is told; of a drag, only the caret that it moves over the
      // field before the drop, as the caret is then.
      QStringList text_changes = lines;
      if (c.caret_moved_first) text_changes.removeAll(QStringLiteral("caret or selection"));
      QVERIFY2(text_changes.isEmpty(), qPrintable(lines.join(QStringLiteral(", "))));
    } else {
      const QString inserted = QString::fromLatin1(c.inserted);
      QVERIFY2(lines.contains(QStringLiteral("inserted \"%1\"").arg(inserted)) ||
                   lines.contains(QStringLiteral("replaced by \"%1\"").arg(inserted)),
               qPrintable(lines.join(QStringLiteral(", "))));
    }
  }
};

QTEST_MAIN(AnnouncementsTest)
#include "announcements_test.moc"
