#include "screen_centred_box.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QShowEvent>

ScreenCentredBox::ScreenCentredBox(Icon icon, const QString& caption, const QString& text,
                                   QWidget* owner, QIcon* ok_icon)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, owner),
      screen_(owner != nullptr ? owner->window()->screen() : QGuiApplication::primaryScreen()) {
  // Until the box has a frame of its own, it is taken to get the frame its owner's window has.
  if (owner != nullptr) {
    const QWidget* framed = owner->window();
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    owner_frame_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
  }
  // A dialog frame of fixed size whose title bar offers only the close button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setTextFormat(Qt::PlainText);
  // The style makes the OK button a new icon for every box, and the toolkit keeps the pixmaps
  // drawn of it in its pixmap cache under that icon, which no later box asks for: some 1.5 KB a
  // box that would pile up until the cache reached its limit. The boxes of one owner draw one
  // icon instead.
  if (QAbstractButton* ok = button(QMessageBox::Ok); ok != nullptr && ok_icon != nullptr) {
    if (ok_icon->isNull()) *ok_icon = ok->icon();
    ok->setIcon(*ok_icon);
  }
  setDefaultButton(QMessageBox::Ok);
  setEscapeButton(QMessageBox::Ok);
}

void ScreenCentredBox::showEvent(QShowEvent* e) {
  // The box has its final size only once the message box has laid itself out for showing.
  QMessageBox::showEvent(e);
  if (screen_ == nullptr || e->spontaneous()) return;
  setScreen(screen_);
  size_ = size();
  Centre();
}

// Before the box is first mapped the platform does not know its frame yet; it is placed by the
// frame its owner has, and once its own frame is known it is centred again by that. Geometry
// that the window system reports late (for the window as it was created, before the box was
// sized) is not taken for the box's.
bool ScreenCentredBox::event(QEvent* e) {
  const bool handled = QMessageBox::event(e);
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::WindowActivate:
      if (!placed_by_frame_ && isVisible() && FrameKnown() && size() == size_) {
        placed_by_frame_ = true;
        Centre();
      }
      break;
    default:
      break;
  }
  return handled;
}

bool ScreenCentredBox::FrameKnown() const {
  return frameGeometry().topLeft() != geometry().topLeft();
}

void ScreenCentredBox::Centre() {
  if (screen_ == nullptr) return;
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const bool known = FrameKnown();
  const QMargins frame =
      known ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom())
            : owner_frame_;
  const QSize framed = size_.grownBy(frame);
  const QRect area = screen_->geometry();
  QPoint at(area.x() + (area.width() - framed.width()) / 2,
            area.y() + (area.height() - framed.height()) / 2);
  // The position of a window whose frame is known is that of its frame, else that of its client
  // area.
  if (!known) at += QPoint(frame.left(), frame.top());
  move(at);
}
