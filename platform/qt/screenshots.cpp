/*
 * Takes a picture of each window and dialog the screen announces and saves it as a numbered PNG.
 * Windows are polled on a short timer until their thread is idle and they are visible; dialogs
 * wait a single interval. Both paths end in save(), which also ends the application once the
 * requested count is reached.
 */
#include "platform/qt/screenshots.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include "platform/qt/screen.h"

namespace qtfe {

namespace {
constexpr int kPollMs = 50;
constexpr int kAttempts = 100;  // five seconds for a window to settle

QString slug(const QString& title) {
  // Form D splits an accented letter into its base and a mark, and the filter then drops the mark:
  // "Añadir línea" becomes "anadir-linea".
  QString s = title.normalized(QString::NormalizationForm_D);
  s.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]")));
  s = s.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
  return s.isEmpty() ? QStringLiteral("ventana") : s;
}
}  // namespace

Screenshots::Screenshots(Screen& screen, QDir folder, int count)
    : QObject(&screen), folder_(std::move(folder)), count_(count) {
  folder_.mkpath(QStringLiteral("."));
  connect(&screen, &Screen::window_shown, this,
          [this](WindowView* view) { capture_when_idle(view, kAttempts); });
  connect(screen.dialogs(), &DialogPresenter::dialog_shown, this, &Screenshots::capture_dialog);
}

Screenshots* Screenshots::from_environment(Screen& screen) {
  const QString folder = qEnvironmentVariable("ZORVA_SCREENSHOTS");
  if (folder.isEmpty())
    return nullptr;
  return new Screenshots(screen, QDir(folder),
                         qEnvironmentVariableIntValue("ZORVA_SCREENSHOT_COUNT"));
}

void Screenshots::capture_when_idle(WindowView* view, int attempts_left) {
  // The window may be closed and deleted before the timer fires; the guard then reads as null.
  QPointer<WindowView> guard(view);
  QTimer::singleShot(kPollMs, this, [this, guard, attempts_left] {
    if (!guard)
      return;
    // Read before the events are processed: read afterwards, it could say idle for a window whose
    // last messages are not drawn yet.
    const bool idle = rt::activity(guard->id()) == rt::Activity::kIdle;
    QCoreApplication::processEvents();  // draw whatever the window sent before it went idle
    // Once the attempts run out the picture is taken anyway, busy or hidden.
    if ((!idle || !guard->isVisible()) && attempts_left > 0) {
      capture_when_idle(guard, attempts_left - 1);
      return;
    }
    save(guard, guard->windowTitle());
  });
}

void Screenshots::capture_dialog(QWidget* dialog) {
  QPointer<QWidget> guard(dialog);
  QTimer::singleShot(kPollMs, this, [this, guard] {
    if (guard && guard->isVisible())
      save(guard, guard->windowTitle());
  });
}

void Screenshots::save(QWidget* widget, const QString& title) {
  // Counted before the grab, so a picture that fails to save still uses its number and counts
  // towards the limit. The third one, titled "Clientes", is "03-clientes.png".
  ++taken_;
  const QString name =
      QStringLiteral("%1-%2.png").arg(taken_, 2, 10, QLatin1Char('0')).arg(slug(title));
  const QString path = folder_.filePath(name);
  if (widget->grab().save(path))
    emit saved(path);
  // A count of 0, which is also what an unset variable gives, means no limit.
  if (count_ > 0 && taken_ >= count_)
    QCoreApplication::exit(0);
}

}  // namespace qtfe
