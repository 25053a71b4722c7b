/*
 * Lists the embedded .ttf resources once and adds a font file to the application only when its
 * family and weight are asked for. The first use() or loaded() builds the registry; both then work
 * on it under its mutex.
 */
#include "elements/app_fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRegularExpression>

#include <cstdlib>
#include <limits>

namespace qelt {

namespace {

struct FontFile {
    QString path;
    int weight = 400;
    bool added = false;
};

struct Registry {
    QMutex mutex;
    // By family without spaces, e.g. "PlusJakartaSans".
    QHash<QString, QList<FontFile>> files;
    QStringList loaded;

    Registry()
    {
        // PlusJakartaSans_700Bold.ttf gives that family and 700; a name without three digits after
        // the separator, such as Family_Regular.ttf, leaves the second group empty and counts as
        // 400.
        static const QRegularExpression named(QStringLiteral("^([^_-]+)[_-](?:(\\d{3})\\w*|\\w+)\\.ttf$"));
        QDirIterator it(QStringLiteral(":/qelt/fonts"), {QStringLiteral("*.ttf")});
        while (it.hasNext()) {
            const QString path = it.next();
            const QRegularExpressionMatch match = named.match(it.fileName());
            if (!match.hasMatch())
                continue;
            const QString weight = match.captured(2);
            files[match.captured(1)].append(FontFile{path, weight.isEmpty() ? 400 : weight.toInt()});
        }
    }
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

QString AppFonts::use(const QString &family, int weight)
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    QString key = family;
    key.remove(QLatin1Char(' '));
    auto found = r.files.find(key);
    if (found == r.files.end() || found->isEmpty())
        return family;
    FontFile *nearest = nullptr;
    int distance = std::numeric_limits<int>::max();
    for (FontFile &file : *found) {
        const int d = std::abs(file.weight - weight);
        // On a tie the heavier file wins: 500 asked of 400 and 600 gives 600. The first file
        // passes on distance alone, so nearest is set before its weight is read.
        if (d < distance || (d == distance && file.weight > nearest->weight)) {
            nearest = &file;
            distance = d;
        }
    }
    if (!nearest->added) {
        nearest->added = true;
        QFontDatabase::addApplicationFont(nearest->path);
        r.loaded.append(nearest->path.section(QLatin1Char('/'), -1));
    }
    return family;
}

QStringList AppFonts::loaded()
{
    Registry &r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.loaded;
}

} // namespace qelt
