// Alt with a letter in the running program's windows: the letter is a command, never typed
// into the field that has the focus; AltGr's letters type, and the Alt shortcuts work as
// before. Once with key events as the toolkit reports them, and once through the keyboard of
// an X server of its own with the Polish layout, as a user's keys come.

#include "SavedTripTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/TypeText.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/DictionaryWnds.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWindow>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace ShellMainTest;

namespace {

class AltKeys : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // Słowniki → Osoby delegowane → Dodaj...: AWork runs in the new person's window.
    void InNewPersonWindow(const std::function<void(TPersonWnd *)> &AWork)
    {
        TScriptedModalRunner runner;
        runner.Expect("TPersonsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AList) {
                          runner.Expect("TPersonWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                            auto *person = qobject_cast<TPersonWnd *>(AForm);
                                            ASSERT_NE(person, nullptr);
                                            AWork(person);
                                        }));
                          qobject_cast<TObjectListBaseWnd *>(AList)->AAdd->trigger();
                      }));
        Wnd->ASavedPersons->trigger();
        EXPECT_EQ(runner.Pending(), 0);
    }

    // The saved trip's aim, as the database keeps it.
    QString StoredAim() const
    {
        TTrip stored;
        stored.SetId(TripId);
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&stored);
        return stored.Aim.AsString();
    }
};

// A key as the toolkit reports it: AltGr is the group switch on X11, and a keyboard without
// AltGr gives its letters with Ctrl+Alt. A Polish letter's key is its capital's code.
struct TKeyCase
{
    const char *Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char *Text;
    bool Types;
};

const TKeyCase KeyCases[] = {
    {"Alt+Z", Qt::Key_Z, Qt::AltModifier, "z", false},
    {"Alt+A", Qt::Key_A, Qt::AltModifier, "a", false},
    {"Alt+Shift+Z", Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier, "Z", false},
    {"Alt+Space", Qt::Key_Space, Qt::AltModifier, " ", false},
    {"Alt+1 on the keypad", Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier, "1", false},
    {"AltGr+A", Qt::Key(0x0104), Qt::GroupSwitchModifier, "ą", true},
    {"AltGr+Shift+S", Qt::Key(0x015A), Qt::GroupSwitchModifier | Qt::ShiftModifier, "Ś", true},
    {"AltGr+L with Alt held", Qt::Key_L, Qt::GroupSwitchModifier | Qt::AltModifier, "ł", true},
    {"Ctrl+Alt+E", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, "ę", true},
    {"a plain z", Qt::Key_Z, Qt::NoModifier, "z", true},
};

// Notes when AWidget is given a key, before any other part of the program sees it.
class TKeySeen : public QObject
{
public:
    TKeySeen(QObject *AWidget, int AKey) : FWidget(AWidget), FKey(AKey) { qApp->installEventFilter(this); }
    ~TKeySeen() override { qApp->removeEventFilter(this); }
    bool Seen() const { return FSeen; }

    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FWidget && AEvent->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(AEvent)->key() == FKey)
            FSeen = true;
        return false;
    }

private:
    QObject *FWidget;
    int FKey;
    bool FSeen = false;
};

} // namespace

TEST_F(AltKeys, AnAltLetterTypesNothingInAFieldAndAnAltGrLetterTypes)
{
    InNewPersonWindow([](TPersonWnd *APerson) {
        APerson->activateWindow();
        QApplication::setActiveWindow(APerson);
        QApplication::processEvents();
        QWidget *const fields[] = {APerson->EPost, APerson->MAddress};
        for (QWidget *field : fields) {
            for (const TKeyCase &c : KeyCases) {
                SCOPED_TRACE(field->objectName().toStdString() + ", " + c.Name);
                const auto text = [field] {
                    if (auto *edit = qobject_cast<QLineEdit *>(field))
                        return edit->text();
                    return static_cast<QPlainTextEdit *>(field)->toPlainText();
                };
                if (auto *edit = qobject_cast<QLineEdit *>(field))
                    edit->clear();
                else
                    static_cast<QPlainTextEdit *>(field)->clear();
                field->setFocus(Qt::TabFocusReason);
                TypeText(field, QStringLiteral("technik"));
                ASSERT_EQ(text().toStdString(), "technik");
                QTest::sendKeyEvent(QTest::Click, field, c.Key, QString::fromUtf8(c.Text), c.Modifiers);
                EXPECT_EQ(text().toStdString(), std::string("technik") + (c.Types ? c.Text : ""));
                EXPECT_TRUE(APerson->isVisible());
            }
        }
    });
}

// The field's own menu, opened: Alt with the letter of one of its items chooses the item, as
// it did before Alt letters stopped typing. The key comes through the menu's window, as the
// window system delivers it.
TEST_F(AltKeys, AnOpenMenuTakesTheLetterOfItsItemWithAlt)
{
    InNewPersonWindow([](TPersonWnd *APerson) {
        APerson->EPost->setText(QStringLiteral("technik"));
        APerson->EPost->selectAll();
        const std::unique_ptr<QMenu> menu(APerson->EPost->createStandardContextMenu());
        QAction *item = nullptr;
        QKeyCombination letter;
        for (QAction *action : menu->actions()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            if (action->isEnabled() && !mnemonic.isEmpty()) {
                item = action;
                letter = mnemonic[0];
                break;
            }
        }
        ASSERT_NE(item, nullptr) << "no item of the field's menu has a letter";
        bool chosen = false;
        QObject::connect(item, &QAction::triggered, [&chosen] { chosen = true; });
        menu->popup(APerson->EPost->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        ASSERT_TRUE(menu->isVisible());
        ASSERT_NE(menu->windowHandle(), nullptr);
        QTest::sendKeyEvent(QTest::Click, menu->windowHandle(), letter.key(),
                            QKeySequence(letter.key()).toString().toLower(), Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_TRUE(chosen) << item->text().toStdString();
    });
}

// Run on an X server with a window manager, by the test below.
TEST_F(AltKeys, DISABLED_TheKeyboardsAltLettersTypeNothingAndItsAltGrLettersAndAltShortcutsWork)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    QByteArray said;
    ASSERT_TRUE(RunTool(QStringLiteral("setxkbmap"), {QStringLiteral("pl")}, &said)) << said.constData();
    // Keys as xdotool names them, pressed on the X server's keyboard into the window that has
    // the keyboard.
    const auto press = [](const QStringList &AKeys) {
        QByteArray output;
        EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + AKeys, &output))
            << output.constData();
    };
    const auto type = [](const QString &AText) {
        QByteArray output;
        EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("type"), AText}, &output)) << output.constData();
    };
    // The X server's keyboard on AField's window, not only the toolkit's idea of it (a test
    // may have made the window active in the toolkit alone).
    const auto focusOn = [](QWidget *AField) {
        QWidget *window = AField->window();
        QByteArray output;
        ASSERT_TRUE(RunTool(QStringLiteral("xdotool"),
                            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())},
                            &output))
            << output.constData();
        ASSERT_TRUE(testsupport::Await([window] { return window->isActiveWindow(); }))
            << window->metaObject()->className() << " never got the keyboard";
        AField->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::Await([AField] { return AField->hasFocus(); }));
    };

    // Alt+Z, which saves a trip, and Alt+A, then AltGr+A, in a field of a window where no
    // shortcut takes them.
    QString post;
    InNewPersonWindow([&](TPersonWnd *APerson) {
        ASSERT_NO_FATAL_FAILURE(focusOn(APerson->EPost));
        type(QStringLiteral("technik"));
        ASSERT_TRUE(testsupport::Await([&] { return APerson->EPost->text() == QLatin1String("technik"); }))
            << APerson->EPost->text().toStdString();
        press({QStringLiteral("alt+z"), QStringLiteral("alt+a"), QStringLiteral("ISO_Level3_Shift+a")});
        // The AltGr letter comes last: once it is there, the Alt letters have come too.
        testsupport::Await([&] { return APerson->EPost->text().endsWith(QStringLiteral("ą")); });
        post = APerson->EPost->text();
    });
    EXPECT_EQ(post.toStdString(), "techniką");

    // The field's own menu, open: Alt with the letter of one of its items chooses it.
    QString chosenItem;
    InNewPersonWindow([&](TPersonWnd *APerson) {
        ASSERT_NO_FATAL_FAILURE(focusOn(APerson->EPost));
        APerson->EPost->setText(QStringLiteral("technik"));
        APerson->EPost->selectAll();
        const std::unique_ptr<QMenu> menu(APerson->EPost->createStandardContextMenu());
        QAction *item = nullptr;
        QString letter;
        for (QAction *action : menu->actions()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            if (action->isEnabled() && !mnemonic.isEmpty()) {
                item = action;
                letter = QKeySequence(mnemonic[0].key()).toString().toLower();
                break;
            }
        }
        ASSERT_NE(item, nullptr) << "no item of the field's menu has a letter";
        QObject::connect(item, &QAction::triggered, [&chosenItem, item] { chosenItem = item->text(); });
        menu->popup(APerson->EPost->mapToGlobal(QPoint(0, 0)));
        // The menu has the server's keyboard once it is the toolkit's open menu on screen.
        ASSERT_TRUE(testsupport::Await([&] {
            return QApplication::activePopupWidget() == menu.get() && menu->windowHandle()
                   && menu->windowHandle()->isExposed();
        }));
        // Alt held down as a hand holds it, the menu given the key, then the letter.
        TKeySeen alt(menu.get(), Qt::Key_Alt);
        QByteArray output;
        ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("alt")}, &output))
            << output.constData();
        EXPECT_TRUE(testsupport::Await([&] { return alt.Seen(); })) << "the menu never got Alt";
        QApplication::processEvents();
        press({letter});
        EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("alt")}, &output))
            << output.constData();
        testsupport::Await([&] { return !chosenItem.isEmpty() || !menu->isVisible(); });
        EXPECT_EQ(chosenItem.toStdString(), item->text().toStdString()) << "Alt+" << letter.toStdString();
    });

    // The trip editor's Alt+Z saves the trip, with the AltGr letter typed before it.
    TScriptedModalRunner runner;
    bool closedByAltZ = false;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        ASSERT_NO_FATAL_FAILURE(focusOn(AEditor->EAim));
        AEditor->EAim->selectAll();
        type(QStringLiteral("targi"));
        press({QStringLiteral("ISO_Level3_Shift+e"), QStringLiteral("alt+z")});
        closedByAltZ = testsupport::Await([AEditor] { return !AEditor->isVisible(); });
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_TRUE(closedByAltZ) << "Alt+Z did not save the trip";
    EXPECT_EQ(StoredAim().toStdString(), "targię");
}

namespace {

// The captions of the menus of ABar drawn marked: those whose place the style fills with the
// colour of a marked item for the most part.
std::string DrawnMarked(QMenuBar *ABar)
{
    const QImage drawn = ABar->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QRgb mark = ABar->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    QStringList marked;
    for (QAction *menu : ABar->actions()) {
        const QRect place = ABar->actionGeometry(menu);
        if (!menu->isVisible() || place.isEmpty())
            continue;
        const QRect pixels = QRectF(QPointF(place.topLeft()) * ratio, QSizeF(place.size()) * ratio).toRect();
        int filled = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                if (drawn.valid(x, y) && drawn.pixel(x, y) == mark)
                    ++filled;
        if (2 * filled > pixels.width() * pixels.height())
            marked << menu->text();
    }
    return marked.join(QStringLiteral(", ")).toStdString();
}

} // namespace

// Run on an X server with a window manager, by the test below.
TEST_F(AltKeys, DISABLED_AltAloneMarksTheFirstMenuAndTheArrowsMoveTheMark)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    QMenuBar *bar = Wnd->MainMenu;
    ASSERT_NE(bar, nullptr);
    QList<QAction *> menus;
    for (QAction *menu : bar->actions())
        if (menu->isVisible() && !bar->actionGeometry(menu).isEmpty())
            menus << menu;
    ASSERT_GE(menus.size(), 3);
    const auto press = [](const QString &AKey) {
        QByteArray output;
        EXPECT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), AKey}, &output)) << output.constData();
    };
    QByteArray output;
    ASSERT_TRUE(RunTool(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(Wnd->winId())},
                        &output))
        << output.constData();
    ASSERT_TRUE(testsupport::AwaitKeyboard(*Wnd)) << "the main window never got the keyboard";
    // Each step: the keys pressed, the menu that has the keys then (-1: none) and whether a
    // menu is open.
    const struct
    {
        const char *Key;
        int Marked;
        bool Open;
    } steps[] = {{"alt", 0, false}, {"Right", 1, false},  {"Right", 2, false}, {"Left", 1, false},
                 {"Down", 1, true},  {"Escape", 1, false}, {"Escape", -1, false}, {"alt", 0, false},
                 {"Escape", -1, false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string("after ") + step.Key);
        press(QString::fromLatin1(step.Key));
        QAction *expected = step.Marked >= 0 ? menus.at(step.Marked) : nullptr;
        const auto open = [&] { return QApplication::activePopupWidget() != nullptr; };
        EXPECT_TRUE(testsupport::Await([&] { return bar->activeAction() == expected && open() == step.Open; }))
            << "the keys are on " << (bar->activeAction() ? bar->activeAction()->text().toStdString() : "no menu")
            << (open() ? ", a menu open" : ", no menu open");
        if (step.Open) {
            EXPECT_EQ(QApplication::activePopupWidget(), expected->menu());
            continue;
        }
        EXPECT_EQ(DrawnMarked(bar), expected ? expected->text().toStdString() : "") << "drawn marked";
    }
}

TEST(LocaleAltKeysOnAnXServer, AltAloneMarksTheFirstMenuAndTheArrowsMoveTheMark)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(
        testsupport::PassesOnAnXServer("AltKeys.DISABLED_AltAloneMarksTheFirstMenuAndTheArrowsMoveTheMark", output, true))
        << output.constData();
}

TEST(LocaleAltKeysOnAnXServer, TheKeyboardsAltLettersTypeNothingAndItsAltGrLettersAndAltShortcutsWork)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xdotool", "setxkbmap"}))
        GTEST_SKIP() << "no " << tool << " to press keys on an X server with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer(
        "AltKeys.DISABLED_TheKeyboardsAltLettersTypeNothingAndItsAltGrLettersAndAltShortcutsWork", output, true))
        << output.constData();
}
