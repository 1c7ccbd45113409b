#pragma once
#include "dialogframe.h"

namespace Ui {
class ViewFileForm;
}

// Shows a tracker file that the file manager copied into the viewer's own
// folder (tmp beside the program) as text and as hexadecimal bytes, then
// removes that copy. It shows itself at once; process() fills it.
class ViewFileForm : public DialogFrame
{
    Q_OBJECT
public:
    explicit ViewFileForm(QWidget *parent = nullptr);
    ~ViewFileForm() override;

    // The folder the copies to view are read into: <application folder>/tmp.
    static QString copyFolder();

    // The two panes' texts of some bytes: each byte as one character (0 as a
    // blank, 128..255 as U+FF80..U+FFFF), and as two lower-case hex digits and a blank.
    static QString textOf(const QByteArray &bytes);
    static QString hexOf(const QByteArray &bytes);

    // The full path process() reads and removes; empty until a usable name is set.
    QString filePath() const { return m_filePath; }

public slots:
    // `fileName` is the bare name of the copy inside copyFolder(). Anything
    // else (a path, "..", an empty name) is refused, so the viewer never reads
    // or removes a file outside its folder.
    void setFileName(QString fileName);
    void process();

private slots:
    void on_closeButton_clicked();

private:
    Ui::ViewFileForm *ui;
    QString m_filePath;
};
