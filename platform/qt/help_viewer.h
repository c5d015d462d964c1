#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QTextBrowser;

namespace qtfe {

// The program's own window for help pages: one for the whole program, shown
// again over the others for each page asked for; links between pages follow
// inside it. "Abrir en el navegador" hands the page to the desktop's browser
// through the runtime's desktop opener, on a thread of its own so the screen
// never waits for it.
class HelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  // Shows the page in the file `path`.
  void show_page(const QString& path);
  // The file of the page shown; empty before the first.
  QString page_path() const;
  QTextBrowser* browser() const { return browser_; }

 private:
  void open_in_browser(const QString& path);
  void follow_title();

  QUrl shown_;
  QTextBrowser* browser_;
  QLabel* failure_;
};

}  // namespace qtfe
