#include "pictures.h"

#include <QHash>

QPixmap cachedPicture(const QString &path)
{
    static QHash<QString, QPixmap> pictures;
    auto it = pictures.constFind(path);
    if (it == pictures.constEnd())
        it = pictures.insert(path, QPixmap(path));
    return it.value();
}
