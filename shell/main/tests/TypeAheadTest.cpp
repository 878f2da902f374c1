// Keys typed at once after the key that opens a window, pressed on the keyboard of an X server
// of its own under a window manager while the machine is kept busy: every one reaches the new
// window's first field in the order typed, none is lost and none goes to the window below, so
// that what is saved is what was typed.

#include "ShellMainTestSupport.h"

#include "shell/ModalRunner.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/XServerChild.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/DictionaryWnds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace ShellMainTest;

namespace {

// Threads that keep the processors busy while they live, each for a minute and a half at most:
// by default as many as the machine has processors, two to four.
class TBusyMachine
{
public:
    explicit TBusyMachine(int ACount = std::clamp(QThread::idealThreadCount(), 2, 4))
    {
        const int count = ACount;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (int i = 0; i < count; ++i)
            FThreads.emplace_back([this, until] {
                volatile std::uint64_t spin = 0;
                while (!FStop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
                    for (int k = 0; k < 100000; ++k)
                        spin = spin + static_cast<std::uint64_t>(k);
            });
    }
    ~TBusyMachine()
    {
        FStop = true;
        for (std::thread &thread : FThreads)
            thread.join();
    }
    TBusyMachine(const TBusyMachine &) = delete;
    TBusyMachine &operator=(const TBusyMachine &) = delete;

private:
    std::atomic<bool> FStop{false};
    std::vector<std::thread> FThreads;
};

// The window that has the keyboard of the X server, or 0 when none can be told.
WId KeyboardWindow()
{
    QByteArray output;
    if (!RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &output))
        return 0;
    return output.trimmed().toULongLong();
}

// The names of the persons of the dictionary, as the database keeps them, sorted.
QStringList StoredPersonNames()
{
    auto *storage = Dbstorage::TvTripDBStorage();
    Dbstorage::TGlobalContainer *persons = storage->GetContainerByType(otPerson);
    QStringList names;
    for (TBasicDataObject *entry : storage->GetContainerByType(otPersonsDirItem)->Records.Peeked())
        if (TBasicDataObject *person = persons->PeekById(entry->FindProperty(PERSONSDIRITEM_PERSON)->AsString().toUInt()))
            names << person->FindProperty(PERSON_NAME)->AsString();
    names.sort();
    return names;
}

bool AnyVisible(const char *AClass)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits(AClass))
            return true;
    return false;
}

class TypeAhead : public StartedListTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedListTest::SetUp());
        // Each window runs its own modal loop, as in the program; a window named in Work gets
        // its work done from inside that loop.
        FPrevious = ModalRunner::SetRunner([this](TBaseForm *AForm) {
            const QString name = QString::fromLatin1(AForm->metaObject()->className());
            if (const auto work = Work.find(name); work != Work.end())
                QTimer::singleShot(0, AForm, [AForm, work = work->second] {
                    work(AForm);
                    if (AForm->isVisible())
                        AForm->reject();
                });
            // A window the keys were to close and never did fails the test rather than holding it.
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, AForm, [AForm] {
                QStringList texts;
                for (const QLineEdit *field : AForm->findChildren<QLineEdit *>())
                    texts << field->objectName() + QStringLiteral(": \"") + field->text() + u'"';
                ADD_FAILURE() << AForm->metaObject()->className() << " was still open after a minute, its fields "
                              << texts.join(QStringLiteral(", ")).toStdString();
                AForm->reject();
            });
            if (Work.find(name) == Work.end())
                limit.start(60000);
            return AForm->exec();
        });
    }
    void TearDown() override
    {
        ModalRunner::SetRunner(std::move(FPrevious));
        StartedListTest::TearDown();
    }

    std::map<QString, std::function<void(TBaseForm *)>> Work;

private:
    ModalRunner::TRunner FPrevious;
};

} // namespace

// Run on an X server with a window manager, by the test below.
TEST_F(TypeAhead, DISABLED_NamesTypedAtOnceAfterTheKeyThatOpensThePersonsWindowAreSavedWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    Messageboxes::TScriptedMessageBoxes boxes; // none expected
    QStringList typed;
    for (int i = 1; i <= 20; ++i)
        typed << QStringLiteral("Szybki%1Zenon").arg(i, 2, 10, QLatin1Char('0'));
    int saved = 0;
    Work[QStringLiteral("TPersonsListWnd")] = [&](TBaseForm *AList) {
        auto *add = AList->findChild<QAbstractButton *>(QStringLiteral("Button1"));
        ASSERT_NE(add, nullptr) << "no \"Dodaj...\" in the persons list";
        const TBusyMachine busy;
        for (const QString &name : std::as_const(typed)) {
            SCOPED_TRACE(name.toStdString());
            // As a user starts: the list has the keyboard, on its "Dodaj...".
            ASSERT_TRUE(testsupport::Await(
                [AList] { return QApplication::activeWindow() == AList && KeyboardWindow() == AList->winId(); }))
                << "the persons list never got the keyboard";
            add->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(testsupport::Await([add] { return add->hasFocus(); }));
            // Enter, the name at once and Enter to save it: one run of keys, as fast as the
            // keyboard goes, the program left to take them in as it can.
            QStringList run{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("Return")};
            for (const QChar letter : name)
                run << QString(letter); // a letter or digit is its own key's name
            run << QStringLiteral("Return");
            QProcess keys;
            keys.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), run);
            ASSERT_TRUE(testsupport::Await([&] {
                return keys.state() == QProcess::NotRunning && StoredPersonNames().size() > saved
                       && !AnyVisible("TPersonWnd");
            })) << "the person was not saved; the names kept: "
                << StoredPersonNames().join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(keys.exitCode(), 0) << keys.readAll().constData();
            ++saved;
        }
    };
    Wnd->ASavedPersons->trigger();
    EXPECT_EQ(saved, typed.size());
    EXPECT_EQ(StoredPersonNames().join(u'\n').toStdString(), typed.join(u'\n').toStdString());
}

// Run on an X server with a window manager, by the test below.
TEST_F(TypeAhead, DISABLED_NamesTypedInOneRunOfOpenTypeSaveCyclesAreSavedWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    Messageboxes::TScriptedMessageBoxes boxes; // none expected
    QStringList typed;
    for (int i = 1; i <= 5; ++i)
        typed << QStringLiteral("Bystra%1Zofia").arg(i);
    bool done = false;
    Work[QStringLiteral("TPersonsListWnd")] = [&](TBaseForm *AList) {
        auto *add = AList->findChild<QAbstractButton *>(QStringLiteral("Button1"));
        ASSERT_NE(add, nullptr) << "no \"Dodaj...\" in the persons list";
        ASSERT_TRUE(testsupport::Await(
            [AList] { return QApplication::activeWindow() == AList && KeyboardWindow() == AList->winId(); }))
            << "the persons list never got the keyboard";
        add->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::Await([add] { return add->hasFocus(); }));
        // Enter on "Dodaj...", the name and Enter to save it, five times over in one run of keys
        // a few milliseconds apart, with more busy threads than the machine may have processors:
        // the window the first Enter opens is shown again by each next one.
        const TBusyMachine busy(6);
        QStringList run{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("8")};
        for (const QString &name : std::as_const(typed)) {
            run << QStringLiteral("Return");
            for (const QChar letter : name)
                run << QString(letter);
            run << QStringLiteral("Return");
        }
        QProcess keys;
        keys.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), run);
        EXPECT_TRUE(testsupport::Await([&] {
            return keys.state() == QProcess::NotRunning && StoredPersonNames().size() >= typed.size()
                   && !AnyVisible("TPersonWnd");
        })) << "the names kept: "
            << StoredPersonNames().join(QStringLiteral(", ")).toStdString();
        keys.waitForFinished(60000);
        EXPECT_EQ(keys.exitCode(), 0) << keys.readAll().constData();
        done = true;
    };
    Wnd->ASavedPersons->trigger();
    EXPECT_TRUE(done);
    EXPECT_EQ(StoredPersonNames().join(u'\n').toStdString(), typed.join(u'\n').toStdString());
}

TEST(TypeAheadUnderAWindowManager, NamesTypedInOneRunOfOpenTypeSaveCyclesAreSavedWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer("TypeAhead.DISABLED_NamesTypedInOneRunOfOpenTypeSaveCyclesAreSavedWhole",
                                               output, true, QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}

TEST(TypeAheadUnderAWindowManager, NamesTypedAtOnceAfterTheKeyThatOpensThePersonsWindowAreSavedWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer(
        "TypeAhead.DISABLED_NamesTypedAtOnceAfterTheKeyThatOpensThePersonsWindowAreSavedWhole", output, true,
        QStringLiteral("1.5"), QSize(1366, 768)))
        << output.constData();
}
