#include "FontNames.h"

#include <QFontDatabase>
#include <QRegularExpression>

QString FontFamilyName(const QString &AName)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\[\\]]*\\]\\s*$"));
    return QString(AName).remove(foundry).trimmed();
}

QStringList FontFamilyNames()
{
    QStringList names;
    for (const QString &family : QFontDatabase::families()) {
        const QString name = FontFamilyName(family);
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}
