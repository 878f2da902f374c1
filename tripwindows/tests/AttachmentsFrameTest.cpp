/*
 * Exercises the attachment list of a trip from the frame's buttons down to the model items. The
 * fixture fills FTrip->Attachments, points the frame at that same list and calls LoadList, so a
 * change made through the frame can be read back from the trip. Add and Edit open a modal window;
 * the test queues a handler in the scripted runner before the click, and the handler works the
 * window while the click is still in progress. Rows() gives what the user sees, FTrip what is
 * stored, and the two differ once an attachment is marked deleted.
 */
#include "TripWindowsTestSupport.h"

#include "tripmodel/Tvdata.h"
#include "tripwindows/AttachmentsFrm.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

using namespace TripWindowsTest;

namespace {

class Attachments : public TripWindows
{
protected:
    void SetUp() override
    {
        TripWindows::SetUp();
        FTrip = std::make_unique<TTrip>();
        // Two stored attachments (not inserted) and one already marked deleted.
        const struct
        {
            // Deleted is copied straight into FDeleted, so the third entry stays in the model list
            // while the frame leaves it out: three items, two rows.
            const char *Type, *Signature, *Description;
            bool Deleted;
        } stored[] = {
            {"faktura", "FV 118/03/2023", "Hotel Mercure Kraków, 2 noclegi", false},
            {"bilet", "PKP IC 4417", "Warszawa Centralna - Kraków Główny", false},
            {"rachunek", "R 12", "Taksówka", true},
        };
        for (const auto &a : stored) {
            auto *attachment = new TAttachment();
            attachment->Type = QString::fromUtf8(a.Type);
            attachment->Signature = QString::fromUtf8(a.Signature);
            attachment->Description = QString::fromUtf8(a.Description);
            attachment->FDeleted = a.Deleted;
            // The order of adding fixes the item indexes that the tests use later: 0 for
            // "faktura", 1 for "bilet", 2 for the deleted "rachunek".
            FTrip->Attachments->AddItem(attachment);
        }
        FFrame = std::make_unique<TAttachmentsFrame>();
        FFrame->resize(600, 240);
        // The list has to be set before LoadList, which builds the rows from it.
        FFrame->FAttachments = FTrip->Attachments;
        FFrame->LoadList();
        FFrame->show();
    }
    void TearDown() override
    {
        // The frame points at a list that belongs to the trip, so it goes first; the other order
        // would leave it with a dangling pointer.
        FFrame.reset();
        FTrip.reset();
        TripWindows::TearDown();
    }

    // Reads the tree widget and not the model, joining the first three columns with a bar, so that
    // one comparison covers texts, row order and row count.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < FFrame->List->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = FFrame->List->topLevelItem(i);
            rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        return rows;
    }

    std::unique_ptr<TTrip> FTrip;
    std::unique_ptr<TAttachmentsFrame> FFrame;
};

} // namespace

TEST_F(Attachments, TheFrameListsTheAttachmentsNotDeleted)
{
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("faktura|FV 118/03/2023|Hotel Mercure Kraków, 2 noclegi"),
                                   QStringLiteral("bilet|PKP IC 4417|Warszawa Centralna - Kraków Główny")}));
    EXPECT_TRUE(FFrame->BAdd->isEnabled());
    EXPECT_FALSE(FFrame->BEdit->isEnabled());
    EXPECT_FALSE(FFrame->BDelete->isEnabled());
    // Edit and Delete work on the current row, so they become enabled once there is one.
    FFrame->List->setCurrentItem(FFrame->List->topLevelItem(0));
    EXPECT_TRUE(FFrame->BEdit->isEnabled());
    EXPECT_TRUE(FFrame->BDelete->isEnabled());
    SaveScreenshot(FFrame.get(), QStringLiteral("AttachmentsFrame"));
}

TEST_F(Attachments, AddEditAndDelete)
{
    TScriptedModalRunner runner;
    Messageboxes::TScriptedMessageBoxes boxes;
    // One answer is queued for the one message box expected, the refusal of the blank kind.
    boxes.Answer(IDOK);
    // Added: a kind of blanks is refused, then a kind outside the list is taken.
    runner.Expect("TAttachmentWnd", TScriptedModalRunner::Do([&](TBaseForm *f) {
                      EXPECT_EQ(f->windowTitle(), QStringLiteral("Załącznik"));
                      EXPECT_EQ(Child<QComboBox>(f, "CBType")->count(), 3);
                      EXPECT_EQ(Text(f, "CBType"), QString());
                      Retype(f, "CBType", QStringLiteral("   "));
                      Click(f, "BSave");
                      // Rejected is also the result of a dialog that has not been accepted, so
                      // this shows that Save did not go through.
                      EXPECT_EQ(f->result(), int(QDialog::Rejected));
                      auto *type = Child<QComboBox>(f, "CBType");
                      // The combo box is editable, so the focus may be reported on the box itself
                      // or on its inner line edit.
                      EXPECT_TRUE(QApplication::focusWidget() == type
                                  || QApplication::focusWidget() == type->lineEdit());
                      // The blanks around the word are typed on purpose: the stored kind is
                      // expected without them.
                      Retype(f, "CBType", QStringLiteral(" paragon "));
                      Retype(f, "ESignature", QStringLiteral("P 7/2023"));
                      Retype(f, "EDescription", QStringLiteral("Parking przy dworcu"));
                      SaveScreenshot(f, QStringLiteral("AttachmentWnd"));
                      Click(f, "BSave");
                  }));
    Click(FFrame.get(), "BAdd");
    ASSERT_EQ(boxes.Shown().size(), 1);
    EXPECT_EQ(boxes.Shown()[0].Request.Text, QStringLiteral("Należy wpisać rodzaj załącznika."));
    // Three items from SetUp, the deleted one included, and the new one at index 3.
    ASSERT_EQ(FTrip->Attachments->GetItemCount(), 4);
    auto *added = dynamic_cast<TAttachment *>(FTrip->Attachments->GetItem(3));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->FInserted);
    EXPECT_EQ(added->Type.AsString(), QStringLiteral("paragon"));
    EXPECT_EQ(Rows().last(), QStringLiteral("paragon|P 7/2023|Parking przy dworcu"));

    // Added and cancelled: nothing changes.
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        Retype(f, "CBType", QStringLiteral("faktura"));
        Click(f, "BCancel");
    }));
    Click(FFrame.get(), "BAdd");
    EXPECT_EQ(FTrip->Attachments->GetItemCount(), 4);
    EXPECT_EQ(Rows().size(), 3);

    // Edited: the window shows the row's attachment; Cancel keeps it, Save stores the change.
    FFrame->List->setCurrentItem(FFrame->List->topLevelItem(1));
    // Row 1 is also item 1 here, because the deleted item comes after both visible ones.
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        EXPECT_EQ(Text(f, "CBType"), QStringLiteral("bilet"));
        EXPECT_EQ(Text(f, "ESignature"), QStringLiteral("PKP IC 4417"));
        Retype(f, "ESignature", QStringLiteral("zmiana"));
        Click(f, "BCancel");
    }));
    Click(FFrame.get(), "BEdit");
    runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *f) {
        // The signature typed before Cancel is gone, which shows that the window was filled again
        // from the attachment.
        EXPECT_EQ(Text(f, "ESignature"), QStringLiteral("PKP IC 4417"));
        Retype(f, "EDescription", QStringLiteral("Warszawa Centralna - Kraków Główny, 2 klasa "));
        Click(f, "BSave");
    }));
    // The row is not selected again: it is still current after the cancelled edit, and the Delete
    // below relies on the same after a saved one.
    Click(FFrame.get(), "BEdit");
    auto *ticket = dynamic_cast<TAttachment *>(FTrip->Attachments->GetItem(1));
    EXPECT_EQ(ticket->Signature.AsString(), QStringLiteral("PKP IC 4417"));
    EXPECT_EQ(ticket->Description.AsString(), QStringLiteral("Warszawa Centralna - Kraków Główny, 2 klasa"));
    EXPECT_EQ(Rows()[1], QStringLiteral("bilet|PKP IC 4417|Warszawa Centralna - Kraków Główny, 2 klasa"));

    // Deleted without a question: a stored one is only marked, an inserted one leaves the list.
    Click(FFrame.get(), "BDelete");
    // The pointer taken before the deletion can still be read, since a stored attachment stays in
    // the list.
    EXPECT_TRUE(ticket->FDeleted);
    EXPECT_EQ(FTrip->Attachments->GetItemCount(), 4);
    EXPECT_FALSE(FFrame->BEdit->isEnabled());
    EXPECT_FALSE(FFrame->BDelete->isEnabled());
    // Row numbers and item indexes part here: with "bilet" hidden, row 1 shows item 3, the added
    // "paragon".
    FFrame->List->setCurrentItem(FFrame->List->topLevelItem(1));
    EXPECT_EQ(FFrame->List->topLevelItem(1)->text(0), QStringLiteral("paragon"));
    Click(FFrame.get(), "BDelete");
    // What remains is "faktura" and the two marked items, so three are stored and one counts as
    // not deleted.
    EXPECT_EQ(FTrip->Attachments->GetItemCount(), 3);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("faktura|FV 118/03/2023|Hotel Mercure Kraków, 2 noclegi")});
    EXPECT_EQ(FTrip->Attachments->CountNotDeleted(), 1);
}
