#include "pictures.h"

#include <QHash>
#include <QLabel>

QPixmap cachedPicture(const QString &path)
{
    static QHash<QString, QPixmap> pictures;
    auto it = pictures.constFind(path);
    if (it == pictures.constEnd())
        it = pictures.insert(path, QPixmap(path));
    return it.value();
}

void showPicture(QLabel *label, const QPixmap &picture)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    if (!shown.isNull() && !picture.isNull() && shown.cacheKey() == picture.cacheKey())
        return;
    label->setPixmap(picture);
}
