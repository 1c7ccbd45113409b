// What may be typed into the numeric and name fields, and the value hints of
// the voice sliders.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "inputpatterns.h"

#include <QCursor>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSlider>
#include <QToolTip>

// Restricts typing in the listed fields by regular expression and shows a tool tip with the value
// while a voice slider is handled. Pressing a slider shows the hint before any movement by passing
// the handle's position to the same slot that dragging calls. A listed field without a line edit
// in the form is skipped.
void MainWindow::setInputValidations()
{
    for (const InputPatterns::Field &field : InputPatterns::validatedFields()) {
        if (auto *line = formLine(field.lineEdit))
            line->setValidator(new QRegExpValidator(QRegExp(field.pattern), this));
    }

    connect(ui->speakerVolumeSlider, SIGNAL(sliderMoved(int)), this, SLOT(speakerValueChanged(int)));
    connect(ui->speakerVolumeSlider, SIGNAL(sliderPressed()), this, SLOT(speakerValuePressed()));
    connect(ui->micGainSlider, SIGNAL(sliderMoved(int)), this, SLOT(micValueChanged(int)));
    connect(ui->micGainSlider, SIGNAL(sliderPressed()), this, SLOT(micValuePressed()));
    connect(ui->ringVolumeSlider, SIGNAL(sliderMoved(int)), this, SLOT(ringVolValueCanged(int)));
    connect(ui->ringVolumeSlider, SIGNAL(sliderPressed()), this, SLOT(ringVolValuePressed()));
}

namespace {
// The hint appears at the mouse pointer, not at the handle.
void showSliderHint(QSlider *slider, const QString &text)
{
    QToolTip::showText(QCursor::pos(), text, slider->parentWidget());
}
} // namespace

void MainWindow::speakerValueChanged(int val)
{
    showSliderHint(ui->speakerVolumeSlider, InputPatterns::volumeHint(val));
}

void MainWindow::speakerValuePressed()
{
    // sliderPosition() is where the handle stands, which differs from value() when tracking is
    // off, so press and drag show the same number.
    speakerValueChanged(ui->speakerVolumeSlider->sliderPosition());
}

void MainWindow::micValueChanged(int val)
{
    showSliderHint(ui->micGainSlider, InputPatterns::micGainHint(val));
}

void MainWindow::micValuePressed()
{
    micValueChanged(ui->micGainSlider->sliderPosition());
}

void MainWindow::ringVolValueCanged(int val)
{
    showSliderHint(ui->ringVolumeSlider, InputPatterns::volumeHint(val));
}

void MainWindow::ringVolValuePressed()
{
    ringVolValueCanged(ui->ringVolumeSlider->sliderPosition());
}
