// The converter window: six entry fields in unit order, each followed by its unit label, on a
// panel that carries the help menu. Typing into one field rewrites the other five through the
// conversion core; the window only reads and writes the fields and shows the boxes.
#ifndef RFLEVEL_WINDOW_UNIT1_H_
#define RFLEVEL_WINDOW_UNIT1_H_

#include <QIcon>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "rflevel/form/form.h"
#include "rflevel/panel.h"
#include "rflevel/unit.h"

class AdmittingEdit;
class QAction;
class QEvent;
class QFrame;
class QLabel;
class QMenu;

// The application title: the caption of the help box and of the error box, held by the
// application object. Until the main window sets the credit text it is the application's name.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
// The form's credit text, which the main window makes the application title.
QString CreditText();

// Where a window whose outer size is `outer` goes on a screen whose rectangle is `screen`, by
// the form's placement rule.
QPoint PlacementFor(const QRect& screen, const QSize& outer);

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Components, owned by the window.
  QFrame* Panel1 = nullptr;
  AdmittingEdit* Edit1 = nullptr;  // dBμV
  QLabel* Label1 = nullptr;
  AdmittingEdit* Edit2 = nullptr;  // dBmV
  QLabel* Label2 = nullptr;
  AdmittingEdit* Edit3 = nullptr;  // dBm
  QLabel* Label3 = nullptr;
  AdmittingEdit* Edit4 = nullptr;  // dBW
  QLabel* Label5 = nullptr;
  AdmittingEdit* Edit5 = nullptr;  // μV
  QLabel* Label6 = nullptr;
  AdmittingEdit* Edit6 = nullptr;  // mW
  QLabel* Label7 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;

  // Runs once all components exist, before the window is shown: places the window, pins its size
  // and sets the application title.
  void FormCreate(QObject* sender);
  // A character typed into field N, before the field applies it; `key` is left unchanged for the
  // field to apply it, or set to 0. A fault leaves as rflevel::ArithmeticFault, for the field's
  // guard to show.
  void Edit1KeyPress(QObject* sender, char& key);
  void Edit2KeyPress(QObject* sender, char& key);
  void Edit3KeyPress(QObject* sender, char& key);
  void Edit4KeyPress(QObject* sender, char& key);
  void Edit5KeyPress(QObject* sender, char& key);
  void Edit6KeyPress(QObject* sender, char& key);
  // Shows the help box and returns once it is closed.
  void N1Click(QObject* sender);

  // The field of unit `u`.
  AdmittingEdit* Field(rflevel::Unit u) const;

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // The core's view of the six fields.
  class Fields final : public rflevel::FieldAccess {
   public:
    explicit Fields(const TForm1& form) : form_(form) {}
    std::string FieldText(rflevel::Unit u) const override;
    void SetFieldText(rflevel::Unit u, std::string_view text) override;

   private:
    const TForm1& form_;
  };

  void BuildComponents();
  using KeyPressHandler = void (TForm1::*)(QObject*, char&);
  void WireField(AdmittingEdit* field, rflevel::Unit u, KeyPressHandler key_press);
  // The typed key of the field whose handler is `handler`.
  void KeyPress(KeyPressHandler handler, char& key);
  bool EditChange(rflevel::Unit u, const std::string& present, const std::string& candidate);
  void ShowErrorBox(const QString& text);
  void ShowBox(QMessageBox::Icon icon, const QString& text);
  void SetStaysOnTop(bool on);
  void Place(const QSize& outer);
  void PlaceOnceFrameKnown();

  Fields fields_;
  bool placed_by_frame_ = false;
  // The icon of the boxes' OK button, made once (see ScreenCentredBox).
  QIcon box_ok_icon_;
};

// The one main window of the program.
extern TForm1* Form1;

#endif  // RFLEVEL_WINDOW_UNIT1_H_
