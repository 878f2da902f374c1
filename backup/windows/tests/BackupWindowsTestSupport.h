#pragma once

// What the storage window tests share: the built-in language with the window host, the
// program's identity for the engines, named controls, and a fake FTP client that serves a
// listing from memory.

#include "BackupEnvironment.h"
#include "Ftpfilestorage.h"
#include "RemoteFileStorageBaseWnd.h"
#include "bindings/Guitransl.h"
#include "shell/Messageboxes.h"
#include "shell/ModalRunner.h"
#include "windows/ValueWnd.h"
#include "shell/QtTranslHost.h"
#include "shell/core/AppCommons.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"
#include "testsupport/ShellLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QLocale>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace BackupWindowsTest {

inline void LoadLanguage()
{
    ASSERT_TRUE(ActivateBuiltInShellLanguage());
    InstallTranslHost();
    TBackupEnvironment environment;
    FillBackupEnvironment(environment);
    SetBackupEnvironment(environment);
    Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

inline void Retype(QWidget *AWindow, const char *AEdit, const QString &AText)
{
    if (auto *edit = Child<QLineEdit>(AWindow, AEdit)) {
        edit->clear();
        TypeText(edit, AText);
    }
}

// The names of the rows the list frame shows, top down.
inline QStringList RowNames(TRemoteFileStorageDirectoryFrame *AFrame)
{
    QStringList names;
    for (int i = 0; i < AFrame->GetShownCount(); ++i)
        names << AFrame->GetShownItem(i)->Name;
    return names;
}

// The name of the control that has the focus in the window; empty when none has it.
inline QString FocusName(QWidget *AWindow)
{
    return AWindow->focusWidget() ? AWindow->focusWidget()->objectName() : QString();
}

// The remote name of an archive stored by the program at that time with that size.
inline QString ArchiveName(const char *AKind, const char *AStamp, int ASize, const char *ARandom = "123")
{
    return QStringLiteral("TV_010905_%1_%2_%3_%4")
        .arg(QLatin1String(AKind), QLatin1String(AStamp), QString::number(ASize), QLatin1String(ARandom));
}

// An FTP client that is connected without a server and lists what the test put into it.
class TFakeFtpClient : public Remotefilestorage::TFtpStorageClient
{
public:
    bool Connect() override
    {
        if (FailConnect)
            throw Exception(QStringLiteral("530 Login incorrect."));
        QString value;
        bool cancel = false;
        if (OnAskPassword)
            OnAskPassword(this, value, cancel);
        if (cancel)
            return false;
        Password = value;
        Connected = true;
        Current = Root;
        return true;
    }
    bool IsConnected() override { return Connected; }
    bool Disconnect() override
    {
        Connected = false;
        return true;
    }
    bool Refresh() override
    {
        ++Refreshes;
        if (FailRefreshPartway) {
            // As a listing cut off by the server: the old items are gone, one new came.
            Root->Clear();
            AddFile(ArchiveName("DAT", "20240401080000", 2048, "777"), 1500);
            throw Exception(QStringLiteral("426 Connection closed; transfer aborted."));
        }
        return Connected;
    }
    bool DeleteItems(std::vector<Remotefilestorage::TRemoteItem *> &AItems) override
    {
        for (auto *item : AItems)
            Deleted.append(item->Name);
        return true;
    }
    void Download(Remotefilestorage::TRemoteFile *AFile, QIODevice *ADestination) override
    {
        ADestination->write(QByteArray(qsizetype(AFile->StoredSize), 'x'));
    }
    bool ChangeDirectory(Remotefilestorage::TRemoteDirectory *ADirectory) override
    {
        Current = ADirectory;
        return true;
    }
    bool ChangeDirectoryUp() override
    {
        if (Current && Current->Parent)
            Current = static_cast<Remotefilestorage::TRemoteDirectory *>(Current->Parent);
        return true;
    }

    Remotefilestorage::TFtpFile *AddFile(const QString &AName, std::uint32_t AStored, TDateTime ATime = 45000)
    {
        auto *file = new Remotefilestorage::TFtpFile(Root);
        file->Name = AName;
        file->StoredSize = AStored;
        file->Time = ATime;
        file->ParseName();
        Root->Add(file);
        return file;
    }
    Remotefilestorage::TFtpDirectory *AddDirectory(const QString &AName)
    {
        auto *dir = new Remotefilestorage::TFtpDirectory(Root);
        dir->Name = AName;
        dir->ParseName();
        Root->Add(dir);
        return dir;
    }

    bool Connected = false;
    bool FailConnect = false;
    bool FailRefreshPartway = false;
    QString Password;
    int Refreshes = 0;
    QStringList Deleted;
};

// Answers the one-line prompts with a user name or a password and accepts any other window,
// counting what was shown.
class TPromptAnswers
{
public:
    TPromptAnswers(const QString &AUser, const QString &APassword)
    {
        FPrevious = ModalRunner::SetRunner([this, AUser, APassword](TBaseForm *AForm) {
            const QString name = QString::fromLatin1(AForm->metaObject()->className());
            Shown << name;
            if (auto *value = qobject_cast<TValueWnd *>(AForm)) {
                value->SetValue(name.contains(QLatin1String("Username"))  ? AUser
                                : name.contains(QLatin1String("DirName")) ? DirectoryName
                                                                          : APassword);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Accepted);
        });
    }
    ~TPromptAnswers() { ModalRunner::SetRunner(std::move(FPrevious)); }

    QStringList Shown;
    QString DirectoryName;

private:
    ModalRunner::TRunner FPrevious;
};

} // namespace BackupWindowsTest
