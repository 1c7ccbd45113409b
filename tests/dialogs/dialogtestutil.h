#pragma once
// Small helpers shared by the dialog tests.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "../support/typing.h"
#include "platform/appdir.h"
#include "platform/desktop.h"

#include <QTemporaryDir>
#include <memory>

inline void pressBackspace(QWidget *w, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, Qt::Key_Backspace);
}

// Runs the deferred deletions that a dialog asked for.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks the named button, or presses Esc on the dialog for "escape".
inline void endWith(QDialog *d, const QString &button)
{
    if (button == QLatin1String("escape"))
        QTest::keyClick(d, Qt::Key_Escape);
    else
        d->findChild<QPushButton *>(button)->click();
}

// Records every message box instead of showing it and answers OK.
struct MessageBoxRecorder
{
    struct Box { QString title; QString text; QMessageBox::Icon icon; };
    QList<Box> boxes;
    MessageBoxRecorder()
    {
        Platform::setMessageBoxHandler([this](QMessageBox &box) {
            boxes.append({box.windowTitle(), box.text(), box.icon()});
            return int(QMessageBox::Ok);
        });
    }
    ~MessageBoxRecorder() { Platform::setMessageBoxHandler({}); }
};

// The frameless title bar and the fixed size every small prompt shares. The
// close button stands at `closeX` (the right end when -1); dialogs that set no
// font of their own take it from the main window's style sheet.
inline void checkFrame(QDialog *d, const QString &className, QSize size, Qt::WindowModality modality,
                       const QString &titleWidget, const QString &closeButton, const QString &titleLabel,
                       const QString &title, int closeX = -1, bool ownFont = true)
{
    QCOMPARE(d->objectName(), className);
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(d->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(d->windowModality(), modality);
    QCOMPARE(d->minimumSize(), size);
    QCOMPARE(d->maximumSize(), size);
    if (ownFont)
        QCOMPARE(d->font().family(), QStringLiteral("PT Sans"));
    auto *bar = d->findChild<QWidget *>(titleWidget);
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(0, 0, size.width(), 24));
    auto *close = d->findChild<QPushButton *>(closeButton);
    QVERIFY(close);
    QCOMPARE(close->parentWidget(), bar);
    QCOMPARE(close->geometry(), QRect(closeX < 0 ? size.width() - 23 : closeX, 1, 22, 22));
    QVERIFY(close->text().isEmpty());
    auto *label = d->findChild<QLabel *>(titleLabel);
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), bar);
    QCOMPARE(label->text(), QStringLiteral("    ") + title);
}

// A fresh program folder for one test function: the application folder points
// at a temporary folder until the next reset.
struct TempAppDir
{
    std::unique_ptr<QTemporaryDir> dir;
    void reset()
    {
        Platform::setApplicationDirOverride(QString());
        dir = std::make_unique<QTemporaryDir>();
        Platform::setApplicationDirOverride(dir->path());
    }
    ~TempAppDir() { Platform::setApplicationDirOverride(QString()); }
    QString filePath(const QString &name) const { return dir->filePath(name); }
    QString path() const { return dir->path(); }
};
