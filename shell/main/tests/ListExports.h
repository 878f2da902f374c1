#pragma once
// A list's export parameter window filled in and saved, as a user does it.

#include "windows/ExportReportWnds.h"
#include "testsupport/ScriptedModalRunner.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace ShellMainTest {

// Every row, every column, into AFile, and no opening of the file afterwards.
inline TScriptedModalRunner::THandler SaveTo(const QString &AFile, const char *AButton = "BSave")
{
    return TScriptedModalRunner::Do([AFile, AButton](TBaseForm *AForm) {
        auto *w = static_cast<TExportReportBaseWnd *>(AForm);
        w->RBAll->setChecked(true);
        if (w->CBShowSaved)
            w->CBShowSaved->setChecked(false);
        for (QCheckBox *box : w->FColumnBoxes)
            box->setChecked(true);
        // A CSV file with its captions, its fields apart by commas.
        if (auto *csv = qobject_cast<TCsvReportWnd *>(AForm)) {
            csv->CBIncludeHeadingRow->setChecked(true);
            csv->RBComma->setChecked(true);
        }
        w->SetFileName(AFile);
        auto *button = w->findChild<QPushButton *>(QString::fromLatin1(AButton));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
    });
}

} // namespace ShellMainTest
