// rflevel: converts one RF signal level between six units, as the user types.
#include <QApplication>

#include "Unit1.h"
#include "platform_choice.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"

int main(int argc, char* argv[]) {
  rflevel::InitFloatingPoint();
  rflevel::LoadDecimalSeparator();
  rflevel_window::PreferX11Platform();
  QApplication app(argc, argv);
  TForm1 form;
  Form1 = &form;
  form.show();
  // The loop ends when the window closes, in whatever way; that is a normal end.
  app.exec();
  return 0;
}
