#pragma once

// A signing certificate made with openssl at test time: Jan Kowalski of Alfa i Syn, valid
// for two days, in a PKCS#12 file protected by the password "tajne hasło".

#include "ExternalTools.h"

#include <QDir>
#include <gtest/gtest.h>

// Writes key.pem and cert.pem into ADir and both into the PKCS#12 file AP12; ACertPem (if
// given) gets the path of the certificate alone. Call through ASSERT_NO_FATAL_FAILURE.
inline void MakeTestCertificate(const QString &ADir, const QString &AP12, QString *ACertPem = nullptr)
{
    const QString key = QDir(ADir).filePath(QStringLiteral("key.pem"));
    const QString cert = QDir(ADir).filePath(QStringLiteral("cert.pem"));
    if (ACertPem)
        *ACertPem = cert;
    QByteArray out;
    ASSERT_TRUE(RunTool(QStringLiteral("openssl"),
                        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                         "-subj", "/CN=Jan Kowalski/O=Alfa i Syn"},
                        &out))
        << out.toStdString();
    ASSERT_TRUE(RunTool(QStringLiteral("openssl"),
                        {"pkcs12", "-export", "-inkey", key, "-in", cert, "-out", AP12, "-passout", "pass:tajne hasło"},
                        &out))
        << out.toStdString();
}
