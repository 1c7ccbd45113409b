#pragma once
#include <QPixmap>
#include <QString>

// A picture of the program's resources by path, read and rendered once: the
// status panel shows the same few pictures again with every poll.
QPixmap cachedPicture(const QString &path);
