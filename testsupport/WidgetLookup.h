#pragma once

// A window's controls found by objectName, and its buttons clicked as a user would: a missing
// control or a disabled button is a test failure that names it.

#include <QAbstractButton>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

template <class T = QWidget>
T *Child(QWidget *AWindow, const char *AName)
{
    T *child = AWindow->findChild<T *>(QString::fromLatin1(AName));
    EXPECT_NE(child, nullptr) << AName;
    return child;
}

inline void Click(QWidget *AWindow, const char *AButton)
{
    auto *button = Child<QAbstractButton>(AWindow, AButton);
    ASSERT_NE(button, nullptr) << AButton;
    ASSERT_TRUE(button->isEnabled()) << AButton << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}

// The texts of a combo box's rows, in order.
inline QStringList Rows(QComboBox *ACombo)
{
    QStringList rows;
    for (int i = 0; i < ACombo->count(); ++i)
        rows << ACombo->itemText(i);
    return rows;
}
