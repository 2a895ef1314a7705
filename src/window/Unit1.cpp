#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVariant>
#include <QWindow>
#include <array>
#include <cstddef>

#include "accessibility.h"
#include "admitting_edit.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/form/fault_report.h"
#include "screen_centred_box.h"
#include "window_font.h"

#ifdef RFLEVEL_HAVE_ICON
#include "icon_pixels.h"
#endif

TForm1* Form1 = nullptr;

namespace {

using rflevel::Unit;

constexpr char kTitleProperty[] = "applicationTitle";

namespace form = rflevel::form;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect Geometry(const form::Rect& place) {
  return {place.left, place.top, place.width, place.height};
}

// The six fields, top to bottom in unit order: each field's unit, its entry field and its label,
// and the field's key-press handler. Whatever goes by field is looked up here; the names, places
// and captions are the form's.
struct FieldRow {
  Unit unit;
  AdmittingEdit* TForm1::*edit;
  QLabel* TForm1::*label;
  void (TForm1::*key_press)(QObject*, char&);
};
constexpr std::array<FieldRow, rflevel::kUnitCount> kFieldRows = {{
    {Unit::kDbMicrovolt, &TForm1::Edit1, &TForm1::Label1, &TForm1::Edit1KeyPress},
    {Unit::kDbMillivolt, &TForm1::Edit2, &TForm1::Label2, &TForm1::Edit2KeyPress},
    {Unit::kDbm, &TForm1::Edit3, &TForm1::Label3, &TForm1::Edit3KeyPress},
    {Unit::kDbw, &TForm1::Edit4, &TForm1::Label5, &TForm1::Edit4KeyPress},
    {Unit::kMicrovolt, &TForm1::Edit5, &TForm1::Label6, &TForm1::Edit5KeyPress},
    {Unit::kMilliwatt, &TForm1::Edit6, &TForm1::Label7, &TForm1::Edit6KeyPress},
}};

// A unit's row is the one at the unit's index.
static_assert(rflevel::form::InUnitOrder(kFieldRows));

const FieldRow& RowOf(Unit u) { return kFieldRows[rflevel::Index(u)]; }

}  // namespace

QString ApplicationTitle() {
  const QCoreApplication* app = QCoreApplication::instance();
  const QVariant title = app != nullptr ? app->property(kTitleProperty) : QVariant();
  return title.isValid() ? title.toString() : QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString& title) {
  // Not the application's display name: the platform would append that to every caption.
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kTitleProperty, title);
}

QString CreditText() { return FromUtf8(form::CreditText()); }

QPoint PlacementFor(const QRect& screen, const QSize& outer) {
  const form::Point at = form::Placement({screen.x(), screen.y(), screen.width(), screen.height()},
                                         outer.width(), outer.height());
  return {at.x, at.y};
}

TForm1::TForm1(QWidget* parent) : QWidget(parent), fields_(*this) {
  rflevel_window::InstallAccessibleInterfaces();
  BuildComponents();
  FormCreate(this);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowOpacity(form::kOpacity / 255.0);
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildComponents() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(form::kMainCaption));
  setBackgroundRole(QPalette::Button);
#ifdef RFLEVEL_HAVE_ICON
  // MAINICON, from pixels compiled in: the images are used where they lie, and no PNG is read.
  QIcon icon;
  for (const IconImage& image : kIconImages) {
    const QImage pixels(reinterpret_cast<const uchar*>(image.argb), image.size, image.size,
                        QImage::Format_ARGB32);
    icon.addPixmap(QPixmap::fromImage(pixels));
  }
  setWindowIcon(icon);
#endif
  resize(form::kClientWidth, form::kClientHeight);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setGeometry(Geometry(form::kPanelPlace));
  Panel1->setBackgroundRole(QPalette::Button);
  Panel1->setAutoFillBackground(true);
  Panel1->setFocusPolicy(Qt::NoFocus);
  Panel1->setContextMenuPolicy(Qt::CustomContextMenu);

  for (const FieldRow& row : kFieldRows) {
    const Unit u = row.unit;
    auto* field = new AdmittingEdit(Panel1);
    field->setObjectName(QString::fromLatin1(form::RowOf(u).edit_name));
    field->setGeometry(Geometry(form::FieldPlace(u)));
    field->setAccessibleName(FromUtf8(rflevel::UnitName(u)));
    // Plain sentences: a screen reader speaks marks such as a semicolon by name.
    field->setAccessibleDescription(
        QStringLiteral("Level in %1. Typing here rewrites the other five.")
            .arg(FromUtf8(rflevel::UnitName(u))));
    this->*row.edit = field;
    auto* label = new QLabel(FromUtf8(rflevel::LabelText(u)), Panel1);
    label->setObjectName(QString::fromLatin1(form::RowOf(u).label_name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(Geometry(form::LabelPlace(u)));
    // For assistive technology, which reads the label as the field's; the caption has no
    // accelerator character, so the label takes no key.
    label->setBuddy(field);
    this->*row.label = label;
    WireField(field, u, row.key_press);
  }
  for (std::size_t i = 1; i < rflevel::kUnitCount; ++i) {
    setTabOrder(this->*kFieldRows[i - 1].edit, this->*kFieldRows[i].edit);
  }
  // Every control takes the window's font, chosen so that a field shows any written number whole.
  setFont(ChooseWindowFont(QApplication::font(), WindowFontFaces(), kWindowFontPixelSize,
                           FieldTextRoom(*Edit1), QLatin1Char(rflevel::DecimalSeparator())));
  Edit1->setFocus(Qt::OtherFocusReason);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  N1 = PopupMenu1->addAction(QString::fromUtf8(form::kHelpItem));
  N1->setObjectName(QStringLiteral("N1"));
  connect(Panel1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(Panel1->mapToGlobal(pos)); });
  connect(N1, &QAction::triggered, this, [this] { N1Click(N1); });
  // The help key opens the help box from any field, so that it needs no mouse; the menu item
  // itself has no shortcut key.
  auto* help_key = new QShortcut(QKeySequence::HelpContents, this);
  connect(help_key, &QShortcut::activated, this, [this] { N1Click(N1); });
}

void TForm1::WireField(AdmittingEdit* field, Unit u, KeyPressHandler key_press) {
  field->SetKeyPressHandler(
      [this, key_press](QObject* sender, char& key) { (this->*key_press)(sender, key); });
  field->SetEditHandler(
      [this, u](QObject*, const std::string& present, const std::string& candidate) {
        return EditChange(u, present, candidate);
      });
  field->SetFaultReport([this](const QString& text) { ShowErrorBox(text); });
}

void TForm1::FormCreate(QObject*) {
  Place(frameGeometry().size());
  setFixedSize(size());
  SetApplicationTitle(CreditText());
}

// Each handler is its field's, as the table has it.
void TForm1::Edit1KeyPress(QObject*, char& key) { KeyPress(&TForm1::Edit1KeyPress, key); }
void TForm1::Edit2KeyPress(QObject*, char& key) { KeyPress(&TForm1::Edit2KeyPress, key); }
void TForm1::Edit3KeyPress(QObject*, char& key) { KeyPress(&TForm1::Edit3KeyPress, key); }
void TForm1::Edit4KeyPress(QObject*, char& key) { KeyPress(&TForm1::Edit4KeyPress, key); }
void TForm1::Edit5KeyPress(QObject*, char& key) { KeyPress(&TForm1::Edit5KeyPress, key); }
void TForm1::Edit6KeyPress(QObject*, char& key) { KeyPress(&TForm1::Edit6KeyPress, key); }

void TForm1::N1Click(QObject*) { ShowBox(QMessageBox::NoIcon, QString::fromUtf8(form::kHelpText)); }

AdmittingEdit* TForm1::Field(Unit u) const { return this->*RowOf(u).edit; }

void TForm1::KeyPress(KeyPressHandler handler, char& key) {
  for (const FieldRow& row : kFieldRows) {
    if (row.key_press != handler) continue;
    if (!form::Applies(rflevel::TypeKey(fields_, row.unit, key, Field(row.unit)->Selection()))) {
      key = rflevel::kRefusedKey;
    }
    return;
  }
}

bool TForm1::EditChange(Unit u, const std::string& present, const std::string& candidate) {
  return form::Applies(rflevel::EditField(fields_, u, present, candidate));
}

std::string TForm1::Fields::FieldText(Unit u) const { return form_.Field(u)->FieldBytes(); }

void TForm1::Fields::SetFieldText(Unit u, std::string_view text) {
  form_.Field(u)->SetFieldBytes(text);
}

void TForm1::ShowErrorBox(const QString& text) { ShowBox(QMessageBox::Critical, text); }

// Both boxes: modal, owned by the main window and centred on its screen. Meanwhile the main window
// gives up staying on top, so that the box is above it; afterwards the focus is back in the field
// that had it, with its caret and selection.
void TForm1::ShowBox(QMessageBox::Icon icon, const QString& text) {
  const QPointer<QWidget> focus = focusWidget();
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  SetStaysOnTop(false);
  {
    ScreenCentredBox box(icon, ApplicationTitle(), text, this, &box_ok_icon_);
    box.exec();
  }
  SetStaysOnTop(true);
  activateWindow();
  if (focus != nullptr) focus->setFocus(Qt::ActiveWindowFocusReason);
}

// Changes the stay-on-top state of the shown window in place; setting the widget's flags would
// hide and re-create it.
void TForm1::SetStaysOnTop(bool on) {
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* window = windowHandle()) {
    overrideWindowFlags(flags);
    window->setFlags(flags);
  } else {
    setWindowFlags(flags);
  }
}

void TForm1::Place(const QSize& outer) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(PlacementFor(screen->geometry(), outer));
  }
}

// Before the window is first mapped the platform may not know its frame yet; once the frame is
// known the window is placed again by its real outer size.
void TForm1::PlaceOnceFrameKnown() {
  if (placed_by_frame_ || !isVisible()) return;
  const QSize outer = frameGeometry().size();
  if (outer == size()) return;
  placed_by_frame_ = true;
  Place(outer);
}

bool TForm1::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
      PlaceOnceFrameKnown();
      break;
    default:
      break;
  }
  return handled;
}

// A change of the regional settings takes effect for the next key; the fields keep their texts.
void TForm1::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LocaleChange) rflevel::LoadDecimalSeparator();
  QWidget::changeEvent(e);
}
