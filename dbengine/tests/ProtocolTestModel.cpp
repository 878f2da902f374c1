/*
 * Builds the surroundings for tests of the request protocol: a small store with fixed queries, a
 * server over it and a language file with the Polish error texts. Scope ties them together: its
 * constructor installs the object creator and calls Register, and its destructor calls Unregister.
 * Register makes the store and the server the program's own and writes the language file from the
 * two text tables below. Tests then send request lines through Process and can compare the bytes
 * they get with those that Reply builds for an expected body.
 */
#include "ProtocolTestModel.h"

#include "dbengine/Databaseclient.h"

#include "Dbappcommonsstrutils.h"
#include "bindings/Guitransl.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace ProtocolTestModel {

using namespace TestModel;

// Each entry becomes one "key=text" line of the language file, so a text must not contain a line
// break. Search by Code and not by position: there is no code 26, so code 25 stands at index 24
// but code 27 at index 25. The text of code 27 keeps its %s placeholder. The bytes go into the
// file unchanged, behind a UTF-8 mark, so this source has to stay in UTF-8.
const TErrorText ErrorTexts[] = {
    {1, "ERROR_USER_NOT_LOGGED", "Użytkownik nie jest zalogowany."},
    {2, "ERROR_SESSION_EXPIRED", "Wygasła sesja użytkownika; należy zalogować się ponownie."},
    {3, "ERROR_AUTH_FAILED", "Podana para loginu i hasła jest nieprawidłowa."},
    {4, "ERROR_DBSERVER_DOWN", "Serwer bazy danych nie działa prawidłowo - żądana operacja nie może zostać wykonana."},
    {5, "ERROR_DBQUERY_FAILED",
     "Nie można wykonać żądanej operacji, gdyż serwer bazy danych nie działa prawidłowo, kwerenda ma błędną składnię "
     "lub zaistniał konflikt w dostępie do danych."},
    {6, "ERROR_OBJECT_IN_USE", "Nie można uzyskać dostępu do obiektu, gdyż jest on otwarty przez innego użytkownika."},
    {7, "ERROR_INVALID_REQUEST", "Zapytanie do serwera jest nieprawidłowe."},
    {8, "ERROR_ALREADY_LOGGED", "Użytkownik jest już zalogowany."},
    {9, "ERROR_NO_PRIVILEGES", "Użytkownik nie ma dostatecznych uprawnień do wykonania tej operacji."},
    {10, "ERROR_EMPTY_QUERY_RESULT", "Zapytanie nie zwróciło wyników."},
    {11, "ERROR_UNKNOWN_COLUMN_IN_QUERY", "Zadano zapytanie o wartość nieznanej kolumny."},
    {12, "ERROR_UNKNOWN_OBJECT_TYPE", "Zażądano operacji na obiekcie nieznanego typu."},
    {13, "ERROR_UNKNOWN_ACTION_TYPE", "Zażądano operacji nieznanego typu."},
    {14, "ERROR_OBJECT_DOESNT_EXIST", "Obiekt nie istnieje."},
    {15, "ERROR_OPERATION_FORBIDDEN", "Żądana operacja jest niedozwolona."},
    {16, "ERROR_INCOMPATIBLE_CLIENT", "Niewłaściwa wersja klienta. Należy zaktualizować oprogramowanie klienckie."},
    {17, "ERROR_UNDERPRIVILEGED_LOGIN",
     "Wygasła sesja może zostać przejęta przez innego użytkownika tylko pod warunkiem, że ma on co najmniej tak samo "
     "wysokie uprawnienia jak poprzednik."},
    {18, "ERROR_LOGIN_ALREADY_EXISTS", "Istnieje już inny użytkownik o takim samym loginie."},
    {19, "ERROR_USER_SELF_DELETION", "Użytkownik nie może usunąć samego siebie."},
    {20, "ERROR_USER_SELF_REVOCATION", "Użytkownik nie może sam sobie zmienić uprawnień na niższe."},
    {21, "ERROR_USER_SELF_DEACTIVATION", "Użytkownik nie może zdezaktywować sam siebie."},
    {22, "ERROR_QUERY_DOESNT_EXIST", "Zażądano wykonania nieistniejącej kwerendy."},
    {23, "ERROR_DUPLICATED_OBJECT", "Obiekt już istnieje, a duplikaty nie są dozwolone."},
    {24, "ERROR_CSV_LACKS_REQUIRED_COLUMNS",
     "W danych wejściowych brakuje niektórych lub wszystkich wymaganych kolumn."},
    {25, "ERROR_CSV_INVALID_COLUMN_COUNT", "Ilość kolumn w wierszu niezgodna z ilością zadeklarowaną."},
    {27, "ERROR_CSV_TO_MANY_IMPORT_LINES",
     "Przekroczona maksymalna liczba wierszy w źródłowym CSV (%s). Aby zaimportować więcej danych należy podzielić je "
     "na części."},
    {28, "ERROR_INVALID_QUERY_PARAMS", "Nieprawidłowe parametry kwerendy."},
    {29, "ERROR_USER_PASSWORD_EXPIRED", "Hasło użytkownika wygasło."},
    {30, "ERROR_MISFORMATTED_USER_PASSWORD", "Nieprawidłowy format hasła użytkownika."},
    {31, "ERROR_NEW_PASSWORD_SAME_AS_PREVIOUS", "Nowe hasło nie może być takie samo jak poprzednie."},
    {32, "ERROR_USER_DOES_NOT_EXIST", "Użytkownik nie istnieje."},
    {33, "ERROR_EMAIL_SENDING_FAILED", "Nie można wysłać wiadomości e-mail."},
    {34, "ERROR_OPERATION_NOT_SUPPORTED", "Operacja nie jest obsługiwana."},
    {35, "ERROR_INVALID_REQUEST_PARAM", "Nieprawidłowy parametr żądania."},
    {36, "ERROR_GENERAL_CATASTROPHICAL_ERROR", "Ogólny katastrofalny błąd."},
    {37, "ERROR_UNINITIALIZED_ACCESS_RIGHTS", "Niezainicjowane prawa dostępu."},
    {38, "ERROR_SIGNATURE_ALREADY_EXISTS", "Istnieje już inny użytkownik o takiej samej sygnaturze."},
    {39, "ERROR_SESSION_DOES_NOT_EXIST", "Sesja nie istnieje."},
    {40, "ERROR_SELF_ADMIN_LOGOUT", "Użytkownik nie może wylogować administracyjnie sam siebie."},
    {41, "ERROR_USER_PASSWORD_DIFFER", "Hasło i jego potwierdzenie różnią się."},
    {42, "ERROR_USER_PASSWORD_EMPTY", "Hasło jest puste."},
    {43, "ERROR_USER_LOGIN_EMPTY", "Login jest pusty."},
    {44, "ERROR_MISFORMATTED_USER_LOGIN", "Nieprawidłowy format loginu użytkownika."},
    {45, "ERROR_MISFORMATTED_USER_SIGNATURE", "Nieprawidłowy format sygnatury użytkownika."},
};
// Counted here because the header declares the array without a size, which leaves sizeof nothing
// to work with elsewhere. The extern declarations in the header also matter: without them, a
// constant at this level would be visible in this file alone.
const int ErrorTextCount = static_cast<int>(sizeof ErrorTexts / sizeof ErrorTexts[0]);

// The refusals of the CSV import that name the line, the column and the text.
const char *const CsvRefusalTexts[] = {
    "ErrorCsvColumnCount=Wiersz %s pliku CSV: liczba kolumn (%s) jest inna niż liczba wybranych kolumn (%s). Nic nie "
    "zostało zaimportowane.",
    "ErrorCsvNumber=Wiersz %s pliku CSV, kolumna „%s”: tekst „%s” nie jest liczbą zapisaną z wybranym separatorem "
    "dziesiętnym („%s”). Nic nie zostało zaimportowane.",
    "ErrorCsvInteger=Wiersz %s pliku CSV, kolumna „%s”: tekst „%s” nie jest liczbą całkowitą z zakresu %s. Nic nie "
    "zostało zaimportowane.",
    "ErrorCsvDate=Wiersz %s pliku CSV, kolumna „%s”: tekst „%s” nie jest datą w wybranym formacie %s. Nic nie zostało "
    "zaimportowane.",
    "ErrorCsvNumberRange=Wiersz %s pliku CSV, kolumna „%s”: liczba „%s” jest poza zakresem tej kolumny (jej wartość "
    "bezwzględna musi być mniejsza niż %s). Nic nie zostało zaimportowane.",
    "ErrorCsvTextLength=Wiersz %s pliku CSV, kolumna „%s”: tekst „%s” jest dłuższy, niż mieści ta kolumna (najwyżej %s "
    "bajtów w zapisie UTF-8; litera z polskim znakiem zajmuje 2 bajty). Nic nie zostało zaimportowane.",
    "ErrorCsvZeroByte=Wiersz %s pliku CSV, kolumna „%s”: tekst zawiera bajt zerowy (znak NUL), którego nie może "
    "zawierać żaden tekst. Plik jest uszkodzony albo nie jest plikiem tekstowym. Nic nie zostało zaimportowane.",
    "ErrorCsvCharset=Wiersz %s pliku CSV, kolumna „%s”: bajt %s (szesnastkowo) nie jest znakiem w wybranym kodowaniu "
    "„%s”. Plik został zapisany w innym kodowaniu: %s. Nic nie zostało zaimportowane.",
    "ErrorCsvControl=Wiersz %s pliku CSV, kolumna „%s”: bajt %s (szesnastkowo) jest w wybranym kodowaniu „%s” znakiem sterującym, którego nie może zawierać żaden tekst. Plik został zapisany w innym kodowaniu: %s. Nic nie zostało zaimportowane.",
    "ErrorCsvControlBytes=Wiersz %s pliku CSV, kolumna „%s”: bajty %s (szesnastkowo) są w wybranym kodowaniu „%s” znakiem sterującym, którego nie może zawierać żaden tekst. Plik został zapisany w innym kodowaniu: %s. Nic nie zostało zaimportowane.",
    "ErrorCsvControlByte=Wiersz %s pliku CSV, kolumna „%s”: tekst zawiera bajt %s (szesnastkowo), znak sterujący, którego nie może zawierać żaden tekst. Plik jest uszkodzony albo nie jest plikiem tekstowym. Nic nie zostało zaimportowane.",
    "ErrorCsvControlChar=Wiersz %s pliku CSV, kolumna „%s”: tekst zawiera bajty %s (szesnastkowo), w wybranym "
    "kodowaniu „%s” poprawnie zapisany znak sterujący, którego nie może zawierać żaden tekst. Usuń go z pliku i "
    "zaimportuj ponownie. Nic nie zostało zaimportowane.",
    "ErrorCsvWrittenInUtf8=Plik CSV został zapisany w kodowaniu UTF-8, a nie w wybranym kodowaniu „%s”: w wierszu %s "
    "bajty %s (szesnastkowo) to w UTF-8 znak „%s”, a w wybranym kodowaniu %s. Wybierz „%s” w polu „Kodowanie:” i "
    "zaimportuj ponownie. Nic nie zostało zaimportowane.",
    "ErrorCsvUnclosedQuote=Wiersz %s pliku CSV, kolumna „%s”: cudzysłów otwierający tekst „%s” nie został zamknięty aż "
    "do końca pliku, więc cała dalsza treść pliku byłaby tym jednym tekstem. Nic nie zostało zaimportowane.",
    "ErrorCsvUtf16=Plik CSV został zapisany w kodowaniu UTF-16 (zaczyna się bajtami %s), którego nie ma w polu „Kodowanie:”. Zapisz go w kodowaniu UTF-8 i zaimportuj ponownie. Nic nie zostało zaimportowane.",
    "ErrorCsvSignInWord=Wiersz %s pliku CSV, kolumna „%s”: bajt %s (szesnastkowo) to w wybranym kodowaniu „%s” znak „%s”, który stoi w wyrazie „%s” w miejscu litery. Plik został zapisany w innym kodowaniu: %s. Nic nie zostało zaimportowane.",
    "ErrorCsvForeignLetter=Wiersz %s pliku CSV, kolumna „%s”: bajty %s (szesnastkowo) to w wybranym kodowaniu „%s” litera „%s” innego pisma, która stoi w wyrazie „%s” pisanym literami łacińskimi. Plik został zapisany w innym kodowaniu: %s. Nic nie zostało zaimportowane.",
    "ErrorCsvTextAfterQuote=Wiersz %s pliku CSV, kolumna „%s”: po cudzysłowie zamykającym tekst „%s” stoi „%s”, a powinien stać separator kolumn albo koniec wiersza. Nic nie zostało zaimportowane.",
    "CsvShownControl=znak sterujący %s (szesnastkowo)",
    "CsvShownUndefined=bajt %s (szesnastkowo), który nie jest w nim znakiem",
    "CsvShownAnd=i",
    "CsvCharsetSuggested=wybierz je w polu „Kodowanie:”, na przykład %s",
    "CsvCharsetOther=wybierz je w polu „Kodowanie:”",
    "CsvCharsetOr=lub",
    "ErrorCsvNoRecords=Plik CSV nie zawiera żadnego rekordu do zaimportowania. Nic nie zostało zmienione: pusty plik "
    "ani plik z samym wierszem nazw kolumn nie opróżnia tabeli.",
};

QString NotesText()
{
    // Holds both kinds of quotes, an angle-bracket tag, an ampersand, a CR LF and a lone LF, so
    // one cell exercises escaping and both forms of line break. ExecuteQuery takes the value from
    // here, so a test can expect the same text without a second copy of it.
    return QStringLiteral("Say \"hi\" <b> & 'bye'\r\nnext\nline");
}

// The creator that Scope hands to the model's factory. It adds the one type that the shared test
// model does not take from here and passes the others on. The new object belongs to the caller.
TBasicDataObject *CreateObject(std::uint32_t AType, bool AShallow)
{
    // AShallow makes no difference here, since a TKeyed has plain values and no child objects.
    if (AType == KeyedType)
        return new TKeyed();
    return TestModel::Create(AType, AShallow);
}

TStore::TStore()
{
    // The two signs differ: this one is for the store's own data, the next one for archives.
    // IsValidArchiveSignature compares with the same archive text, so the two places must be
    // changed together.
    VersionSign = "TV195MRV23";
    ArchiveVersionSign = "TV100MRV09_BCK";
    RegisterContainer(ChildType, QByteArray(), "Data\\children.dat", false, 0);
    RegisterContainer(ParentType, QByteArray(), "Data\\parents.dat", false, 0);
    // The items query looks records up by parent id, so it depends on this index; without it the
    // query would give its column but no rows.
    RegisterContainer(ItemType, QByteArray(), "Data\\items.dat", false, 0)->AddMultiIndex(ItemParentId);
    RegisterContainer(TMemoDictItem::ObjectType, QByteArray(), "Data\\remarks.dat", false, 0);
    TColsRange keys;
    // These columns become the key columns of the keyed table; C and D stay ordinary ones.
    keys << static_cast<unsigned int>(KeyedB) << static_cast<unsigned int>(KeyedA);
    // This table is registered with an empty name and an empty file name, and is marked as a
    // dictionary of its own, with no directory type.
    RegisterContainer(KeyedType, QByteArray(), QByteArray(), true, 0, &keys);
}

// Answers a query by adding the columns first and then the values, row after row in one flat list.
// Each row must therefore add exactly as many values as there are columns, or the cells after it
// shift. The cases return directly, and an unknown query id ends in an exception.
void TStore::ExecuteQuery(TQueryLists &AQuery)
{
    switch (AQuery.QueryId) {
    case MemoQuery: {
        AddQueryColumn(AQuery, 171, 3, QStringLiteral("Id"));
        AddQueryColumn(AQuery, 172, 3, QStringLiteral("Słownik"));
        AddQueryColumn(AQuery, 173, 10, QStringLiteral("Tekst"));
        Dbstorage::TGlobalContainer *table = RequireContainer(TMemoDictItem::ObjectType);
        // The cast holds because this table is registered for the type of TMemoDictItem. One
        // record gives three values, in the order of the three columns above.
        for (TBasicDataObject *record : table->Records) {
            auto *memo = static_cast<TMemoDictItem *>(record);
            AQuery.Values << QString::number(memo->GetId()) << memo->DictionaryId.AsString() << memo->Text.AsString();
        }
        return;
    }
    case ItemsQuery:
        // Takes the parent's id from the first query parameter and lists the ids of the items
        // found under it in column 3020.
        QueryByIndex(AQuery, ItemType, 3020, ItemParentId);
        return;
    case LettersQuery:
        AddQueryColumn(AQuery, 61, 3, QStringLiteral("Id"));
        AddQueryColumn(AQuery, 62, 6, QStringLiteral("Nazwa"));
        // Eight values over two columns make four rows. The ids have gaps, so an id cannot be
        // mistaken for a row number, and the row with id 4 has an empty text: row 2, column 1 is
        // value 2 * 2 + 1 = 5, counted from 0.
        AQuery.Values << "1"
                      << "A"
                      << "2"
                      << "B"
                      << "4"
                      << ""
                      << "8"
                      << "D";
        return;
    case NotesQuery:
        // The column titles contain quotes and angle brackets too, so a reply has to escape
        // headings as well as cells.
        AddQueryColumn(AQuery, 61, 3, QStringLiteral("Id \"x\""));
        AddQueryColumn(AQuery, 62, 10, QStringLiteral("<Uwagi>"));
        AQuery.Values << "5" << NotesText();
        return;
    default:
        // The query engine reports an unknown query by its code.
        throw Dbstorage::TStoreError(ecQueryDoesntExist);
    }
}

bool TStore::IsValidArchiveSignature(const QByteArray &AToken)
{
    // The whole token must match; a longer or shorter one is refused.
    return AToken == "TV100MRV09_BCK";
}

bool TStore::CanReadContainer(const QByteArray &, const QByteArray &AToken)
{
    // The container's name plays no part: any token other than "TMP" is accepted.
    return AToken != "TMP";
}

QString TServer::GetCustomErrorMessage(std::uint32_t)
{
    // A null string for each code, so this server adds no message of its own.
    return QString();
}

void TServer::HandleExtendedAction()
{
    // No extended actions exist here, so each one is answered with the error for an unknown
    // action.
    WriteError(ecUnknownActionType);
}

void Register(Dbstorage::TDBStorageCore &AStore, Network::TDBServerCore &AServer, testsupport::TempDir &ADir)
{
    Dbstorage::RegisterTvDBStorage(&AStore);
    Network::RegisterTvDBServer(&AServer);
    // The client is shared by the whole program, so a request or an error code left by an earlier
    // test would otherwise carry over into this one.
    Network::DatabaseClient()->GetDefaultRequest()->Clear();
    Network::DatabaseClient()->LastErrorCode = 0;
    // The file begins with the UTF-8 mark. DBSERVER is the last section opened, so the lines
    // appended below all fall into it. The bracket after the mark also ends the last hex escape; a
    // digit or a letter from A to F there would be read as part of it.
    QByteArray language = "\xEF\xBB\xBF[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n\r\n[DBSERVER]\r\n";
    for (int i = 0; i < ErrorTextCount; ++i)
        language += QByteArray(ErrorTexts[i].Key) + '=' + ErrorTexts[i].Text + "\r\n";
    // These entries already contain their key and the equals sign, so just the line end is added.
    for (const char *text : CsvRefusalTexts)
        language += QByteArray(text) + "\r\n";
    const QString path = ADir.write(QStringLiteral("polski.lng"), language);
    InitGUITransl("transl.so");
    // A failed load marks the test as failed but does not stop it, so the scope is still completed
    // and later undone.
    if (!GTL_LoadShell(QFile::encodeName(path).constData()))
        ADD_FAILURE() << "the test language does not load";
}

// Frees the translation and then takes back the registrations in reverse order, the server before
// the store. The null pointers keep the program from holding on to objects that are about to be
// destroyed.
void Unregister()
{
    FreeGUITransl();
    Network::RegisterTvDBServer(nullptr);
    Dbstorage::RegisterTvDBStorage(nullptr);
}

// The members are built before this body runs, in the order of their declaration, so the
// directory, the model, the store and the server all exist when they are registered.
Scope::Scope()
{
    Model.Factory.SetObjectCreator(&CreateObject);
    Register(Store, Server, Dir);
}

Scope::~Scope()
{
    // A destructor's body runs before the members are destroyed, so the store and the server are
    // still alive while they are unregistered.
    Unregister();
}

QByteArray Process(Network::TDBServerCore &AServer, const Network::TRequestLines &ALines)
{
    QBuffer reply;
    reply.open(QIODevice::ReadWrite);
    AServer.ProcessRequest(ALines, &reply);
    // data() gives the whole buffer whatever the write position is, so there is no need to go back
    // to the start.
    return reply.data();
}

QByteArray Reply(const QByteArray &ABody)
{
    // The body goes out as it is, but the digest is taken over its trimmed form. A body of "a"
    // followed by CR LF thus keeps its line end, gets another CR LF and then the digest of "a", as
    // 32 lower-case hex digits.
    return ABody + "\r\n" + QCryptographicHash::hash(Trim(ABody), QCryptographicHash::Md5).toHex();
}

} // namespace ProtocolTestModel
