#pragma once
// The tracker file-system requests: their numbers, command words and the
// fixed names of the firmware image. Shared by the link's file files only.
#include "devicetypes.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace FsCmd {
constexpr CommandNumber RootDir = 300;
constexpr CommandNumber FileProperties = 301;
constexpr CommandNumber ReadChunk = 302;
constexpr CommandNumber WriteChunk = 303;
constexpr CommandNumber MakeEntry = 304;
// The listing of a transferred file that shows no chunk answer is owed any more.
constexpr CommandNumber TransferCheck = 305;
constexpr CommandNumber RemoveEntry = 306;
constexpr CommandNumber Login = 309;
constexpr CommandNumber Logout = 310;
constexpr CommandNumber ReadDir = 311;
constexpr CommandNumber MakeBeforeWrite = 312;
constexpr CommandNumber MoveEntry = 313;
constexpr CommandNumber RemoveBeforeWrite = 314;
constexpr CommandNumber ReadOpenEnded = 315;
// The removal of a partial firmware image, a step of the link's own.
constexpr CommandNumber CleanupLogin = 316;
constexpr CommandNumber CleanupRemove = 317;

constexpr int kProgressEnd = 99999;
constexpr int kProgressFull = 100000;

inline QString firmwareImage() { return QStringLiteral("/flash/update.bin"); }
inline QString firmwareName() { return QStringLiteral("update.bin"); }

inline QString lastElement(const QString &path)
{
    return path.split(QLatin1Char('/')).last();
}

// The command word of a request, as the tracker's answer carries it.
inline QString commandWord(CommandNumber cmd)
{
    switch (cmd) {
    case MakeEntry:
    case MakeBeforeWrite:
        return QStringLiteral("MkFile");
    case RemoveEntry:
    case RemoveBeforeWrite:
    case CleanupRemove:
        return QStringLiteral("RmFile");
    case MoveEntry:
        return QStringLiteral("MvFile");
    case Login:
    case CleanupLogin:
        return QStringLiteral("FsLogin");
    case Logout:
        return QStringLiteral("FsLogout");
    case ReadChunk:
    case ReadOpenEnded:
        return QStringLiteral("RdFile");
    case WriteChunk:
        return QStringLiteral("WrFile");
    default:
        return QStringLiteral("RdDir");
    }
}
// The FileStep a request is, or -1 for one that is no step of its own.
inline int fileStep(CommandNumber cmd)
{
    switch (cmd) {
    case Login:
        return int(FileStep::Login);
    case Logout:
        return int(FileStep::Logout);
    case MakeEntry:
        return int(FileStep::Make);
    case RemoveEntry:
        return int(FileStep::Remove);
    case CleanupRemove:
        return int(FileStep::RemoveImage);
    case MoveEntry:
        return int(FileStep::Move);
    default:
        return -1;
    }
}

// Reasons several file requests give; the window shows them as the link gives them.
inline QString notAnswered()
{
    return QCoreApplication::translate("DeviceInterface", "трекер не ответил");
}
inline QString notSent()
{
    return QCoreApplication::translate("DeviceInterface", "запрос не удалось отправить трекеру");
}
inline QString linkGone()
{
    return QCoreApplication::translate("DeviceInterface", "связь с трекером прервана");
}
} // namespace FsCmd
