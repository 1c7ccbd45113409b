// The device link's questions as the program shows them: message boxes of
// the widget layer.
#include "faketransport.h"
#include "linkquestions.h"

#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/desktop.h"
#include "platform/serialports.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class TstDeviceBoxes : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        Platform::setApplicationDirOverride(m_dir->path());
    }
    void cleanup()
    {
        Platform::setMessageBoxHandler({});
        Platform::setApplicationDirOverride(QString());
        m_dir.reset();
    }

    // The link's message boxes have no parent and so none of the window's style
    // sheet: their text takes the program's font from the link's own sheet.
    void boxesUseTheProgramFont()
    {
        auto *t = new FakeTransport;
        DeviceInterface di(t);
        answerLinkQuestions(&di);
        QString family;
        Platform::setMessageBoxHandler([&family](QMessageBox &box) {
            box.ensurePolished();
            auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                label->ensurePolished();
                family = label->font().family();
            }
            return int(QMessageBox::Ok);
        });
        t->setName(QStringLiteral("ttyFAKE"));
        t->fail(Transport::PermissionError);
        QTRY_COMPARE(family, QStringLiteral("PT Sans"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TstDeviceBoxes)
#include "tst_deviceboxes.moc"
