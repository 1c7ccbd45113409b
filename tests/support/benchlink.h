#pragma once
// What the link benchmarks start with: a quiet program whose settings live in
// a folder of its own, and a link brought up to the tracker the port lister
// shows. Header only: a user links orvo_device.
#include "device/deviceinterface.h"
#include "platform/appdir.h"
#include "platform/questions.h"
#include "platform/settingsstore.h"

#include <QEventLoop>
#include <QTimer>

namespace BenchLink {

// Settings in `appDir`, the tracker's default password known, no log lines
// among the figures, and every question answered No.
inline void quietProgram(const QString &appDir)
{
    Platform::setApplicationDirOverride(appDir);
    SettingsStore::saveValue(QStringLiteral("Device"), QStringLiteral("DefaultPassword"), QStringLiteral("1234"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Platform::setQuestionHandler([](const Platform::Question &) { return int(Platform::No); });
}

// A link (no groups supported) that has found the tracker and read it; null
// when that did not end within `timeoutMs`.
inline DeviceInterface *linkUp(int timeoutMs = 5000)
{
    auto *di = new DeviceInterface;
    QObject::connect(di, &DeviceInterface::getSupportedCommands, di, [] { return QList<int>(); });
    QEventLoop loop;
    QObject::connect(di, &DeviceInterface::parceAnswerComplite, &loop, [&loop] { loop.quit(); });
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    di->enumerateDevices();
    if (loop.exec() != 0) {
        delete di;
        return nullptr;
    }
    return di;
}

} // namespace BenchLink
