#include "platform/qt/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace qtfe {

bool install_spanish_translation() {
  auto* app = QCoreApplication::instance();
  if (app == nullptr)
    return false;
  // Once per application, however many front ends it sets up.
  static QPointer<QTranslator> installed;
  if (installed && installed->parent() == app)
    return true;
  auto* translator = new QTranslator(app);  // lives as long as the application
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_es"), folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  return true;
}

}  // namespace qtfe
