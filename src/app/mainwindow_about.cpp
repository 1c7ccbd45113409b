// The about box, the language switch, the help document, the maker's web page
// and the settings window.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "startup.h"

#include "app/settings/settingsform.h"
#include "dialogs/aboutform.h"
#include "platform/appdir.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

void MainWindow::aboutShow()
{
    auto *form = new AboutForm(this, configuratorVersion() + QStringLiteral(" (") + buildDate() + QLatin1Char(')'));
    connect(form, SIGNAL(changeLanguage(QString)), this, SLOT(changeLanguage(QString)));
    form->setCurrentLanguage(langCode);
    form->show();
}

void MainWindow::changeLanguage(QString code)
{
    if (code != langCode) {
        SettingsForm::saveValue(QStringLiteral("Language"), QStringLiteral("lang"), code);
        langCode = code;
    }
    loadTranslation();
}

void MainWindow::loadTranslation()
{
    // A missing file leaves the translator empty: the form shows its source texts.
    QApplication::removeTranslator(&translator);
    translator.load(Platform::applicationDir() + QStringLiteral("/translations/") + langCode + QStringLiteral(".qm"));
    QApplication::installTranslator(&translator);
    ui->retranslateUi(this);
}

void MainWindow::helpShow()
{
    const QString helpDir = Platform::applicationDir() + QStringLiteral("/help");
    const QStringList files = QDir(helpDir).entryList(
        QStringList{QStringLiteral("*_") + langCode + QStringLiteral(".pdf")},
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time);
    if (files.isEmpty()) {
        Platform::warning(this, tr("Справка"), tr("Отсутствует файл справки."));
        return;
    }
    // The newest document of the current language.
    Platform::openUrl(QUrl::fromLocalFile(helpDir + QLatin1Char('/') + files.constFirst()));
}

void MainWindow::goToWebSite(QString url)
{
    Platform::openUrl(QUrl(url, QUrl::TolerantMode));
}

void MainWindow::settingShow()
{
    settingsForm->show();
}
