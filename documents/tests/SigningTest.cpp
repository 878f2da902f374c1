// PDF signing with a certificate made at test time: pdfsig checks the signature in place and
// into a new file; the failures give their codes and messages and leave the original whole;
// the two windows and the certificate remembered for the run.

#include "PrintingTestSupport.h"

#include "documents/DigitalSignatureForm.h"
#include "documents/PdfSigner.h"
#include "documents/Printing.h"
#include "base/Exception.h"
#include "testsupport/FileMode.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCertificate.h"
#include "testsupport/TypeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Comparisons with
// earlier contents therefore rely on SetUp having asserted that the PDF was written.
QByteArray ReadAll(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed ASSERT here returns from this helper only, and the
// calling test goes on, marked as failed.
void WriteAll(const QString &APath, const QByteArray &AData)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AData);
}

// Gives each test its own folder with an unsigned PDF, a working certificate and one without a
// private key. Tests may overwrite these files freely, since the next test gets new ones.
class Signing : public PrintingTest
{
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // The certificate file and password are remembered in globals for the whole run. They are
        // cleared before and after each test, so that no test signs with what another one left.
        ClearPDFCertificate();
        // Skipping here keeps the test body from running, but TearDown is still called and must
        // cope with the files not being made.
        if (!ToolInstalled(QStringLiteral("openssl")))
            GTEST_SKIP() << "openssl is not installed; scripts/install-deps.sh installs it";
        FPdf = In(QStringLiteral("dokument.pdf"));
        TPDFParams params;
        InitPDFParams(params);
        ASSERT_TRUE(SaveDocumentToPDF(TableReport(50, QStringLiteral("Do podpisu")), FPdf.toUtf8(), params, false));
        FCertificate = In(QStringLiteral("jan.p12"));
        QString cert;
        // The helper's own fatal failures would not stop SetUp, so they are checked here. The path
        // it stores in cert is the input of the openssl call below.
        ASSERT_NO_FATAL_FAILURE(MakeTestCertificate(FDir.path(), FCertificate, &cert));
        QByteArray out;
        FNoKey = In(QStringLiteral("bezklucza.p12"));
        // The -nokeys option leaves the private key out. The password is the same as for the good
        // certificate, so signing with this file gets past the password and fails on the missing
        // key, code 9 instead of 7.
        ASSERT_TRUE(RunTool(
            QStringLiteral("openssl"),
            {"pkcs12", "-export", "-nokeys", "-in", cert, "-out", FNoKey, "-passout", "pass:tajne hasło"}, &out))
            << out.toStdString();
    }
    void TearDown() override
    {
        ClearPDFCertificate();
        PrintingTest::TearDown();
    }

    QString In(const QString &AName) const { return QDir(FDir.path()).filePath(AName); }

    // A complete, valid request that signs FPdf; tests change only the field they are about.
    // Passing FPdf as AOutput means signing in place, while another path makes a signed copy.
    TPDFSignatureParams Params(const QString &AOutput) const
    {
        TPDFSignatureParams p;
        p.InputFileName = FPdf.toUtf8();
        p.SignatureFieldName = "Digital signature";
        p.OutputFileName = AOutput.toUtf8();
        p.PFXFileName = FCertificate.toUtf8();
        p.PFXPassword = "tajne hasło";
        p.Reason = "Zatwierdzenie rozliczenia";
        p.Location = "Łódź";
        p.ContactInfo = "jan@example.com";
        return p;
    }

    // pdfsig's report of AFile.
    QString PdfSig(const QString &AFile)
    {
        // The tool's success is not checked, because tests also ask about an unsigned file. They
        // judge by the text alone, which is empty if the tool could not run.
        QByteArray out;
        RunTool(QStringLiteral("pdfsig"), {AFile}, &out);
        return QString::fromUtf8(out);
    }

    // Sorted by name, so lists taken before and after a signing can be compared directly to find
    // files left over or lost.
    QStringList FilesInDir() const { return QDir(FDir.path()).entryList(QDir::Files, QDir::Name); }

    testsupport::TempDir FDir;
    QString FPdf, FCertificate, FNoKey;
};

} // namespace

TEST_F(Signing, InPlaceSignaturePassesPdfsig)
{
    REQUIRE_TOOL("pdfsig");
    REQUIRE_TOOL("qpdf");
    const QByteArray before = ReadAll(FPdf);
    const QStringList files = FilesInDir();
    TPDFSignatureParams p = Params(FPdf);
    ASSERT_NO_THROW(SignPDF(p));
    const QByteArray after = ReadAll(FPdf);
    // An incremental update: the original bytes stay at the front.
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_GT(after.size(), before.size());
    EXPECT_EQ(FilesInDir(), files); // no temporary file left
    const QString report = PdfSig(FPdf);
    EXPECT_TRUE(report.contains(QStringLiteral("Signature Field Name: Digital signature"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Signer Certificate Common Name: Jan Kowalski")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Signature is Valid"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("adbe.pkcs7.detached"))) << report.toStdString();
    QByteArray check;
    // A second opinion on the file as a whole: pdfsig looks at the signature, qpdf at the
    // structure of the PDF with the update added to its end.
    EXPECT_TRUE(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), FPdf}, &check)) << check.toStdString();
    EXPECT_TRUE(after.contains("/Reason"));
    EXPECT_TRUE(after.contains("/ContactInfo"));
}

TEST_F(Signing, ToANewFileLeavesTheOriginalAlone)
{
    REQUIRE_TOOL("pdfsig");
    const QByteArray before = ReadAll(FPdf);
    const QString signedPdf = In(QStringLiteral("podpisany.pdf"));
    TPDFSignatureParams p = Params(signedPdf);
    ASSERT_NO_THROW(SignPDF(p));
    EXPECT_EQ(ReadAll(FPdf), before);
    const QString report = PdfSig(signedPdf);
    EXPECT_TRUE(report.contains(QStringLiteral("Signature Field Name: Digital signature"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Signature is Valid"))) << report.toStdString();
    // Asks the tool as well as comparing bytes: the source must show no signature field while the
    // copy shows a valid one.
    EXPECT_FALSE(PdfSig(FPdf).contains(QStringLiteral("Signature Field Name")));
}

TEST_F(Signing, NamesOfOneFileAreComparedAfterResolvingThem)
{
    REQUIRE_TOOL("pdfsig");
    // No folder x exists, so this path names the same file only after "./x/.." has been folded
    // away as text. The next check keeps names differing only in case apart.
    EXPECT_TRUE(TPdfSigner::SameFile(FPdf, In(QStringLiteral("./x/../dokument.pdf"))));
    EXPECT_FALSE(TPdfSigner::SameFile(FPdf, In(QStringLiteral("Dokument.pdf"))));
    ASSERT_TRUE(QFile::link(FPdf, In(QStringLiteral("skrót.pdf"))));
    EXPECT_TRUE(TPdfSigner::SameFile(FPdf, In(QStringLiteral("skrót.pdf"))));

    // Signing in place through a link replaces the file the link names, and keeps the link.
    TPDFSignatureParams p = Params(In(QStringLiteral("skrót.pdf")));
    // Writing over the link itself would leave an ordinary signed file under the link's name and
    // FPdf unsigned. The two checks below catch each half of that.
    ASSERT_NO_THROW(SignPDF(p));
    EXPECT_TRUE(QFileInfo(In(QStringLiteral("skrót.pdf"))).isSymLink());
    EXPECT_TRUE(PdfSig(FPdf).contains(QStringLiteral("Signature is Valid")));
}

TEST_F(Signing, FailuresGiveTheirCodeAndMessageAndKeepTheOriginal)
{
    // The empty file and the one with plain text are both useless as certificates, yet they give
    // different codes: 6 for the empty one and 8 for the text. The third file starts like a PDF
    // but has no PDF structure.
    WriteAll(In(QStringLiteral("pusty.p12")), QByteArray());
    WriteAll(In(QStringLiteral("śmieci.p12")), QByteArray("to nie jest certyfikat"));
    WriteAll(In(QStringLiteral("śmieci.pdf")), QByteArray("%PDF-1.4 to nie jest PDF"));
    if (ToolInstalled(QStringLiteral("qpdf"))) {
        // The first password is needed to open the file, the second is the owner's, and 256 is the
        // key length. Without qpdf only this part is left out and the rest of the test still runs.
        ASSERT_TRUE(RunTool(QStringLiteral("qpdf"), {"--encrypt", "czytaj", "właściciel", "256", "--", FPdf,
                                                     In(QStringLiteral("zaszyfrowany.pdf"))}));
    }
    struct TCase
    {
        const char *Name;
        std::function<void(TPDFSignatureParams &)> Change;
        int Code;
        const char *Message;
    };
    // Each case spoils one thing in a valid request. The message is checked twice: looked up by
    // Code through SignPDFErrorText, and carried by the exception from SignPDF. A wrong password
    // and a missing one share code 7, so the user sees the same text for both.
    const TCase cases[] = {
        {"wrong password", [](TPDFSignatureParams &p) { p.PFXPassword = "złe"; }, 7,
         "Nieprawidłowe hasło certyfikatu."},
        {"no password", [](TPDFSignatureParams &p) { p.PFXPassword.clear(); }, 7, "Nieprawidłowe hasło certyfikatu."},
        {"missing certificate", [this](TPDFSignatureParams &p) { p.PFXFileName = In("brak.p12").toUtf8(); }, 5,
         "Nie znaleziono pliku certyfikatu."},
        {"unreadable certificate", [this](TPDFSignatureParams &p) { p.PFXFileName = In("pusty.p12").toUtf8(); }, 6,
         "Plik certyfikatu jest nieprawidłowy."},
        {"not a certificate", [this](TPDFSignatureParams &p) { p.PFXFileName = In("śmieci.p12").toUtf8(); }, 8,
         "Nierozpoznany format certyfikatu."},
        {"no private key", [this](TPDFSignatureParams &p) { p.PFXFileName = FNoKey.toUtf8(); }, 9,
         "W pliku certyfikatu nie znaleziono klucza prywatnego."},
        {"missing input", [this](TPDFSignatureParams &p) { p.InputFileName = In("brak.pdf").toUtf8(); }, 2,
         "Nie znaleziono źródłowego pliku PDF."},
        {"not a PDF",
         [this](TPDFSignatureParams &p) {
             p.InputFileName = In("śmieci.pdf").toUtf8();
             // Output follows input here, so this case too is a signing in place, and the
             // unreadable file is its own target.
             p.OutputFileName = p.InputFileName;
         },
         3, "Źródłowy plik PDF nie mógł zostać odczytany."},
        {"output folder missing", [this](TPDFSignatureParams &p) { p.OutputFileName = In("brak/x.pdf").toUtf8(); }, 10,
         "Nie można zapisać pliku wynikowego."},
        {"empty field name", [](TPDFSignatureParams &p) { p.SignatureFieldName = " "; }, 12,
         "Pole podpisu jest puste."},
    };
    // Taken after the helper files above were written, so that they belong to the expected list
    // and only files made by SignPDF would stand out.
    const QByteArray before = ReadAll(FPdf);
    const QStringList files = FilesInDir();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPDFSignatureParams p = Params(FPdf);
        c.Change(p);
        EXPECT_EQ(QString::fromUtf8(SignPDFErrorText(c.Code)), QString::fromUtf8(c.Message));
        try {
            SignPDF(p);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
        // In most cases FPdf is the target as well as the source, so a failure that came after the
        // target had been touched would show up here as changed bytes.
        EXPECT_EQ(ReadAll(FPdf), before);
        EXPECT_EQ(FilesInDir(), files);
    }
    if (ToolInstalled(QStringLiteral("qpdf"))) {
        // Signed into a new file, since what matters here is that a refused source leaves no
        // output behind. The request has no password for the source, only the one for the
        // certificate.
        TPDFSignatureParams p = Params(In(QStringLiteral("zaszyfrowany-podpisany.pdf")));
        p.InputFileName = In(QStringLiteral("zaszyfrowany.pdf")).toUtf8();
        try {
            SignPDF(p);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Nieprawidłowe hasło do źródłowego pliku PDF."));
        }
        EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("zaszyfrowany-podpisany.pdf"))));
    }
}

// The signing library writes the signed copy through a buffer whose last flush it does not
// check: a limit that cuts only that last piece must not leave a cut copy in the target's place.
TEST_F(Signing, ASignedCopyCutByTheFileSizeLimitIsRefusedAndTheFormerTargetStays)
{
    const QString whole = In(QStringLiteral("cały.pdf"));
    TPDFSignatureParams first = Params(whole);
    // A signing without a limit measures how long the result is, and the limits are derived from
    // that. With 60000 bytes they would be 59984, where only the last 16 bytes fail to fit, and
    // 30000, where writing stops halfway.
    ASSERT_NO_THROW(SignPDF(first));
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 8192);
    const QString target = In(QStringLiteral("podpisany.pdf"));
    const QByteArray former("poprzedni plik");
    const struct
    {
        const char *Name;
        qint64 Limit;
    } cuts[] = {{"the last piece", size - 16}, {"earlier", size / 2}};
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.Name);
        // Written anew for each cut and before the files are listed, so both rounds start from the
        // same former target and the list includes it.
        WriteAll(target, former);
        const QStringList files = FilesInDir();
        TPDFSignatureParams p = Params(target);
        {
            // The inner block lifts the limit as soon as SignPDF has ended, so it cannot disturb
            // the reading and reporting that follow.
            testsupport::ScopedFileSizeLimit limit(rlim_t(cut.Limit));
            ASSERT_TRUE(limit.Set());
            try {
                SignPDF(p);
                ADD_FAILURE() << "said signed past the limit";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message().toStdString(), "Nie można zapisać pliku wynikowego.");
            }
        }
        // Both checks are needed: the former target must be whole, and the cut copy must not
        // remain under another name either.
        EXPECT_EQ(ReadAll(target), former) << "under the target's name: " << QFileInfo(target).size() << " bytes";
        EXPECT_EQ(FilesInDir(), files);
    }
}

// A signed PDF is the user's document: a new one follows the umask, and one signed in its own
// place keeps the mode it had.
TEST_F(Signing, ANewSignedCopyFollowsTheUmaskAndOneSignedInPlaceKeepsItsMode)
{
    // A new file asks for 0666, and the mask 027 takes away group write and all rights of others:
    // 0666 without 027 is 0640.
    const testsupport::ScopedUmask umask(027);
    const QString signedPdf = In(QStringLiteral("podpisany.pdf"));
    TPDFSignatureParams copy = Params(signedPdf);
    ASSERT_NO_THROW(SignPDF(copy));
    EXPECT_EQ(testsupport::FileMode(signedPdf), 0640);

    // Gives 0604, a mode the umask could not produce, since 027 removes reading by others. If
    // signing in place made a new file without carrying the mode over, the result would differ
    // from 0604.
    ASSERT_TRUE(QFile::setPermissions(FPdf, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    TPDFSignatureParams inPlace = Params(FPdf);
    ASSERT_NO_THROW(SignPDF(inPlace));
    EXPECT_EQ(testsupport::FileMode(FPdf), 0604);
}

TEST_F(Signing, CodesOutsideTheTableAreUndefined)
{
    // Values below, above and outside the codes of the failure cases, including a negative one:
    // each must get the general text instead of reaching past the table.
    for (int code : {0, 1, 13, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(QString::fromUtf8(SignPDFErrorText(code)),
                  QStringLiteral("Nieokreślony błąd podczas podpisywania dokumentu PDF."));
    }
}

TEST_F(Signing, SignatureWindowNeedsACertificateFile)
{
    CreateDigitalSignatureWindows();
    TDigitalSignatureWnd *w = DigitalSignatureWnd;
    TScriptedModalRunner runner;
    TScriptedFileDialogs dialogs;
    // Answers are used in order: the first click on SBFile finds the dialog cancelled, the second
    // gets the certificate path.
    dialogs.Cancel().Answer(FCertificate);
    runner.Expect("TDigitalSignatureWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      w->ECertificateFile->clear();
                      EXPECT_FALSE(w->BNext->isEnabled());
                      // Spaces alone do not count as a file name, so Next stays disabled just as
                      // with an empty field.
                      TypeText(w->ECertificateFile, QStringLiteral("   "));
                      EXPECT_FALSE(w->BNext->isEnabled());
                      w->SBFile->click(); // cancelled
                      EXPECT_FALSE(w->BNext->isEnabled());
                      w->SBFile->click();
                      EXPECT_EQ(w->GetCertificateFile(), FCertificate);
                      EXPECT_TRUE(w->BNext->isEnabled());
                      // Typed with spaces around it on purpose: GetSignatureReason is expected to
                      // return it trimmed after the window closes.
                      TypeText(w->ESignatureReason, QStringLiteral("  Zatwierdzenie rozliczenia "));
                      TypeText(w->ESignatureLocation, QStringLiteral("Łódź"));
                      TypeText(w->ESignatureContact, QStringLiteral("jan.kowalski@example.com, tel. 42 123 45 67"));
                      SaveScreenshot(w, QStringLiteral("digital-signature-window"));
                      w->BNext->click();
                  }));
    runner.Expect("TDigitalSignatureWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      // The texts stay between showings.
                      EXPECT_EQ(w->GetSignatureLocation(), QStringLiteral("Łódź"));
                      EXPECT_TRUE(w->BNext->isEnabled());
                      QTest::keyClick(w, Qt::Key_Escape);
                  }));
    // The first showing ends with Next and gives 1; the second ends with Escape and gives 2. Each
    // showing uses up one of the expectations above, in order.
    EXPECT_EQ(w->ShowModal(), 1);
    EXPECT_EQ(w->GetSignatureReason(), QStringLiteral("Zatwierdzenie rozliczenia"));
    EXPECT_EQ(w->ShowModal(), 2);
    // Both requests come from the first showing; the second one opened no file dialog.
    ASSERT_EQ(dialogs.Requests().size(), 2);
    EXPECT_EQ(dialogs.Requests()[0].Kind, FileDialogs::TFileDialogKind::fdOpen);
    EXPECT_TRUE(dialogs.Requests()[0].Filter.startsWith(QStringLiteral("Certyfikaty PKCS#12 (*.p12 *.pfx)")));
}

TEST_F(Signing, PasswordWindowStartsEmptyAndTakesEnter)
{
    CreateDigitalSignatureWindows();
    TCertificatePasswordWnd *w = CertificatePasswordWnd;
    // An old password is put in before the window is shown, so the empty field seen inside proves
    // that showing it clears the text.
    w->EPassword->setText(QStringLiteral("stare"));
    TScriptedModalRunner runner;
    runner.Expect("TCertificatePasswordWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                      EXPECT_TRUE(w->EPassword->text().isEmpty());
                      EXPECT_FALSE(w->BOK->isEnabled());
                      EXPECT_EQ(w->EPassword->echoMode(), QLineEdit::Password);
                      // Enter must not accept an empty password. The same key closes the window
                      // below, once something has been typed.
                      QTest::keyClick(w->EPassword, Qt::Key_Return);
                      EXPECT_TRUE(w->isVisible()); // nothing typed: stays
                      TypeText(w->EPassword, QStringLiteral("tajne hasło"));
                      EXPECT_TRUE(w->BOK->isEnabled());
                      SaveScreenshot(w, QStringLiteral("certificate-password-window"));
                      QTest::keyClick(w->EPassword, Qt::Key_Return);
                  }));
    EXPECT_EQ(w->ShowModal(), 1);
    EXPECT_EQ(w->GetPassword(), QByteArray("tajne hasło"));
    // The password stays readable after the window closes so that the caller can fetch it; the
    // caller then has to clear it.
    w->ClearPassword();
    EXPECT_TRUE(w->GetPassword().isEmpty());
}

// The blocks build on one another through the remembered globals: a failed signing, a good one,
// one that reuses its password, and one with another certificate. Changing their order changes
// which of them should show the password window.
TEST_F(Signing, PasswordIsAskedOncePerCertificateFileInARun)
{
    REQUIRE_TOOL("pdfsig");
    CreateDigitalSignatureWindows();
    DigitalSignatureWnd->SetCertificateFile(FCertificate);
    DigitalSignatureWnd->SetSignatureReason(QStringLiteral("Rozliczenie"));
    // The password is captured by value because the returned step runs later, when the window
    // opens, and a reference to the argument might no longer be valid by then.
    const auto typePassword = [](const QString &APassword) {
        return TScriptedModalRunner::Do([APassword](TBaseForm *AForm) {
            auto *w = static_cast<TCertificatePasswordWnd *>(AForm);
            TypeText(w->EPassword, APassword);
            w->BOK->click();
        });
    };
    const QString second = In(QStringLiteral("drugi.pdf"));
    const QString third = In(QStringLiteral("trzeci.pdf"));
    // Copied before anything is signed, so each later step starts from an unsigned document.
    ASSERT_TRUE(QFile::copy(FPdf, second));
    ASSERT_TRUE(QFile::copy(FPdf, third));
    {
        // A wrong password first: nothing is remembered, so the next signing asks again.
        TScriptedModalRunner runner;
        runner.Expect("TCertificatePasswordWnd", typePassword(QStringLiteral("złe")));
        EXPECT_THROW(SignSavedPDF(FPdf.toUtf8()), Exception);
        EXPECT_TRUE(PDFCertificatePassword.isEmpty());
        EXPECT_TRUE(PDFCertificateFile.isEmpty());
    }
    {
        TScriptedModalRunner runner;
        runner.Expect("TCertificatePasswordWnd", typePassword(QStringLiteral("tajne hasło")));
        EXPECT_TRUE(SignSavedPDF(FPdf.toUtf8()));
        EXPECT_EQ(PDFCertificateFile, FCertificate.toUtf8());
        EXPECT_EQ(PDFCertificatePassword, QByteArray("tajne hasło"));
        // Once signing has succeeded the password is kept only in PDFCertificatePassword; the
        // window's own field has been emptied.
        EXPECT_TRUE(CertificatePasswordWnd->GetPassword().isEmpty());
    }
    {
        TScriptedModalRunner runner; // the same certificate: no window
        EXPECT_TRUE(SignSavedPDF(second.toUtf8()));
        EXPECT_TRUE(runner.Shown().isEmpty());
    }
    {
        // Another certificate file asks again; Cancel signs nothing.
        const QString other = In(QStringLiteral("kopia.p12"));
        ASSERT_TRUE(QFile::copy(FCertificate, other));
        // The copy has the same contents and would open with the same password, but its path
        // differs. The window must therefore appear, which shows that the password is tied to the
        // file name and not to the certificate inside.
        DigitalSignatureWnd->SetCertificateFile(other);
        const QByteArray before = ReadAll(third);
        TScriptedModalRunner runner;
        runner.Expect("TCertificatePasswordWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                          static_cast<TCertificatePasswordWnd *>(AForm)->BCancel->click();
                      }));
        EXPECT_FALSE(SignSavedPDF(third.toUtf8()));
        EXPECT_EQ(ReadAll(third), before);
        // Cancelling also drops the password remembered for the first certificate, so a later
        // signing cannot pair it with the new file.
        EXPECT_TRUE(PDFCertificatePassword.isEmpty());
    }
    // The third document is left out because its signing was cancelled. FPdf is included to show
    // that the failed first attempt did not prevent a valid signature later.
    for (const QString &file : {FPdf, second}) {
        const QString report = PdfSig(file);
        EXPECT_TRUE(report.contains(QStringLiteral("Signature Field Name: Digital signature"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Signature is Valid"))) << report.toStdString();
    }
    ClearPDFCertificate();
    EXPECT_TRUE(PDFCertificatePassword.isEmpty());
    EXPECT_TRUE(PDFCertificateFile.isEmpty());
}
