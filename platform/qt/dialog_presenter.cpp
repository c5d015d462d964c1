/*
 * Shows the dialogs the runtime asks for and sends back what the user chose. present picks a
 * handler by the request's type; clipboard, PDF and halt requests are answered on the spot, while
 * boxes, menus and file dialogs are opened without blocking and answer from their signals, through
 * a copy of the reply channel. Each opened dialog deletes itself on closing, and shown records it
 * so that the destructor can delete those still open.
 */
#include "platform/qt/dialog_presenter.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <optional>

#include "platform/qt/report_pdf.h"

namespace qtfe {

namespace {

struct ButtonPair {
  rt::Button ours;
  QMessageBox::StandardButton qt;
};
// Used in both directions: from the request's bit mask to Qt's buttons, and from the clicked Qt
// button back to the answer.
constexpr ButtonPair kButtons[] = {
    {rt::kButtonOk, QMessageBox::Ok},         {rt::kButtonYes, QMessageBox::Yes},
    {rt::kButtonNo, QMessageBox::No},         {rt::kButtonAbort, QMessageBox::Abort},
    {rt::kButtonRetry, QMessageBox::Retry},   {rt::kButtonIgnore, QMessageBox::Ignore},
    {rt::kButtonCancel, QMessageBox::Cancel},
};

QMessageBox::Icon icon_of(rt::MessageIcon icon) {
  switch (icon) {
    case rt::MessageIcon::kInformation:
      return QMessageBox::Information;
    case rt::MessageIcon::kQuestion:
      return QMessageBox::Question;
    case rt::MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case rt::MessageIcon::kError:
      return QMessageBox::Critical;
    case rt::MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QString text_of(std::string_view text) {
  QStringList lines;
  for (const auto& line : rt::message_lines(text))
    lines << QString::fromStdString(line);
  return lines.join(QLatin1Char('\n'));
}

// The button Escape and the window's close button stand for.
rt::Button escape_button(int buttons) {
  // The least committing button present wins: Yes and No give No; Abort, Retry and Ignore give
  // Ignore. A box with Yes alone gives kButtonNone.
  for (rt::Button b : {rt::kButtonCancel, rt::kButtonNo, rt::kButtonIgnore, rt::kButtonOk}) {
    if (buttons & b)
      return b;
  }
  return rt::kButtonNone;
}

QString name_filter(const rt::FileFilter& filter) {
  QString patterns = QString::fromStdString(filter.pattern);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(filter.name), patterns);
}

}  // namespace

// Dialogs already deleted, by themselves or by their parent, read as null here, and deleting null
// does nothing.
DialogPresenter::~DialogPresenter() {
  for (const auto& dialog : open_)
    delete dialog.data();
}

void DialogPresenter::shown(QWidget* dialog) {
  // Entries of dialogs that are gone are dropped at each new one, so the list does not grow with
  // use.
  std::erase_if(open_, [](const QPointer<QWidget>& d) { return d.isNull(); });
  open_.emplace_back(dialog);
  emit dialog_shown(dialog);
}

void DialogPresenter::present(rt::DialogRequested request, QWidget* parent) {
  // A request type without a branch here still compiles, but its reply would get no answer, so a
  // new type needs its own branch.
  std::visit(
      [&](const auto& dialog) {
        using T = std::decay_t<decltype(dialog)>;
        if constexpr (std::is_same_v<T, rt::MessageBoxRequest>) {
          message_box(dialog, request.reply, parent);
        } else if constexpr (std::is_same_v<T, rt::StopBoxRequest>) {
          stop_box(dialog, request.reply, parent);
        } else if constexpr (std::is_same_v<T, rt::FileDialogRequest>) {
          file_dialog(dialog, request.reply, parent);
        } else if constexpr (std::is_same_v<T, rt::ClipboardWrite>) {
          QGuiApplication::clipboard()->setText(QString::fromStdString(dialog.text));
          request.reply.answer(rt::Done{});
        } else if constexpr (std::is_same_v<T, rt::PopupMenuRequest>) {
          popup_menu(dialog, request.reply, parent);
        } else if constexpr (std::is_same_v<T, rt::PdfExportRequest>) {
          // The report is written during this call; an empty path in the answer means that writing
          // failed.
          request.reply.answer(rt::FileChoice{
              write_report_pdf(dialog) ? std::make_optional(dialog.path) : std::nullopt});
        } else if constexpr (std::is_same_v<T, rt::HaltRequest>) {
          // The answer goes first, so the requester has it before the slots of halt_requested
          // begin ending the program.
          request.reply.answer(rt::Done{});
          emit halt_requested(dialog.exit_code);
        }
      },
      request.dialog);
}

void DialogPresenter::message_box(const rt::MessageBoxRequest& request, rt::ReplyChannel reply,
                                  QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(QString::fromStdString(request.caption));
  box->setIcon(icon_of(request.icon));
  box->setText(text_of(request.text));
  box->setTextFormat(Qt::PlainText);
  QMessageBox::StandardButtons buttons;
  for (const auto& pair : kButtons) {
    if (request.buttons & pair.ours)
      buttons |= pair.qt;
  }
  // A mask with none of the known buttons would leave no choice of ours to click; it gets Ok, and
  // clicking that answers kButtonOk.
  if (buttons == QMessageBox::NoButton)
    buttons = QMessageBox::Ok;
  box->setStandardButtons(buttons);
  const rt::Button fallback = rt::fallback_button(request);
  for (const auto& pair : kButtons) {
    // A fallback that is not among the buttons shown is ignored, and Qt picks the default itself.
    if (pair.ours == fallback && (buttons & pair.qt))
      box->setDefaultButton(pair.qt);
  }
  const rt::Button escape = escape_button(request.buttons);
  for (const auto& pair : kButtons) {
    if (pair.ours == escape && (buttons & pair.qt))
      box->setEscapeButton(pair.qt);
  }
  // finished comes however the box closes, so one handler covers both a click and a dismissal.
  // With no clicked button the answer stays at the escape choice.
  connect(box, &QDialog::finished, box, [box, reply, escape] {
    rt::Button answer = escape;
    if (QAbstractButton* clicked = box->clickedButton()) {
      const auto standard = box->standardButton(clicked);
      for (const auto& pair : kButtons) {
        if (pair.qt == standard)
          answer = pair.ours;
      }
    }
    reply.answer(answer);
  });
  box->open();
  shown(box);
}

void DialogPresenter::stop_box(const rt::StopBoxRequest& request, rt::ReplyChannel reply,
                               QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowTitle(tr("Error"));
  box->setIcon(QMessageBox::Critical);
  box->setTextFormat(Qt::PlainText);
  box->setText(text_of(request.text));
  box->setInformativeText(QStringLiteral("¿Desea terminar la aplicación?"));
  QPushButton* end = box->addButton(QStringLiteral("&Terminar"), QMessageBox::DestructiveRole);
  QPushButton* go_on = box->addButton(QStringLiteral("&Continuar"), QMessageBox::RejectRole);
  // Enter and Escape both mean going on; ending the application takes a deliberate choice of the
  // other button.
  box->setDefaultButton(go_on);
  box->setEscapeButton(go_on);
  connect(box, &QDialog::finished, box, [box, end, reply] {
    reply.answer(box->clickedButton() == end ? rt::StopChoice::kEndApplication
                                             : rt::StopChoice::kGoOn);
  });
  box->open();
  shown(box);
}

void DialogPresenter::popup_menu(const rt::PopupMenuRequest& request, rt::ReplyChannel reply,
                                 QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (std::size_t i = 0; i < request.items.size(); ++i) {
    QAction* action = menu->addAction(QString::fromStdString(request.items[i].text));
    action->setEnabled(request.items[i].enabled);
    // Answers count from 1 because 0 means dismissed. Disabled items count too: the third item
    // gives 3 even if the second is disabled.
    action->setData(static_cast<int>(i + 1));
  }
  connect(menu, &QMenu::triggered, menu,
          [reply](QAction* action) { reply.answer(rt::MenuChoice{action->data().toInt()}); });
  // A menu hides before its chosen item reports; a dismissal is known only once
  // the hiding is over and nothing was chosen (the first answer counts).
  connect(menu, &QMenu::aboutToHide, menu,
          [reply] { QTimer::singleShot(0, [reply] { reply.answer(rt::MenuChoice{0}); }); });
  menu->popup(QCursor::pos());
  shown(menu);
}

void DialogPresenter::file_dialog(const rt::FileDialogRequest& request, rt::ReplyChannel reply,
                                  QWidget* parent) {
  auto* dialog = new QFileDialog(parent, QString::fromStdString(request.title));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Qt's own dialog: the same on every desktop, in Spanish with Qt's translation.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(request.flags.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening requires an existing file.
  dialog->setFileMode(request.flags.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const auto& filter : request.filters)
    filters << name_filter(filter);
  if (!filters.isEmpty())
    dialog->setNameFilters(filters);
  if (!request.initial_path.empty()) {
    const QString initial = QString::fromStdString(request.initial_path);
    const QFileInfo info(initial);
    // A directory is just opened. Another path is split: "informes/mes.pdf" opens informes, taken
    // from the current directory, with mes.pdf filled in as the name.
    if (info.isDir()) {
      dialog->setDirectory(initial);
    } else {
      dialog->setDirectory(info.absolutePath());
      dialog->selectFile(info.fileName());
    }
  }
  connect(dialog, &QDialog::finished, dialog, [dialog, reply](int result) {
    rt::FileChoice choice;
    const QStringList files = dialog->selectedFiles();
    // selectedFiles can name a file after a cancel as well, so the result decides; the path stays
    // empty unless the dialog was accepted.
    if (result == QDialog::Accepted && !files.isEmpty())
      choice.path = files.first().toStdString();
    reply.answer(choice);
  });
  dialog->open();
  shown(dialog);
}

}  // namespace qtfe
