/*
 * Shows help pages in a text browser and keeps the address of the current one in shown_.
 * show_page() sets that address, followed links move it through sourceChanged, and both the title
 * and the external browser button work from it. The desktop opener runs on a detached thread, and
 * only its failure is reported back to the window.
 */
#include "platform/qt/help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <thread>

#include "platform/runtime/desktop_open.h"

namespace qtfe {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 560;
constexpr const char* kStyleSheet = "estilo.css";

}  // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)), failure_(new QLabel(this)) {
  setObjectName(QStringLiteral("ayuda"));
  setWindowTitle(QStringLiteral("Ayuda"));
  resize(kWidth, kHeight);
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  failure_->setWordWrap(true);
  failure_->hide();
  auto* in_browser = new QPushButton(QStringLiteral("Abrir en el &navegador"), this);
  auto* close = new QPushButton(QStringLiteral("&Cerrar"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(failure_, 1);
  buttons->addWidget(in_browser);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(buttons);
  // Closing only hides the window, so the object and its page remain for the next show_page().
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(in_browser, &QPushButton::clicked, this, [this] { open_in_browser(page_path()); });
  // A link names its page relative to the one shown.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    // From /ayuda/a.html a link to "b.html" resolves to /ayuda/b.html. A complete address replaces
    // the old one, so show_page()'s own change passes through unaltered.
    shown_ = shown_.resolved(url);
    follow_title();
  });
}

void HelpViewer::show_page(const QString& path) {
  failure_->hide();
  shown_ = QUrl::fromLocalFile(path);
  // The pages' common style sheet, which the page widget does not load from
  // the pages' own link.
  QFile style(QFileInfo(path).dir().filePath(QString::fromLatin1(kStyleSheet)));
  // A default style sheet affects only HTML loaded after it is set, so this comes before
  // setSource(). If the file cannot be opened, the sheet set earlier stays.
  if (style.open(QIODevice::ReadOnly))
    browser_->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
  browser_->setSource(shown_);
  follow_title();
  show();
  raise();
  activateWindow();
}

QString HelpViewer::page_path() const {
  return shown_.toLocalFile();
}

void HelpViewer::follow_title() {
  const QString title = browser_->documentTitle();
  setWindowTitle(title.isEmpty() ? QStringLiteral("Ayuda") : QStringLiteral("Ayuda: ") + title);
}

void HelpViewer::open_in_browser(const QString& path) {
  if (path.isEmpty())
    return;
  failure_->hide();
  // The window may be destroyed while the thread runs. The pointer is tested in the queued call,
  // on the application's thread, where the widget lives.
  QPointer<HelpViewer> self(this);
  std::thread([self, file = path.toStdString()] {
    const int result = rt::desktop_open(file);
    if (rt::desktop_open_succeeded(result))
      return;
    // Widgets may be touched only from the GUI thread, so the failure message is posted there.
    QMetaObject::invokeMethod(
        qApp,
        [self] {
          if (!self)
            return;
          self->failure_->setText(QStringLiteral(
              "El escritorio no pudo abrir la página en su navegador; puede leerla aquí."));
          self->failure_->show();
        },
        Qt::QueuedConnection);
  }).detach();
}

}  // namespace qtfe
