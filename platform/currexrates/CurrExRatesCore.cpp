/*
 * Keeps a process-wide list of exchange-rate tables, fills them from XML and answers lookups by
 * table and currency index. An update by address runs from UpdateTableFromURL through FetchUrl to
 * UpdateTableFromXml, where ParseTable builds a complete new table that replaces the old one only
 * if the whole text was accepted. Failures travel inside as exceptions; the two update functions
 * turn them into false plus a text that GetLastError copies out. One mutex guards the tables and
 * that text, and it is not held during the transfer or the parsing. CreateTable has to come first,
 * because an update fills an existing slot and never adds one.
 */
#include "CurrExRatesCore.h"

#include "base/CurlErrorWords.h"

#include <curl/curl.h>
#include <iconv.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>

namespace CurrExRates {

namespace {

struct TStore
{
    // Not recursive: code that already holds it must write LastError directly, since SetLastError
    // would lock it a second time.
    std::mutex Lock;
    std::vector<std::unique_ptr<TRateTable>> Tables;
    // One text for the whole process; a later success does not clear it, so it means something
    // only right after a call returned false.
    std::string LastError;
};

TStore &Store()
{
    static TStore store;
    return store;
}

void SetLastError(const std::string &AText)
{
    std::lock_guard g(Store().Lock);
    Store().LastError = AText;
}

// ASize counts the terminating zero. With 3 bytes for "zł" plus more text, n starts at 2, which is
// the second byte of "ł", so it steps back to 1 and only "z" is copied. A null buffer or zero size
// writes nothing.
void CopyOut(const std::string &AText, char *ABuffer, uint32_t ASize)
{
    if (!ABuffer || ASize == 0)
        return;
    // Cut on a character boundary so that a shortened UTF-8 text stays valid.
    size_t n = std::min<size_t>(AText.size(), ASize - 1);
    while (n > 0 && n < AText.size() && (static_cast<unsigned char>(AText[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(ABuffer, AText.data(), n);
    ABuffer[n] = '\0';
}

// Works byte by byte, which suits ASCII such as currency codes and encoding names. The cast
// matters because tolower is undefined for negative char values.
std::string Lower(std::string AText)
{
    for (char &c : AText)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return AText;
}

std::string Trim(const std::string &AText)
{
    const char *ws = " \t\r\n";
    const size_t b = AText.find_first_not_of(ws);
    // Text of nothing but white space ends here, so the search from the end below is sure to find
    // a character.
    if (b == std::string::npos)
        return {};
    return AText.substr(b, AText.find_last_not_of(ws) - b + 1);
}

// A value read from the server, quoted in a message: cut short (on a character boundary) so
// that the message fits the 256 bytes a caller of GetLastError gives.
std::string Quoted(const std::string &AText)
{
    const size_t most = 40;
    size_t n = std::min(AText.size(), most);
    while (n > 0 && n < AText.size() && (static_cast<unsigned char>(AText[n]) & 0xC0) == 0x80)
        --n;
    return "„" + AText.substr(0, n) + (n < AText.size() ? "…" : "") + "”";
}

// Days since 1899-12-30 of a civil date.
double DaysOf(int y, unsigned m, unsigned d)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the very end of a year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day within the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 =
    // 306. The -3 wraps in unsigned arithmetic, and the sum wraps back to the right month.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    const long days1970 = long(era) * 146097 + long(doe) - 719468;
    // 25569 is the number of days from 1899-12-30 to 1970-01-01.
    return double(days1970 + 25569);
}

// Must pass before DaysOf is called, which does no checks itself. The full leap rule applies:
// 2000-02-29 is accepted, 1900-02-29 is not.
bool ValidDate(int y, int m, int d)
{
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= len[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string ToUtf8(const std::string &AXml)
{
    // The declaration names the encoding; without one the text is UTF-8.
    static const std::regex decl(R"re(^(?:\xEF\xBB\xBF)?<\?xml[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])re");
    std::smatch m;
    // Only the start is searched, as the declaration has to stand there. The copy needs a name of
    // its own: the match keeps iterators into it, and m[1] is read further down.
    const std::string head = AXml.substr(0, 200);
    if (!std::regex_search(head, m, decl))
        return AXml;
    const std::string enc = Lower(m[1].str());
    if (enc == "utf-8" || enc == "utf8")
        return AXml;
    iconv_t cd = iconv_open("UTF-8", enc.c_str());
    if (cd == iconv_t(-1))
        throw ERatesError("Tabela kursów wymiany walut jest zapisana w nieobsługiwanym kodowaniu znaków "
                          + Quoted(m[1].str()) + ".");
    // A character takes at most 4 bytes in UTF-8, so four times the input leaves room to convert
    // everything in a single call.
    std::string out(AXml.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(AXml.data());
    size_t inLeft = AXml.size();
    char *o = out.data();
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1))
        throw ERatesError("Tabela kursów wymiany walut nie jest prawidłowym tekstem w kodowaniu " + Quoted(m[1].str())
                          + ".");
    // iconv lowers outLeft by what it wrote, so the difference is the length of the real text
    // without the zero padding.
    out.resize(out.size() - outLeft);
    return out;
}

// A missing element and a blank one both give an empty string, so callers test just for empty.
std::string ChildText(const pugi::xml_node &ANode, const char *AName)
{
    return Trim(ANode.child(AName).text().as_string());
}

[[noreturn]] void Invalid(const std::string &AWhat)
{
    throw ERatesError("Tabela kursów wymiany walut ma nieprawidłową strukturę: " + AWhat + ".");
}

// The pattern admits digits with one optional separator, so signs, exponents and grouping spaces
// are refused. Digits are then summed by hand, which keeps the result independent of the process
// locale: "4,6899" becomes 4 + 0.6 + 0.08 + 0.009 + 0.0009.
double ParseRate(const std::string &AText)
{
    // The bank writes a decimal comma: "4,6899".
    static const std::regex form(R"(^[0-9]{1,9}([.,][0-9]{1,12})?$)");
    if (!std::regex_match(AText, form))
        Invalid("nieprawidłowy kurs " + Quoted(AText));
    std::string t = AText;
    std::replace(t.begin(), t.end(), ',', '.');
    double intPart = 0, frac = 0, scale = 1;
    bool afterPoint = false;
    for (char c : t) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint) {
            scale /= 10;
            frac += (c - '0') * scale;
        } else {
            intPart = intPart * 10 + (c - '0');
        }
    }
    const double v = intPart + frac;
    // Refuses "0,0000", which the pattern lets through. The getters can therefore use 0 for a
    // currency that does not exist.
    if (!(v > 0))
        Invalid("nieprawidłowy kurs " + Quoted(AText));
    return v;
}

// The host named in an address, for the words of a failed transfer; empty when it has none.
std::string HostOf(const std::string &AUrl)
{
    std::string host;
    // Both clean-up calls below accept null, so one path serves success and failure alike; the
    // host is copied before its buffer is freed.
    CURLU *url = curl_url();
    char *part = nullptr;
    if (url && curl_url_set(url, CURLUPART_URL, AUrl.c_str(), 0) == CURLUE_OK
        && curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK && part)
        host = part;
    curl_free(part);
    curl_url_cleanup(url);
    return host;
}

// AUser points to the target string and its size limit. Returning fewer bytes than were offered
// makes curl stop with CURLE_WRITE_ERROR, which FetchUrl then interprets.
size_t WriteChunk(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *sink = static_cast<std::pair<std::string *, size_t> *>(AUser);
    const size_t n = ASize * ACount;
    if (sink->first->size() + n > sink->second)
        return 0; // larger than any table: stop
    sink->first->append(AData, n);
    return n;
}

// A result other than 0 makes curl abandon the transfer. The flag is atomic so that another thread
// can set it meanwhile.
int Progress(void *AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *abort = static_cast<const std::atomic<bool> *>(AUser);
    return abort && abort->load() ? 1 : 0;
}

// Call with the lock held, and use the pointer no longer than that: a deletion frees the table.
TRateTable *Table(uint32_t AIndex)
{
    auto &t = Store().Tables;
    return AIndex < t.size() ? t[AIndex].get() : nullptr;
}

// AField picks the member to compare, so one loop serves code, name and country. The first match
// wins, and -1 stands for a null text, an unknown table or no match.
int32_t FindBy(uint32_t uTableIndex, const char *AText, std::string TCurrency::*AField, bool ACaseless)
{
    if (!AText)
        return -1;
    std::lock_guard g(Store().Lock);
    TRateTable *t = Table(uTableIndex);
    if (!t)
        return -1;
    const std::string wanted = ACaseless ? Lower(Trim(AText)) : Trim(AText);
    for (size_t i = 0; i < t->Currencies.size(); ++i) {
        const std::string &v = t->Currencies[i].*AField;
        // An empty search text never matches; otherwise it would find a currency whose country
        // stayed empty.
        if ((ACaseless ? Lower(v) : v) == wanted && !wanted.empty())
            return int32_t(i);
    }
    return -1;
}

} // namespace

// Touches no shared state, so it needs no lock. Any defect throws, so a caller never receives a
// partly filled table.
TRateTable ParseTable(const std::string &AXml)
{
    const std::string utf8 = ToUtf8(AXml);
    pugi::xml_document doc;
    // The encoding is stated because converted text still carries a declaration naming its former
    // encoding.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        Invalid("błąd składni XML w bajcie " + std::to_string(parsed.offset));
    const pugi::xml_node root = doc.child("tabela_kursow");
    if (!root)
        Invalid("brak elementu „tabela_kursow”");
    TRateTable table;
    table.Kind = root.attribute("typ").as_string();
    table.No = ChildText(root, "numer_tabeli");
    if (table.No.empty())
        Invalid("brak numeru tabeli");
    const std::string date = ChildText(root, "data_publikacji");
    int y = 0, m = 0, d = 0;
    // The pattern demands full two-digit fields, which sscanf alone would not; ValidDate then
    // rejects days such as 2023-02-29.
    if (!std::regex_match(date, std::regex(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}$)"))
        || std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || !ValidDate(y, m, d))
        Invalid("nieprawidłowa data publikacji " + Quoted(date));
    table.Date = DaysOf(y, unsigned(m), unsigned(d));
    for (pugi::xml_node p = root.child("pozycja"); p; p = p.next_sibling("pozycja")) {
        TCurrency c;
        c.Name = ChildText(p, "nazwa_waluty");
        c.Code = ChildText(p, "kod_waluty");
        if (c.Code.empty() || c.Code.size() > 8)
            Invalid(c.Code.empty() ? std::string("brak kodu waluty") : "nieprawidłowy kod waluty " + Quoted(c.Code));
        const std::string units = ChildText(p, "przelicznik");
        // Seven digits at most, checked first, so stoul can neither throw nor exceed 32 bits. Zero
        // is refused as a denominator.
        if (!std::regex_match(units, std::regex("^[0-9]{1,7}$")) || std::stoul(units) == 0)
            Invalid("nieprawidłowy przelicznik " + Quoted(units) + " waluty " + c.Code);
        c.Denominator = uint32_t(std::stoul(units));
        c.Rate = ParseRate(ChildText(p, "kurs_sredni"));
        c.Country = ChildText(p, "nazwa_kraju");
        if (c.Country.empty()) {
            // Falls back on the last bracketed part of the name: in "dolar (USA)" the brackets are
            // at 6 and 10, so 3 characters from 7 give "USA". Without brackets the country stays
            // empty.
            const size_t open = c.Name.rfind('(');
            const size_t close = c.Name.rfind(')');
            if (open != std::string::npos && close != std::string::npos && close > open)
                c.Country = Trim(c.Name.substr(open + 1, close - open - 1));
        }
        table.Currencies.push_back(std::move(c));
    }
    if (table.Currencies.empty())
        Invalid("brak kursów walut");
    return table;
}

// The module is plain C++ without Qt, so it cannot use the program's shared curl set-up
// (base/CurlSupport, which is built on QtCore) and keeps its own, with the same choices.
std::string FetchUrl(const std::string &AUrl, long ATimeoutMs, size_t AMaxBytes, const std::atomic<bool> *AAbort)
{
    static std::once_flag init;
    // The global set-up must precede the first handle and run once, even if several threads fetch
    // at the same time.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw ERatesError("Nie można rozpocząć połączenia sieciowego; operacja została przerwana.");
    std::string body;
    std::pair<std::string *, size_t> sink{&body, AMaxBytes};
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, AUrl.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, and FAILONERROR acts on statuses from 400 up, so the body of a
    // 3xx answer is returned like any other.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ATimeoutMs);
    // A server that stops sending for the time limit is given up.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Whole seconds, and at least 1: a limit of 500 ms would divide to 0, which switches the check
    // off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, ATimeoutMs / 1000));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteChunk);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    if (AAbort) {
        // Curl calls the progress function only once NOPROGRESS is turned off.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(AAbort));
    }
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // The user reads what went wrong; the address follows as a detail, as for the directory.
        if (rc == CURLE_HTTP_RETURNED_ERROR)
            throw ERatesError("Serwer zgłosił błąd HTTP " + std::to_string(status) + " (" + AUrl + ").");
        // The refused chunk is not in body, so its largest possible size is added to recognise the
        // limit. With a limit of 100000, 90000 bytes held and 12000 refused, 90000 + 16384 exceeds
        // the limit.
        if (rc == CURLE_WRITE_ERROR && body.size() + CURL_MAX_WRITE_SIZE > AMaxBytes)
            throw ERatesError("Odpowiedź serwera jest zbyt duża jak na tabelę kursów wymiany walut. (" + AUrl + ")");
        // The address is the bank's, built in: the advice is about the user's network.
        throw ERatesError(CurlSupport::ErrorWords(rc, errbuf, HostOf(AUrl), 0, CurlSupport::saBuiltIn) + " (" + AUrl
                          + ")");
    }
    return body;
}

uint32_t CreateTable()
{
    std::lock_guard g(Store().Lock);
    Store().Tables.push_back(std::make_unique<TRateTable>());
    return uint32_t(Store().Tables.size() - 1);
}

uint32_t GetTableCount()
{
    std::lock_guard g(Store().Lock);
    return uint32_t(Store().Tables.size());
}

void DeleteAllTables()
{
    std::lock_guard g(Store().Lock);
    Store().Tables.clear();
}

// Later tables move down by one: after deleting 1 of 0, 1 and 2, the former 2 answers to 1.
// Callers must renew the indexes they hold.
bool DeleteTable(uint32_t uTableIndex)
{
    std::lock_guard g(Store().Lock);
    auto &t = Store().Tables;
    if (uTableIndex >= t.size())
        return false;
    t.erase(t.begin() + uTableIndex);
    return true;
}

// Empties the table but keeps its slot, so other indexes stay valid.
void ClearTable(uint32_t uTableIndex)
{
    std::lock_guard g(Store().Lock);
    if (TRateTable *t = Table(uTableIndex))
        *t = TRateTable();
}

bool UpdateTableFromXml(uint32_t uTableIndex, const std::string &AXml)
{
    try {
        // Parsed before locking, so bad XML leaves the old contents untouched and other callers do
        // not wait.
        TRateTable parsed = ParseTable(AXml);
        std::lock_guard g(Store().Lock);
        TRateTable *t = Table(uTableIndex);
        if (!t) {
            Store().LastError = "Nie ma tabeli kursów wymiany walut o numerze " + std::to_string(uTableIndex) + ".";
            return false;
        }
        *t = std::move(parsed);
        return true;
    } catch (const std::exception &e) {
        // The guard inside the try block is already released here, so SetLastError can take the
        // lock.
        SetLastError(e.what());
        return false;
    }
}

bool UpdateTableFromURL(uint32_t uTableIndex, const char *lpURL)
{
    if (!lpURL || !*lpURL) {
        SetLastError("Nie podano adresu tabeli kursów wymiany walut.");
        return false;
    }
    {
        // Checks the index before going to the network. The block ends the lock, so a slow server
        // does not hold up other calls.
        std::lock_guard g(Store().Lock);
        if (!Table(uTableIndex)) {
            Store().LastError = "Nie ma tabeli kursów wymiany walut o numerze " + std::to_string(uTableIndex) + ".";
            return false;
        }
    }
    std::string xml;
    try {
        xml = FetchUrl(lpURL);
    } catch (const std::exception &e) {
        SetLastError(e.what());
        return false;
    }
    // Looks the index up again, since the table may have been deleted during the transfer.
    return UpdateTableFromXml(uTableIndex, xml);
}

void GetLastError(char *lpError, uint32_t nBufSize)
{
    std::lock_guard g(Store().Lock);
    CopyOut(Store().LastError, lpError, nBufSize);
}

// An unknown table gives an empty string rather than an untouched buffer.
void GetTableNo(uint32_t uTableIndex, char *lpNo, uint32_t nBufSize)
{
    std::lock_guard g(Store().Lock);
    const TRateTable *t = Table(uTableIndex);
    CopyOut(t ? t->No : std::string(), lpNo, nBufSize);
}

double GetTableDate(uint32_t uTableIndex)
{
    std::lock_guard g(Store().Lock);
    const TRateTable *t = Table(uTableIndex);
    return t ? t->Date : 0;
}

uint32_t GetCurrencyCount(uint32_t uTableIndex)
{
    std::lock_guard g(Store().Lock);
    const TRateTable *t = Table(uTableIndex);
    return t ? uint32_t(t->Currencies.size()) : 0;
}

// Codes match in either case, while names and countries must match exactly apart from surrounding
// white space.
int32_t FindCurrencyByCode(uint32_t uTableIndex, const char *lpCode)
{
    return FindBy(uTableIndex, lpCode, &TCurrency::Code, true);
}

int32_t FindCurrencyByName(uint32_t uTableIndex, const char *lpName)
{
    return FindBy(uTableIndex, lpName, &TCurrency::Name, false);
}

int32_t FindCurrencyByCountry(uint32_t uTableIndex, const char *lpCountry)
{
    return FindBy(uTableIndex, lpCountry, &TCurrency::Country, false);
}

double GetCurrencyRate(uint32_t uTableIndex, uint32_t uCurrencyIndex)
{
    std::lock_guard g(Store().Lock);
    const TRateTable *t = Table(uTableIndex);
    return t && uCurrencyIndex < t->Currencies.size() ? t->Currencies[uCurrencyIndex].Rate : 0;
}

// 0 means there is no such table or currency, so test for it before dividing.
uint32_t GetCurrencyDenominator(uint32_t uTableIndex, uint32_t uCurrencyIndex)
{
    std::lock_guard g(Store().Lock);
    const TRateTable *t = Table(uTableIndex);
    return t && uCurrencyIndex < t->Currencies.size() ? t->Currencies[uCurrencyIndex].Denominator : 0;
}

} // namespace CurrExRates
