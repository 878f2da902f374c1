#pragma once

// Scripts to the printer, to the preview window or into a PDF file, and PDF signing.
// One job runs at a time; its state lives in this unit for the length of the job.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;
class TPrintPreviewWnd;

enum TPrinterOrientation : std::uint8_t {
    poPortrait = 0,
    poLandscape = 1
};

struct TPDFParams
{
    TPrinterOrientation Orientation = poPortrait;
    std::uint32_t PageHeight = 297; // mm, paper height in portrait
    std::uint32_t PageWidth = 210;  // mm, paper width in portrait
    std::uint32_t Resolution = 300; // dots per inch of the rendered pages
    bool AsGraphics = false;        // pages as pictures instead of drawn vector pages
    bool AskForPath = false;        // ask for the target in a save dialog
    QByteArray UsersPath;           // out: the file the user chose (UTF-8)
};

void InitPDFParams(TPDFParams &AParams);
// The current printer's orientation and printable page, described as the portrait page.
void InitPDFParamsFromPrinter(TPDFParams &AParams);

// True when every page went to the printer. AFirstPage and ALastPage 0 print every page;
// pages count from 1. Without a printer it says so, offers to save the document as a PDF
// file instead (opened when written) and returns false.
bool PrintDocument(QIODevice &AScript, bool AShowProgress, int AFirstPage = 0, int ALastPage = 0);
bool PrintDocument(const QStringList &AScript, bool AShowProgress, int AFirstPage = 0, int ALastPage = 0);
bool PrintDocument(const QString &AScript, bool AShowProgress, int AFirstPage = 0, int ALastPage = 0);

// The preview window's modal result: 1 when the user pressed Print (Save), 2 when it was
// closed or the document could not be laid out. A null window is the shared print preview.
// The list form also gives the window the list (for a new layout after a paper change).
int PreviewDocument(QIODevice &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow = nullptr, bool APrecise = true);
int PreviewDocument(QStringList &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow = nullptr,
                    bool APrecise = true);
int PreviewDocument(const QString &AScript, bool AShowProgress, TPrintPreviewWnd *AWindow = nullptr,
                    bool APrecise = true);

// True when the file was written whole. A failed write is shown in an error box and leaves
// no file behind.
bool SaveDocumentToPDF(QIODevice &AScript, const QByteArray &AFileName, TPDFParams &AParams, bool AShowProgress);
bool SaveDocumentToPDF(const QStringList &AScript, const QByteArray &AFileName, TPDFParams &AParams,
                       bool AShowProgress);
bool SaveDocumentToPDF(const QString &AScript, const QByteArray &AFileName, TPDFParams &AParams, bool AShowProgress);
// The same for a script already in the renderer's form (ScriptBytes), handed to it as it is.
bool SaveDocumentBytesToPDF(const QByteArray &AScript, const QByteArray &AFileName, TPDFParams &AParams,
                            bool AShowProgress);

// The name the PDF save dialog proposes: AFileName unless it is blank, otherwise the title
// with "/", "\" and ":" made "_"; ".pdf" is added unless the name ends with it.
QString ProposedPDFFileName(const QByteArray &AFileName, const QString &ATitle);

// The lines of a script as the renderer reads them: UTF-8, each line ended with CR LF.
QByteArray ScriptBytes(const QStringList &AScript);

// ---- signing ----

struct TPDFSignatureParams
{
    QByteArray InputFileName;
    QByteArray OpenPassword;
    QByteArray SignatureFieldName;
    QByteArray OutputFileName;
    QByteArray PFXFileName;
    QByteArray PFXPassword;
    QByteArray Reason;
    QByteArray Location;
    QByteArray ContactInfo;
};

// Signs InputFileName into OutputFileName (the same file when both name it after their
// links and dots are resolved). Raises Exception with the text of the failure; the original
// file is then left as it was and no partial output remains.
void SignPDF(TPDFSignatureParams &AParams);

// The text of a signing result code of [PRINTING] (2 to 12; any other is undefined).
QByteArray SignPDFErrorText(int ACode);

// The certificate file and password of the last successful signing, kept for the run of the
// program only and never written anywhere.
extern QByteArray PDFCertificateFile;
extern QByteArray PDFCertificatePassword;
// Wipes both (and the document title); runs at exit.
void ClearPDFCertificate();
