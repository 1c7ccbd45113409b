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

void MainWindow::setInputValidations()
{
    for (const InputPatterns::Field &field : InputPatterns::validatedFields()) {
        if (auto *line = formWidget<QLineEdit>(QLatin1String(field.lineEdit)))
            line->setValidator(new QRegExpValidator(QRegExp(QLatin1String(field.pattern)), this));
    }

    struct SliderLink
    {
        const char *slider;
        const char *signal;
        const char *slot;
    };
    static const SliderLink links[] = {
        {"speakerVolumeSlider", SIGNAL(sliderMoved(int)), SLOT(speakerValueChanged(int))},
        {"speakerVolumeSlider", SIGNAL(sliderPressed()), SLOT(speakerValuePressed())},
        {"micGainSlider", SIGNAL(sliderMoved(int)), SLOT(micValueChanged(int))},
        {"micGainSlider", SIGNAL(sliderPressed()), SLOT(micValuePressed())},
        {"ringVolumeSlider", SIGNAL(sliderMoved(int)), SLOT(ringVolValueCanged(int))},
        {"ringVolumeSlider", SIGNAL(sliderPressed()), SLOT(ringVolValuePressed())},
    };
    for (const SliderLink &link : links) {
        if (auto *slider = formWidget<QSlider>(QLatin1String(link.slider)))
            connect(slider, link.signal, this, link.slot);
    }
}

namespace {
void showSliderHint(QSlider *slider, const QString &text)
{
    if (slider)
        QToolTip::showText(QCursor::pos(), text, slider->parentWidget());
}
} // namespace

void MainWindow::speakerValueChanged(int val)
{
    showSliderHint(formWidget<QSlider>(QStringLiteral("speakerVolumeSlider")), InputPatterns::volumeHint(val));
}

void MainWindow::speakerValuePressed()
{
    if (auto *slider = formWidget<QSlider>(QStringLiteral("speakerVolumeSlider")))
        speakerValueChanged(slider->sliderPosition());
}

void MainWindow::micValueChanged(int val)
{
    showSliderHint(formWidget<QSlider>(QStringLiteral("micGainSlider")), InputPatterns::micGainHint(val));
}

void MainWindow::micValuePressed()
{
    if (auto *slider = formWidget<QSlider>(QStringLiteral("micGainSlider")))
        micValueChanged(slider->sliderPosition());
}

void MainWindow::ringVolValueCanged(int val)
{
    showSliderHint(formWidget<QSlider>(QStringLiteral("ringVolumeSlider")), InputPatterns::volumeHint(val));
}

void MainWindow::ringVolValuePressed()
{
    if (auto *slider = formWidget<QSlider>(QStringLiteral("ringVolumeSlider")))
        ringVolValueCanged(slider->sliderPosition());
}
