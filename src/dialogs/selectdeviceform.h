#pragma once
#include "dialogframe.h"

#include <QModelIndex>
#include <QStringList>

namespace Ui {
class SelectDeviceForm;
}

// Lets the user pick one of several trackers found on the serial ports. The
// entries come ready-made from the device link ("<port>, S\N: <serial>"); the
// chosen row is an index into its list. A cancel is reported by finished(0);
// the dialog destroys itself on every ending. It can be dragged.
class SelectDeviceForm : public DialogFrame
{
    Q_OBJECT
public:
    SelectDeviceForm(QWidget *parent, const QStringList &names);
    ~SelectDeviceForm() override;

signals:
    void selectDeviceIndex(int index);
    void selectionCanceled();   // not emitted: a cancel goes out as finished(int)

public slots:
    void setCurrentIndex(const QModelIndex &index);
    void sendCurrentIndex(const QModelIndex &index);

protected:
    // Every close (cancel, Esc, the window system) reports finished(0) and then
    // destroys the chooser, so the opener can show the next list.
    void reject() override;

private slots:
    void on_selectButton_clicked();
    void on_cancelButton_clicked();
    void on_closeSelectDeviceFormButton_clicked();

private:
    Ui::SelectDeviceForm *ui;
    int selectedIndex = -1;
    bool chosen = false;   // a row has been reported
};
