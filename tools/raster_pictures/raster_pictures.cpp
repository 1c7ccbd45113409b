// Build step: renders SVG pictures to PNG files exactly as QPixmap loads them
// (size, pixels, alpha), so that the pictures the window's first frame needs
// are decoded rather than rendered at start. The SVG files stay the source:
//   raster_pictures [--font FILE]... --qrc FILE --prefix PREFIX OUTPUT_DIR SVG...
// writes OUTPUT_DIR/<name>.png for each SVG and a resource file that lists
// them as PREFIX/<name>.png. Each copy is read back and compared with the
// rendering; a copy that would not load to the same pixels fails the build.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

namespace {

QImage comparable(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Writes the PNG copy of `svg`; an empty string when all went well.
QString rasterize(const QString &svg, const QString &png)
{
    QPixmap rendered;
    if (!rendered.load(svg))
        return QStringLiteral("cannot render ") + svg;
    // Stored without compression: the copies are small, and an uncompressed
    // PNG is the cheapest to decode.
    if (!rendered.toImage().save(png, "PNG", 100))
        return QStringLiteral("cannot write ") + png;
    QPixmap loaded;
    if (!loaded.load(png))
        return QStringLiteral("cannot read back ") + png;
    if (loaded.size() != rendered.size() || loaded.devicePixelRatio() != rendered.devicePixelRatio()
        || loaded.hasAlpha() != rendered.hasAlpha() || comparable(loaded) != comparable(rendered)) {
        return QStringLiteral("the PNG copy of %1 does not load to the same picture").arg(svg);
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    QStringList fonts;
    QString qrc;
    QString prefix;
    while (args.size() >= 2 && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--font"))
            fonts << value;
        else if (option == QLatin1String("--qrc"))
            qrc = value;
        else if (option == QLatin1String("--prefix"))
            prefix = value;
        else
            args.clear();
    }
    if (qrc.isEmpty() || prefix.isEmpty() || args.size() < 2) {
        err << "usage: raster_pictures [--font FILE]... --qrc FILE --prefix PREFIX OUTPUT_DIR SVG...\n";
        return 2;
    }
    // Pictures with text draw it in the program's own fonts, as the program does.
    for (const QString &font : fonts) {
        if (QFontDatabase::addApplicationFont(font) < 0) {
            err << "cannot load the font " << font << "\n";
            return 1;
        }
    }
    const QDir outDir(args.takeFirst());
    if (!QDir().mkpath(outDir.path())) {
        err << "cannot create " << outDir.path() << "\n";
        return 1;
    }

    QString list;
    QTextStream listing(&list);
    listing << "<!DOCTYPE RCC>\n<!-- Written by raster_pictures at build time. -->\n<RCC>\n"
            << "    <qresource prefix=\"" << prefix << "\">\n";
    for (const QString &svg : args) {
        const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
        const QString png = outDir.absoluteFilePath(name);
        const QString failure = rasterize(svg, png);
        if (!failure.isEmpty()) {
            err << failure << "\n";
            return 1;
        }
        listing << "        <file alias=\"" << name.toHtmlEscaped() << "\">" << png.toHtmlEscaped() << "</file>\n";
    }
    listing << "    </qresource>\n</RCC>\n";
    QSaveFile out(qrc);
    if (!out.open(QIODevice::WriteOnly) || out.write(list.toUtf8()) < 0 || !out.commit()) {
        err << "cannot write " << qrc << "\n";
        return 1;
    }
    return 0;
}
