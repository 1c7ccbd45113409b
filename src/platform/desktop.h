#pragma once
// Points where the program meets the person or the desktop: message boxes,
// file dialogs, opening URLs and the beep. Production calls go straight to Qt;
// tests install a handler that answers instead.
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace Platform {

// --- Message boxes -------------------------------------------------------
// Every modal message box of the program is run through execMessageBox, so a
// test can read its title and text and pick the button.
int execMessageBox(QMessageBox &box);
// A box shown without a nested event loop: it owns itself and goes when
// closed; `done` (if any) gets the button. A test's handler answers it from
// the event loop.
void openMessageBox(QMessageBox *box, std::function<void(int button)> done = {});
using MessageBoxHandler = std::function<int(QMessageBox &box)>;
void setMessageBoxHandler(MessageBoxHandler handler);   // empty restores exec()
// The answer of a box closed with Escape, which is also the answer of a run
// without a person: the box's escape button, else the button Qt would take for
// it (Cancel, the only button, the one rejecting button, the one "No" button);
// NoButton when the box has none of these.
int escapeAnswer(QMessageBox &box);

// Convenience forms of the static QMessageBox calls, routed through execMessageBox.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                     const QString &styleSheet = QString());
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    const QString &styleSheet = QString());
QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                     const QString &styleSheet = QString());
QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        const QString &styleSheet = QString());

// --- File dialogs --------------------------------------------------------
enum class FileDialogKind { Open, Save, Directory };
struct FileDialogRequest {
    FileDialogKind kind;
    QString caption;
    QString dir;
    QString filter;
};
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString());
using FileDialogHandler = std::function<QString(const FileDialogRequest &)>;
void setFileDialogHandler(FileDialogHandler handler);

// --- Desktop -------------------------------------------------------------
bool openUrl(const QUrl &url);
void setUrlOpener(std::function<bool(const QUrl &)> opener);
// Show a file selected in its folder (the file manager's "show in folder").
bool showInFolder(const QString &filePath);

// Audible signal; frequency and duration are a wish the platform may ignore.
void beep(int frequencyHz, int durationMs);
void setBeepHandler(std::function<void(int, int)> handler);

} // namespace Platform
