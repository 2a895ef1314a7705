#include "screen_centred_box.h"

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
  const QRect area = screen_->geometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}
