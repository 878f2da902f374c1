/*
 * Maps font names between the toolkit's families, a stored name and a drop-down's entries,
 * comparing by the family really drawn once any bracketed foundry is cut off.
 */
#include "FontNames.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>

QString FontFamilyName(const QString &AName)
{
    // Anchored at the end, so only the last bracket goes: "A [B] [C]" becomes "A [B]".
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

QString DrawnFontFamily(const QString &AName)
{
    return FontFamilyName(QFontInfo(QFont(AName)).family());
}

void SelectDrawnFont(QComboBox *ABox, const QString &AName)
{
    // The match ignores case. A drawn family missing from the list gives way to the plain name,
    // then to entry 0; an empty box gets -1, which ChosenFontName answers with an empty name.
    int index = ABox->findText(DrawnFontFamily(AName), Qt::MatchFixedString);
    if (index < 0)
        index = ABox->findText(FontFamilyName(AName), Qt::MatchFixedString);
    ABox->setCurrentIndex(index >= 0 || ABox->count() == 0 ? index : 0);
}

QString ChosenFontName(const QComboBox *ABox, const QString &AName)
{
    if (ABox->currentIndex() < 0)
        return QString();
    const QString shown = ABox->currentText();
    const QString family = FontFamilyName(AName);
    // A face of another name drawn for it: the name stays, as a system that has the face
    // prints in it.
    if (!family.isEmpty() && family.compare(shown, Qt::CaseInsensitive) != 0
        && shown.compare(DrawnFontFamily(AName), Qt::CaseInsensitive) == 0)
        return family;
    return shown;
}
