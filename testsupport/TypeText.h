#pragma once

// For GUI tests: types a text into a widget key by key, Polish letters included
// (QTest::keyClicks takes only ASCII).

#include <QString>
#include <QWidget>
#include <QtTest/QTest>

inline void TypeText(QWidget *AWidget, const QString &AText)
{
    for (const QChar ch : AText) {
        if (ch.unicode() < 0x80 && ch.isPrint())
            QTest::keyClick(AWidget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
