#include "screen_centred_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QShowEvent>

ScreenCentredBox::ScreenCentredBox(Icon icon, const QString& caption, const QString& text,
                                   QWidget* owner)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, owner),
      screen_(owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen()) {
  // A dialog frame of fixed size whose title bar offers only the close button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setTextFormat(Qt::PlainText);
  setDefaultButton(QMessageBox::Ok);
  setEscapeButton(QMessageBox::Ok);
}

void ScreenCentredBox::showEvent(QShowEvent* e) {
  // The box has its final size only once the message box has laid itself out for showing.
  QMessageBox::showEvent(e);
  if (screen_ == nullptr || e->spontaneous()) return;
  setScreen(screen_);
  Centre();
}

// Before the box is first mapped the platform may not know its frame yet, so that it would stand
// too high by half its title bar; once the frame is known it is centred again by its real size.
bool ScreenCentredBox::event(QEvent* e) {
  const bool handled = QMessageBox::event(e);
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::WindowActivate:
      if (!placed_by_frame_ && isVisible() && frameGeometry().size() != size()) {
        placed_by_frame_ = true;
        Centre();
      }
      break;
    default:
      break;
  }
  return handled;
}

void ScreenCentredBox::Centre() {
  if (screen_ == nullptr) return;
  const QRect area = screen_->geometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}
