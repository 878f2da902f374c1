/*
 * Supplies the engine's shared refusal sentences, each fetched through OwnErrorText by a key with
 * a Polish text beside it, and writes a retrieved archive so that a short write becomes an
 * exception.
 */
#include "EngineTexts.h"

#include "Emailfilestorage.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

QString InvalidServerNameText(const QString &AHost)
{
    return OwnErrorText("ErrorInvalidServerName", "Nieprawidłowa nazwa serwera: „%s”.", {AHost});
}

QString NotConnectedText()
{
    return OwnErrorText("ErrorNotConnected", "Brak połączenia z serwerem.");
}

QString NotConnectedPop3Text()
{
    return OwnErrorText("ErrorNotConnectedPop3", "Brak połączenia z serwerem POP3.");
}

QString Pop3ConnectionLostText()
{
    return OwnErrorText("ErrorPop3ConnectionLost", "Połączenie z serwerem POP3 zostało przerwane.");
}

QString NoRemoteNameText()
{
    return OwnErrorText("ErrorNoRemoteName", "Dla tego pliku nie można utworzyć nazwy na serwerze.");
}

QString NoRemoteFileNameText()
{
    return OwnErrorText("ErrorNoRemoteFileName", "Nie podano nazwy pliku na serwerze.");
}

void WriteRetrieved(QIODevice *ADestination, const QByteArray &AContent)
{
    // Cleared first, so that a value left by some earlier call is not given as the reason for this
    // failure.
    errno = 0;
    if (ADestination->write(AContent) == AContent.size())
        return;
    const int error = errno;
    // A file is named with the system's reason; the toolkit's own words are English.
    if (const auto *file = qobject_cast<const QFileDevice *>(ADestination))
        throw EInOutError(FileWriteErrorText(file->fileName(), error, QString()));
    // A device that is not a file, such as a memory buffer, has no name to report, so the sentence
    // is general.
    throw EInOutError(OwnErrorText("ErrorRetrievedWrite", "Nie można zapisać pobranego archiwum."));
}
