// zorva-gallery: opens sample windows of every control kind through the Qt
// front end, each run by a procedure thread of its own.
//
//   zorva-gallery [controles] [listas] [arbol] [pregunta] [archivo]
//
// With no names it opens the controls window, whose buttons open the others.
// ZORVA_SCREENSHOTS=<folder> saves a PNG of every window and dialog shown
// (scripts/screenshot sets it).
#include <QApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

#include "platform/qt/qt_front_end.h"
#include "platform/qt/screenshots.h"
#include "platform/runtime/threads.h"
#include "tools/zorva-gallery/procedures.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zorva-gallery"));
  auto setup = std::make_unique<qtfe::FrontEndSetup>();
  qtfe::Screenshots::from_environment(setup->screen());

  bool main_window = argc == 1;
  for (int i = 1; i < argc; ++i) {
    const char* name = argv[i];
    if (std::strcmp(name, "controles") == 0) {
      main_window = true;
    } else if (std::strcmp(name, "listas") == 0) {
      gallery::start_procedure(gallery::lists_procedure);
    } else if (std::strcmp(name, "arbol") == 0) {
      gallery::start_procedure(gallery::tree_procedure);
    } else if (std::strcmp(name, "pregunta") == 0) {
      gallery::start_procedure(gallery::question_procedure);
    } else if (std::strcmp(name, "archivo") == 0) {
      gallery::start_procedure(gallery::file_procedure);
    } else {
      QTextStream(stderr) << "zorva-gallery: unknown window '" << name
                          << "' (controles, listas, arbol, pregunta, archivo)\n";
      return 2;
    }
  }
  if (main_window)
    gallery::start_procedure(gallery::controls_procedure);
  const int code = QApplication::exec();
  // The screen goes first: threads waiting for a dialog wake with its safe answer.
  setup.reset();
  rt::close_down_all(std::chrono::seconds(5));
  return code;
}
