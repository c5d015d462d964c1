/*
 * Resolves the names windows use to SVG drawings embedded in the program. icon_for(), has_icon()
 * and cursor_for() all go through resource_for(), which registers the resources on first use,
 * normalises the name and looks it up in one table, so they agree on which names exist.
 */
#include "platform/qt/icons.h"

#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>
#include <map>
#include <mutex>

// Resources of a static library must be registered by hand, from outside any namespace.
static void zorva_init_icon_resources() {
  // Nothing else refers to the resource object, so without this call the linker could leave it out
  // of the program.
  Q_INIT_RESOURCE(icons);
}

namespace qtfe {

namespace {

// Our drawing for each name the windows use.
const std::map<QString, QString>& icon_files() {
  // Keys must be lower case and free of folders, because resource_for() reduces each name to that
  // form before the lookup. Several names may share one drawing, as "a.ico" and "list-add" do.
  static const std::map<QString, QString> files = {
      {QStringLiteral("subir1.ico"), QStringLiteral("subir.svg")},
      {QStringLiteral("select.ico"), QStringLiteral("select.svg")},
      {QStringLiteral("exits.ico"), QStringLiteral("salir.svg")},
      {QStringLiteral("a.ico"), QStringLiteral("insertar.svg")},
      {QStringLiteral("c.ico"), QStringLiteral("cambiar.svg")},
      {QStringLiteral("b.ico"), QStringLiteral("borrar.svg")},
      {QStringLiteral("aceptar.ico"), QStringLiteral("aceptar.svg")},
      {QStringLiteral("cancelar.ico"), QStringLiteral("cancelar.svg")},
      {QStringLiteral("mano.cur"), QStringLiteral("mano.svg")},
      // The toolbar's buttons, named as desktop themes name them; a machine
      // without an icon theme still shows them.
      {QStringLiteral("list-add"), QStringLiteral("insertar.svg")},
      {QStringLiteral("document-properties"), QStringLiteral("cambiar.svg")},
      {QStringLiteral("list-remove"), QStringLiteral("borrar.svg")},
      {QStringLiteral("dialog-ok"), QStringLiteral("select.svg")},
      {QStringLiteral("go-top"), QStringLiteral("primero.svg")},
      {QStringLiteral("go-previous"), QStringLiteral("pagina-anterior.svg")},
      {QStringLiteral("go-up"), QStringLiteral("anterior.svg")},
      {QStringLiteral("go-down"), QStringLiteral("siguiente.svg")},
      {QStringLiteral("go-next"), QStringLiteral("pagina-siguiente.svg")},
      {QStringLiteral("go-bottom"), QStringLiteral("ultimo.svg")},
      {QStringLiteral("document-revert"), QStringLiteral("historia.svg")},
      {QStringLiteral("help-contents"), QStringLiteral("ayuda.svg")},
  };
  return files;
}

QString resource_for(std::string_view name) {
  static std::once_flag registered;
  // Registration happens once even if several threads ask for their first icon together, and
  // before a resource path is handed out.
  std::call_once(registered, zorva_init_icon_resources);
  QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
  // "~C:\Iconos\A.ICO" becomes "a.ico" and gives ":/zorva/icons/insertar.svg". The "~" is dropped
  // only at the very start of the name; one after a folder stays and prevents a match.
  if (key.startsWith(QLatin1Char('~')))
    key.remove(0, 1);
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  key = key.section(QLatin1Char('/'), -1).toLower();
  const auto& files = icon_files();
  const auto found = files.find(key);
  if (found == files.end())
    return {};
  return QStringLiteral(":/zorva/icons/") + found->second;
}

}  // namespace

QIcon icon_for(std::string_view name) {
  const QString resource = resource_for(name);
  if (resource.isEmpty())
    return {};
  return QIcon(resource);
}

bool has_icon(std::string_view name) {
  return !resource_for(name).isEmpty();
}

QCursor cursor_for(std::string_view name) {
  const QString resource = resource_for(name);
  // A known name with another drawing, such as "a.ico", also gives the arrow.
  if (resource.isEmpty() || !resource.endsWith(QStringLiteral("mano.svg"))) {
    return QCursor(Qt::ArrowCursor);
  }
  QSvgRenderer renderer(resource);
  // The hot spot below is counted in pixels of this 32 by 32 square, so a new size means moving it
  // too.
  QPixmap pixmap(32, 32);
  // A new pixmap's contents are undefined; without the fill, leftovers could show around the hand.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  // The tip of the pointing finger is the hot spot.
  return QCursor(pixmap, 11, 2);
}

}  // namespace qtfe
