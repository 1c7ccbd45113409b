#pragma once
#include "dialogframe.h"

namespace Ui {
class ReloadForm;
}

// Confirms the restart of the tracker.
class ReloadForm : public DialogFrame
{
    Q_OBJECT
public:
    explicit ReloadForm(QWidget *parent);
    ~ReloadForm() override;

    // The quick restart has no control on the form; kept for a future button.
    void on_fastReload_clicked();

signals:
    void fullReload();      // the user confirmed the restart
    void rebootCancel();    // the user declined
    void fastReload();      // quick restart; nothing on the form emits it

protected:
    // Esc or a close by the window system: the same as the cancel button, once.
    void reject() override;

private slots:
    void on_fullReload_clicked();
    void on_cancelReload_clicked();
    void on_closeReloadFormButton_clicked();

private:
    Ui::ReloadForm *ui;
    bool ended = false;   // an outcome has been reported
};
