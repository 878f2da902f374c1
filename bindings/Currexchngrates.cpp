#include "Currexchngrates.h"

#include "base/Clock.h"
#include "base/CurlSupport.h"
#include "base/Exception.h"
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

std::uint32_t (*CER_CreateTable)() = nullptr;
std::uint32_t (*CER_GetTableCount)() = nullptr;
void (*CER_DeleteAllTables)() = nullptr;
bool (*CER_UpdateTableFromURL)(std::uint32_t, const char *) = nullptr;
void (*CER_GetLastError)(char *, std::uint32_t) = nullptr;
std::int32_t (*CER_FindCurrencyByCode)(std::uint32_t, const char *) = nullptr;
double (*CER_GetCurrencyRate)(std::uint32_t, std::uint32_t) = nullptr;
std::uint32_t (*CER_GetCurrencyDenominator)(std::uint32_t, std::uint32_t) = nullptr;
bool (*CER_DeleteTable)(std::uint32_t) = nullptr;
void (*CER_ClearTable)(std::uint32_t) = nullptr;
void (*CER_GetTableNo)(std::uint32_t, char *, std::uint32_t) = nullptr;
double (*CER_GetTableDate)(std::uint32_t) = nullptr;
std::uint32_t (*CER_GetCurrencyCount)(std::uint32_t) = nullptr;
std::int32_t (*CER_FindCurrencyByName)(std::uint32_t, const char *) = nullptr;
std::int32_t (*CER_FindCurrencyByCountry)(std::uint32_t, const char *) = nullptr;

namespace {

Bindings::TModule &Module()
{
    static Bindings::TModule module;
    return module;
}

QByteArray &BankAddressOverride()
{
    static QByteArray address;
    return address;
}

std::atomic<int> &TimeLimitOverride()
{
    static std::atomic<int> ms{0};
    return ms;
}

const QDate KEpoch(1899, 12, 30);

double ToDays(const QDateTime &ATime)
{
    const QTime t = ATime.time();
    return double(KEpoch.daysTo(ATime.date())) + (t.msecsSinceStartOfDay() / 86400000.0);
}

// Shared by the waiting thread and the download thread; whichever lets go last frees it,
// so a download that was given up ends by itself without touching anything else.
struct THttpThreadParams
{
    quint16 Year = 0;
    int CurrentYear = 0;
    QByteArray Address;
    QByteArray Document;
    // What went wrong, raised again where the caller waits: its type chooses the words there.
    std::exception_ptr Failure;
    std::atomic<bool> Done{false};
    std::atomic<bool> Abort{false};
    int TimeLimitMs = 30000;
};

size_t AppendChunk(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *buffer = static_cast<QByteArray *>(AUser);
    const size_t n = ASize * ACount;
    // A year's directory is tens of kilobytes; anything this large is not one.
    if (size_t(buffer->size()) + n > (8u << 20))
        return 0;
    buffer->append(AData, qsizetype(n));
    return n;
}

int CheckAbort(void *AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> *>(AUser)->load() ? 1 : 0;
}

// One file of the bank's directory, appended to ABuffer; raises Exception.
void FetchInto(THttpThreadParams &AParams, const QByteArray &AFile, QByteArray &ABuffer)
{
    const QByteArray url = AParams.Address + AFile;
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    // Run off the main thread, away from the language: the window finds the words.
    if (!curl)
        throw Currexchngrates::ENetworkStart();
    CURL *h = curl.get();
    char errbuf[CURL_ERROR_SIZE] = {};
    const long limit = AParams.TimeLimitMs;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // https: TLS 1.2 or later, the peer verified against the system's authorities.
    CurlSupport::ApplyTls(h, 3, QString());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limit);
    CurlSupport::ApplyReadTimeout(h, AParams.TimeLimitMs);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendChunk);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &ABuffer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &AParams.Abort);
    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK)
        return;
    if (rc == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        throw Exception(QStringLiteral("Serwer zgłosił błąd HTTP %1 (%2).").arg(status).arg(QString::fromUtf8(url)));
    }
    const QUrl address(QString::fromUtf8(url));
    const QString text =
        QStringLiteral("%1 (%2)").arg(CurlSupport::ErrorText(rc, errbuf, address.host(), 0, CurlSupport::saBuiltIn),
                                      QString::fromUtf8(url));
    // No network, or no bank at the other end: the user is told so plainly, not the address.
    if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT)
        throw Currexchngrates::ENoConnection(text);
    throw Exception(text);
}

void DownloadThread(std::shared_ptr<THttpThreadParams> AParams)
{
    THttpThreadParams &p = *AParams;
    QByteArray stream;
    try {
        // The previous year first: a date before this year's first table finds the last
        // table of the year before, and the backward scan meets the newest tables first.
        if (p.Year > 2002) {
            FetchInto(p, "dir" + QByteArray::number(p.Year - 1) + ".txt", stream);
            stream.append("\r\n");
            p.Document = stream;
        }
        FetchInto(p, p.Year == p.CurrentYear ? QByteArray("dir.txt") : "dir" + QByteArray::number(p.Year) + ".txt",
                  stream);
        p.Document = stream;
    } catch (const std::exception &) {
        p.Failure = std::current_exception();
    }
    p.Done.store(true);
}

// Waits for ADone, keeping the program's windows painted; false when ALimitMs ran out.
bool WaitFor(const std::function<bool()> &ADone, int ALimitMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (!ADone()) {
        if (ALimitMs >= 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ALimitMs))
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::atomic<bool> &Busy()
{
    static std::atomic<bool> busy{false};
    return busy;
}

} // namespace

#define BIND(name) Bindings::TModule::Bind(#name, name)

void InitCurrExchngRates(const QByteArray &APath)
{
    QString path = QFile::decodeName(APath);
    if (path.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        path = path.left(path.size() - 4) + QLatin1String(".so");
    const bool loaded = Module().Load(
        path, {BIND(CER_CreateTable), BIND(CER_GetTableCount), BIND(CER_DeleteAllTables), BIND(CER_UpdateTableFromURL),
               BIND(CER_GetLastError), BIND(CER_FindCurrencyByCode), BIND(CER_GetCurrencyRate),
               BIND(CER_GetCurrencyDenominator), BIND(CER_DeleteTable), BIND(CER_ClearTable), BIND(CER_GetTableNo),
               BIND(CER_GetTableDate), BIND(CER_GetCurrencyCount), BIND(CER_FindCurrencyByName),
               BIND(CER_FindCurrencyByCountry)});
    if (!loaded)
        throw Exception(QStringLiteral("Cannot initialize %1").arg(QFileInfo(path).fileName()));
}

void FreeCurrExchngRates()
{
    Module().Unload();
}

namespace Currexchngrates {

QByteArray BankAddress()
{
    return BankAddressOverride().isEmpty() ? QByteArray(KBankAddress) : BankAddressOverride();
}

void SetBankAddress(const QByteArray &AAddress)
{
    BankAddressOverride() = AAddress;
}

int DownloadTimeLimitMs()
{
    const int ms = TimeLimitOverride().load();
    return ms > 0 ? ms : 30000;
}

void SetDownloadTimeLimitMs(int AMs)
{
    TimeLimitOverride() = AMs;
}

QByteArray FindTableAddress(char ALetter, double ADate)
{
    const char letter = char(QChar::fromLatin1(ALetter).toLower().toLatin1());
    const QDateTime now = Clock::CurrentDateTime();
    if (ADate == 0)
        ADate = ToDays(now);
    if (ADate < double(KEpoch.daysTo(QDate(2002, 1, 2))))
        return QByteArray();

    CurlSupport::GlobalInit();
    auto params = std::make_shared<THttpThreadParams>();
    params->Year = quint16(KEpoch.addDays(qint64(ADate)).year());
    params->CurrentYear = now.date().year();
    params->Address = BankAddress();
    params->TimeLimitMs = DownloadTimeLimitMs();
    std::thread download(DownloadThread, params);
    // Whatever leaves early lets the thread end by itself; a thread object still joined to its
    // thread would end the program.
    struct TLetGo
    {
        std::thread &Thread;
        ~TLetGo()
        {
            if (Thread.joinable())
                Thread.detach();
        }
    } letGo{download};

    if (!WaitFor([&] { return params->Done.load(); }, params->TimeLimitMs)) {
        // Given up: the thread sees the flag at its next progress call and ends by itself.
        params->Abort.store(true);
        // The bank's address is built in, and a firewall that drops the packets ends so.
        throw Exception(QString::fromUtf8(KTimeoutText) + QLatin1Char(' ') + CurlSupport::AdviceForBuiltIn());
    }
    // Done: the thread is only ending, and is let end before the program goes on, so that
    // nothing of it is left running when the program ends.
    download.join();
    if (params->Failure)
        std::rethrow_exception(params->Failure);

    static const QRegularExpression baseName(QStringLiteral("^[a-z0-9]+$"));
    const QList<QByteArray> lines = params->Document.split('\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QByteArray line = lines[i].toLower().trimmed();
        if (line.size() < 3)
            continue;
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        if (!line.startsWith(letter))
            continue;
        double tableDate = ToDays(now);
        if (line.size() >= 11) {
            bool okY = false, okM = false, okD = false;
            const int yy = line.mid(5, 2).toInt(&okY), mm = line.mid(7, 2).toInt(&okM), dd = line.mid(9, 2).toInt(&okD);
            const QDate d(2000 + yy, mm, dd);
            if (okY && okM && okD && d.isValid())
                tableDate = double(KEpoch.daysTo(d));
        }
        // Only a plain base name becomes part of an address.
        if (ADate >= tableDate && baseName.match(QString::fromLatin1(line)).hasMatch())
            return params->Address + line + ".xml";
    }
    return QByteArray();
}

TUpdateResult UpdateTables(char AKind, double ADate)
{
    const bool wantA = AKind == 0 || AKind == 'A' || AKind == 'a';
    const bool wantB = AKind == 0 || AKind == 'B' || AKind == 'b';
    if (!wantA && !wantB)
        return urWrongKind;
    if (Busy().exchange(true))
        return urBusy;
    struct TRelease
    {
        ~TRelease() { Busy() = false; }
    } release;
    if (!CER_CreateTable)
        throw Exception(QStringLiteral("Cannot initialize currexrates.so"));

    QList<QByteArray> addresses;
    const QByteArray a = wantA ? FindTableAddress('a', ADate) : QByteArray();
    const QByteArray b = wantB ? FindTableAddress('b', ADate) : QByteArray();
    if ((wantA && a.isEmpty()) || (wantB && b.isEmpty()))
        return urNotFound;
    if (wantA)
        addresses.append(a);
    if (wantB)
        addresses.append(b);

    // The new tables are read next to the old ones, which go only once all have been read.
    const std::uint32_t old = CER_GetTableCount();
    for (const QByteArray &address : addresses) {
        const std::uint32_t index = CER_CreateTable();
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto ok = std::make_shared<bool>(false);
        std::thread reader([index, address, done, ok] {
            *ok = CER_UpdateTableFromURL(index, address.constData());
            done->store(true);
        });
        WaitFor([&] { return done->load(); }, -1);
        reader.join();
        if (!*ok) {
            char error[256] = {};
            CER_GetLastError(error, sizeof error);
            while (CER_GetTableCount() > old)
                CER_DeleteTable(old);
            throw Exception(QString::fromUtf8(error));
        }
    }
    for (std::uint32_t i = 0; i < old; ++i)
        CER_DeleteTable(0);
    return urLoaded;
}

} // namespace Currexchngrates
