/*
 * Turns picture paths into icons and puts them on the form's navigation rows, labels and buttons.
 * When every path has an SVG suffix, the icon gets an engine that at first holds only the list;
 * its drawing and measuring go through loaded(), which builds and caches an ordinary icon per mode
 * and lends out that icon's engine. A list with a file of another type becomes an ordinary icon at
 * once.
 */
#include "formpictures.h"

#include <QtGui/private/qicon_p.h>

#include <QAbstractButton>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

namespace {

bool isSvg(const QString &path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".svg.gz"), Qt::CaseInsensitive);
}

// Holds the files an SVG icon was given and makes, per mode that is asked for,
// an ordinary SVG icon of the files that mode can show; everything is handed
// to that icon's own engine, so it draws as before.
class DeferredSvgIconEngine : public QIconEngine
{
public:
    explicit DeferredSvgIconEngine(QVector<MainForm::IconFile> files) : files(std::move(files)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (QIconEngine *engine = loaded(mode, state))
            engine->paint(painter, rect, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QIconEngine *engine = loaded(mode, state);
        return engine ? engine->pixmap(size, mode, state) : QPixmap();
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QIconEngine *engine = loaded(mode, state);
        return engine ? engine->actualSize(size, mode, state) : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        // The const_cast is needed because even a size query may have to build and cache the icon
        // of its mode.
        QIconEngine *engine = const_cast<DeferredSvgIconEngine *>(this)->loaded(mode, state);
        return engine ? engine->availableSizes(mode, state) : QList<QSize>();
    }

    void addFile(const QString &fileName, const QSize &, QIcon::Mode mode, QIcon::State state) override
    {
        files.append({fileName, mode, state});
        // Cached icons were built from the shorter list, so they are dropped and rebuilt with the
        // new file when next asked for. Engines that loaded() returned earlier go with them.
        icons.clear();
    }

    // The copy gets the file list but not the cache, so it builds its own icons when first used.
    QIconEngine *clone() const override { return new DeferredSvgIconEngine(files); }

    QString key() const override { return QStringLiteral("DeferredSvgIconEngine"); }

    void virtual_hook(int id, void *data) override
    {
        switch (id) {
        case QIconEngine::AvailableSizesHook: {
            auto &arg = *static_cast<QIconEngine::AvailableSizesArgument *>(data);
            arg.sizes = availableSizes(arg.mode, arg.state);
            break;
        }
        case QIconEngine::ScaledPixmapHook: {
            auto &arg = *static_cast<QIconEngine::ScaledPixmapArgument *>(data);
            // Passing the request on whole keeps the scale in it, which a plain pixmap() call
            // would lose.
            if (QIconEngine *engine = loaded(arg.mode, arg.state))
                engine->virtual_hook(id, data);
            else
                arg.pixmap = QPixmap();
            break;
        }
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }

private:
    // The state is not part of the cache key, because load() adds the files of both states. The
    // engine belongs to the cached icon: callers must not delete or keep it, and get null when
    // that icon has no data.
    QIconEngine *loaded(QIcon::Mode mode, QIcon::State)
    {
        auto it = icons.find(mode);
        if (it == icons.end())
            it = icons.insert(mode, load(mode));
        QIconPrivate *d = it->data_ptr();
        return d ? d->engine : nullptr;
    }

    // An SVG icon picks the file of a mode and state among the files of that
    // mode and of the normal mode, in either state; only those are read.
    QIcon load(QIcon::Mode mode) const
    {
        QIcon icon;
        for (const MainForm::IconFile &file : files) {
            if (file.mode == mode || file.mode == QIcon::Normal)
                icon.addFile(file.path, QSize(), file.mode, file.state);
        }
        // With only a Disabled file in the list, a request for Active adds nothing above, so here
        // the icon is offered every file instead.
        if (icon.isNull()) {
            for (const MainForm::IconFile &file : files)
                icon.addFile(file.path, QSize(), file.mode, file.state);
        }
        return icon;
    }

    QVector<MainForm::IconFile> files;
    QHash<int, QIcon> icons;
};

} // namespace

namespace MainForm {

QIcon deferredIcon(const QVector<IconFile> &files)
{
    // An empty list would otherwise pass the test below as all SVG and get an engine with no
    // files.
    if (files.isEmpty())
        return QIcon();
    bool allSvg = true;
    for (const IconFile &file : files)
        allSvg = allSvg && isSvg(file.path);
    if (allSvg)
        return QIcon(new DeferredSvgIconEngine(files));
    QIcon icon;
    for (const IconFile &file : files)
        icon.addFile(file.path, QSize(), file.mode, file.state);
    return icon;
}

QIcon deferredIcon(const QString &path)
{
    return deferredIcon(QVector<IconFile>{{path, QIcon::Normal, QIcon::Off}});
}

void setNavigationPictures(QListWidget *list)
{
    const QStringList rows = list->property("rowPictures").toStringList();
    for (int row = 0; row < rows.size() && row < list->count(); ++row) {
        // Empty parts are dropped, so "a.svg;" counts as one picture; a row with none, or with
        // three or more, keeps the icon it has.
        const QStringList pictures = rows.at(row).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (pictures.size() == 1) {
            list->item(row)->setIcon(deferredIcon(pictures.at(0)));
        } else if (pictures.size() == 2) {
            const QString &dark = pictures.at(0);
            const QString &light = pictures.at(1);
            list->item(row)->setIcon(deferredIcon({{dark, QIcon::Normal, QIcon::Off},
                                                   {light, QIcon::Normal, QIcon::On},
                                                   {dark, QIcon::Disabled, QIcon::Off},
                                                   {light, QIcon::Disabled, QIcon::On},
                                                   {light, QIcon::Active, QIcon::Off},
                                                   {light, QIcon::Active, QIcon::On},
                                                   {light, QIcon::Selected, QIcon::Off},
                                                   {light, QIcon::Selected, QIcon::On}}));
        }
    }
}

void loadPagePictures(QWidget *page)
{
    // findChildren() leaves out the page itself, which may carry the properties too.
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    widgets.prepend(page);
    for (QWidget *widget : qAsConst(widgets)) {
        if (widget->dynamicPropertyNames().isEmpty())
            continue;
        const QString pixmap = widget->property("deferredPixmap").toString();
        if (!pixmap.isEmpty()) {
            // QPixmap reads its file right here, while an SVG button icon below waits until it is
            // drawn. On a widget that is not a label the property has no effect.
            if (auto *label = qobject_cast<QLabel *>(widget))
                label->setPixmap(QPixmap(pixmap));
        }
        const QString icon = widget->property("deferredIcon").toString();
        if (!icon.isEmpty()) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setIcon(deferredIcon(icon));
        }
    }
}

} // namespace MainForm
