#pragma once

// The remote-storage engine's own refusals that more than one of its parts raises, in the
// user's words from the language's ERRORTEXTS section.

#include <QByteArray>
#include <QString>

class QIODevice;

QString InvalidServerNameText(const QString &AHost);
QString NotConnectedText();
QString NotConnectedPop3Text();
QString Pop3ConnectionLostText();
QString NoRemoteNameText();
QString NoRemoteFileNameText();

// Writes a downloaded archive to ADestination; a short write raises EInOutError naming the
// file and the reason.
void WriteRetrieved(QIODevice *ADestination, const QByteArray &AContent);
