#pragma once
#include <QPixmap>
#include <QString>

// A picture of the program's resources by path, read and rendered once: the
// status panel shows the same few pictures again with every poll.
QPixmap cachedPicture(const QString &path);

class QLabel;

// Shows the picture on the label. A label that shows this very picture is
// left alone: setting it again would lay the label out and paint it anew.
void showPicture(QLabel *label, const QPixmap &picture);
