#include "shell/core/Languages.h"

#include "LocaleEnvironment.h"
#include "Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QStringList ButtonTexts(QWidget *AWidget)
{
    QStringList texts;
    for (QAbstractButton *button : AWidget->findChildren<QDialogButtonBox *>().value(0)->buttons())
        texts << button->text().remove(u'&');
    return texts;
}

class LocaleToolkitTexts : public ::testing::Test
{
protected:
    void TearDown() override { InstallToolkitTranslations(QByteArray()); }
    TLocaleEnvironment Environment{"C"};
};

} // namespace

TEST_F(LocaleToolkitTexts, TheFileDialogSpeaksPolishUnderTheCLocale)
{
    ASSERT_TRUE(InstallToolkitTranslations("PL"));
    QFileDialog dialog(nullptr, QStringLiteral("Wybierz plik"), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.resize(640, 420);
    dialog.show();
    QApplication::processEvents();
    const QStringList buttons = ButtonTexts(&dialog);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Otwórz"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Anuluj"))) << buttons.join(u'|').toStdString();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    SaveScreenshot(&dialog, QStringLiteral("FileDialogPolish"));
    dialog.hide();
}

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
