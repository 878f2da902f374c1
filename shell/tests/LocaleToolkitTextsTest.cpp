/*
 * Checks that the toolkit's own button texts follow the installed language and return to English
 * for one without a catalogue, reading them from message boxes that are built but never shown.
 */
#include "shell/core/Languages.h"

#include "LocaleEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

QStringList ButtonTexts(QWidget *AWidget)
{
    QStringList texts;
    // value(0) is null for a widget without a button box, so it must be given one that has it;
    // "&Tak" is compared as "Tak".
    for (QAbstractButton *button : AWidget->findChildren<QDialogButtonBox *>().value(0)->buttons())
        texts << button->text().remove(u'&');
    return texts;
}

class LocaleToolkitTexts : public ::testing::Test
{
protected:
    // Translations hold for the whole process, so Polish must not reach the tests that run later.
    void TearDown() override { InstallToolkitTranslations(QByteArray()); }
    TLocaleEnvironment Environment{"C"};
};

} // namespace

TEST_F(LocaleToolkitTexts, MessageBoxButtonsAndTheWayBack)
{
    ASSERT_TRUE(InstallToolkitTranslations("PL"));
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Pytanie"), QStringLiteral("Zapisać?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const QStringList buttons = ButtonTexts(&box);
        EXPECT_TRUE(buttons.contains(QStringLiteral("Tak"))) << buttons.join(u'|').toStdString();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Anuluj"))) << buttons.join(u'|').toStdString();
    }
    // A language without a catalogue leaves the toolkit's own English texts.
    EXPECT_FALSE(InstallToolkitTranslations("XX"));
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Cancel);
    EXPECT_EQ(ButtonTexts(&box), QStringList{QStringLiteral("Cancel")});
}
