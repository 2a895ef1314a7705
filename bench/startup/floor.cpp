// The floor for rflevel's start-up figures: a bare Qt Widgets window with the same six entry
// fields and six labels at the same places, and nothing else (no font, icon, opacity, title
// handling or conversion core). Whatever rflevel costs above this is its own.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("rflevel-startup-floor"));
  window.setFixedSize(185, 148);

  constexpr int kFieldPitch = 24;
  const std::array<const char*, 6> units = {"dBμV", "dBmV", "dBm", "dBW", "μV", "mW"};
  for (int k = 0; k < 6; ++k) {
    auto* field = new QLineEdit(&window);
    field->setGeometry(2, 2 + kFieldPitch * k, 130, 21);
    auto* label = new QLabel(QString::fromUtf8(units[static_cast<std::size_t>(k)]), &window);
    label->move(140, 5 + kFieldPitch * k);
  }
  window.show();
  return QApplication::exec();
}
