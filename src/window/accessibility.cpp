#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <algorithm>

#include "Unit1.h"
#include "admitting_edit.h"

namespace rflevel_window {

namespace {

// A field: its text, caret and selection as the line edit has them; every edit through
// AdmittingEdit::EditFromOutside.
class AccessibleField final : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleField(AdmittingEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Field()->isReadOnly();
    state.readOnly = Field()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Field()->text();
    return QAccessibleWidget::text(t);
  }

  // The value set as a whole is an edit of the whole text.
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    Field()->EditFromOutside(0, characterCount(), text);
  }

  // Text.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Field()->hasSelectedText()) return;
    *startOffset = Field()->selectionStart();
    *endOffset = *startOffset + Field()->selectionLength();
  }
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) Field()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, 0, length);
    Field()->setSelection(startOffset, endOffset - startOffset);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) return QString();
    return Field()->text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Field()->text().size()); }
  QRect characterRect(int offset) const override {
    const QRect rect = Field()->CharacterRect(offset);
    return rect.translated(Field()->mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Field()->mapFromGlobal(point);
    return Field()->rect().contains(local) ? Field()->cursorPositionAt(local) : -1;
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    Field()->setCursorPosition(endIndex);
    Field()->setCursorPosition(startIndex);
  }
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
  }

  // Editable text.
  void deleteText(int startOffset, int endOffset) override {
    Field()->EditFromOutside(startOffset, endOffset, QString());
  }
  void insertText(int offset, const QString& text) override {
    Field()->EditFromOutside(offset, offset, text);
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Field()->EditFromOutside(startOffset, endOffset, text);
  }

 private:
  AdmittingEdit* Field() const { return static_cast<AdmittingEdit*>(widget()); }
};

// The main window: a frame named by its caption, which offers the help item as an action.
class AccessibleMainWindow final : public QAccessibleWidget {
 public:
  explicit AccessibleMainWindow(TForm1* form) : QAccessibleWidget(form, QAccessible::Window) {}

  // Active while it holds the focus. The toolkit tells assistive technology that the window's
  // activation changed as soon as the focus leaves or enters its system window, before the
  // application has moved its activation: while the focus passes to a box or another program
  // the window would still read active, and be announced activated just as it loses the focus,
  // and on the way back from a box it would be announced deactivated just before it is
  // activated. A popup menu takes the focus without taking the activation.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr || focus->type() != Qt::Popup) {
      state.active = focus != nullptr && focus == widget()->windowHandle();
    }
    return state;
  }

  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << QString::fromLatin1(kHelpActionName);
  }
  QString localizedActionName(const QString& name) const override {
    if (name == QLatin1String(kHelpActionName)) return HelpCaption();
    return QAccessibleWidget::localizedActionName(name);
  }
  QString localizedActionDescription(const QString& name) const override {
    if (name == QLatin1String(kHelpActionName)) return HelpCaption();
    return QAccessibleWidget::localizedActionDescription(name);
  }
  void doAction(const QString& name) override {
    if (name != QLatin1String(kHelpActionName)) {
      QAccessibleWidget::doAction(name);
      return;
    }
    const QPointer<TForm1> form = static_cast<TForm1*>(widget());
    QMetaObject::invokeMethod(
        form, [form] { form->N1Click(form->N1); }, Qt::QueuedConnection);
  }

 private:
  QString HelpCaption() const { return static_cast<TForm1*>(widget())->N1->text(); }
};

// The panel: a plain pane whose one action opens its context menu, as a right click does.
class AccessiblePanel final : public QAccessibleWidget {
 public:
  AccessiblePanel(QFrame* panel, TForm1* form)
      : QAccessibleWidget(panel, QAccessible::Pane), form_(form) {}

  QStringList actionNames() const override {
    return QAccessibleWidget::actionNames() << showMenuAction();
  }
  void doAction(const QString& name) override {
    if (name != showMenuAction() || form_ == nullptr) {
      QAccessibleWidget::doAction(name);
      return;
    }
    const QPointer<TForm1> form = form_;
    QMetaObject::invokeMethod(
        form,
        [form] {
          form->PopupMenu1->popup(form->Panel1->mapToGlobal(form->Panel1->rect().center()));
        },
        Qt::QueuedConnection);
  }

 private:
  QPointer<TForm1> form_;
};

QAccessibleInterface* InterfaceFor(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String("AdmittingEdit")) {
    if (auto* field = qobject_cast<AdmittingEdit*>(object)) return new AccessibleField(field);
  } else if (class_name == QLatin1String("TForm1")) {
    if (auto* form = qobject_cast<TForm1*>(object)) return new AccessibleMainWindow(form);
  } else if (class_name == QLatin1String("QFrame")) {
    // The panel is the one frame whose parent is the main window.
    auto* frame = qobject_cast<QFrame*>(object);
    if (auto* form = frame != nullptr ? qobject_cast<TForm1*>(frame->parent()) : nullptr) {
      return new AccessiblePanel(frame, form);
    }
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  static const bool installed = [] {
    QAccessible::installFactory(InterfaceFor);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace rflevel_window
