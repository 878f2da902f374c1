#pragma once

// Signs a PDF file with the certificate and private key of a PKCS#12 file: an incremental
// update with a signature field whose value is a detached CMS signature
// (adbe.pkcs7.detached). Everything that knows the PDF and crypto libraries is in here.

#include <QByteArray>
#include <QString>

class TPdfSigner
{
public:
    // The result codes of a signing.
    enum TResult : int {
        srDone = 1,
        srInputNotFound = 2,
        srInputUnreadable = 3,
        srInputPassword = 4,
        srCertificateNotFound = 5,
        srCertificateInvalid = 6,
        srCertificatePassword = 7,
        srCertificateFormat = 8,
        srNoPrivateKey = 9,
        srCantWriteOutput = 10,
        srCantSign = 11,
        srFieldNameEmpty = 12,
        // The signed copy was written but could not take the original's place.
        srCantReplace = 100,
    };

    struct TRequest
    {
        QString InputFileName;
        QByteArray OpenPassword;
        QString SignatureFieldName;
        QString OutputFileName;
        QString PFXFileName;
        QByteArray PFXPassword;
        QString Reason;
        QString Location;
        QString ContactInfo;
    };

    // The signed output is made whole first and takes its target's place only through the
    // checked commit; on any failure the input and an existing output stay as they were.
    int SignFile(const TRequest &ARequest);

    // Whether two paths name one file once links and dots are resolved.
    static bool SameFile(const QString &AFirst, const QString &ASecond);
};
