#pragma once
// The Alt letters a window offers through the '&' of its captions.

#include <QAbstractButton>
#include <QChar>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace ShellMainTest {

// The Alt letter of a caption: the character after its single '&' ("&&" is a plain '&').
inline QChar AltLetter(const QString &ACaption)
{
    for (qsizetype i = 0; i + 1 < ACaption.size(); ++i) {
        if (ACaption[i] != u'&')
            continue;
        if (ACaption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return ACaption[i + 1].toLower();
    }
    return QChar();
}

// The Alt letters that the shown buttons, labels, group boxes and tabs of AWindow offer more
// than once, each with the captions that offer it.
inline QStringList RepeatedAltLetters(QWidget *AWindow)
{
    QMap<QChar, QStringList> offered;
    const auto offer = [&](const QString &ACaption) {
        const QChar letter = AltLetter(ACaption);
        if (!letter.isNull())
            offered[letter] << ACaption;
    };
    for (QWidget *w : AWindow->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(AWindow) || w->window() != AWindow)
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            offer(button->text());
        else if (auto *label = qobject_cast<QLabel *>(w))
            offer(label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            offer(group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    offer(tabs->tabText(i));
        }
    }
    QStringList repeated;
    for (auto it = offered.cbegin(); it != offered.cend(); ++it)
        if (it->size() > 1)
            repeated << QStringLiteral("Alt+%1: %2").arg(it.key().toUpper(), it->join(QStringLiteral(" | ")));
    return repeated;
}

// The same for every page of the window's page controls, one control at a time.
inline QStringList RepeatedAltLettersOnEveryPage(QWidget *AWindow)
{
    QStringList repeated = RepeatedAltLetters(AWindow);
    for (QTabWidget *pages : AWindow->findChildren<QTabWidget *>()) {
        if (pages->window() != AWindow)
            continue;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            for (const QString &r : RepeatedAltLetters(AWindow))
                if (!repeated.contains(r))
                    repeated << r;
        }
        pages->setCurrentIndex(shown);
    }
    return repeated;
}

} // namespace ShellMainTest
