// A message box centred on the whole rectangle of one screen, rather than over its parent, by its
// outer size: it is placed when it is shown, and once more when the window manager has framed it
// and the size of its frame is known.
#ifndef RFLEVEL_WINDOW_SCREEN_CENTRED_BOX_H_
#define RFLEVEL_WINDOW_SCREEN_CENTRED_BOX_H_

#include <QIcon>
#include <QMargins>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSize>

class QShowEvent;

class ScreenCentredBox : public QMessageBox {
  Q_OBJECT

 public:
  // A box with the one button OK, which Enter, Escape and the close button all answer, owned by
  // `owner` and centred on the screen that shows it. The OK button shows `ok_icon` where the
  // style gives it an icon; a null `ok_icon` is first set to the icon the style gives.
  ScreenCentredBox(Icon icon, const QString& caption, const QString& text, QWidget* owner,
                   QIcon* ok_icon = nullptr);

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool FrameKnown() const;
  void Centre();

  QPointer<QScreen> screen_;
  QMargins owner_frame_;
  QSize size_;
  bool placed_by_frame_ = false;
};

#endif  // RFLEVEL_WINDOW_SCREEN_CENTRED_BOX_H_
