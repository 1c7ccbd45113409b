#include "selectdeviceform.h"
#include "ui_selectdeviceform.h"

SelectDeviceForm::SelectDeviceForm(QWidget *parent, const QStringList &names)
    : DialogFrame(parent, Frame::Frameless), ui(new Ui::SelectDeviceForm)
{
    setDraggable(true);
    ui->setupUi(this);
    finishFrame();

    ui->deviceList->addItems(names);
    selectedIndex = -1;
    ui->selectButton->setEnabled(false);
    connect(ui->deviceList, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(sendCurrentIndex(QModelIndex)));
    connect(ui->deviceList, SIGNAL(clicked(QModelIndex)), this, SLOT(setCurrentIndex(QModelIndex)));
}

SelectDeviceForm::~SelectDeviceForm()
{
    delete ui;
}

void SelectDeviceForm::setCurrentIndex(const QModelIndex &index)
{
    selectedIndex = index.row();
    ui->selectButton->setEnabled(true);
}

void SelectDeviceForm::sendCurrentIndex(const QModelIndex &index)
{
    selectedIndex = index.row();
    chosen = true;
    emit selectDeviceIndex(selectedIndex);
    deleteLater();
}

void SelectDeviceForm::on_selectButton_clicked()
{
    if (selectedIndex == -1)
        return;
    chosen = true;
    emit selectDeviceIndex(selectedIndex);
    deleteLater();
}

void SelectDeviceForm::on_cancelButton_clicked()
{
    // Closing rejects the dialog (finished(0)); the deletion then lets the
    // opener see destroyed() and forget it.
    close();
    deleteLater();
}

void SelectDeviceForm::reject()
{
    // After a choice only the deletion is left to do: no cancel follows a choice.
    if (!chosen)
        QDialog::reject();
    deleteLater();
}

void SelectDeviceForm::on_closeSelectDeviceFormButton_clicked()
{
    on_cancelButton_clicked();
}
