// The shipped Polish language: its four parts are checked strictly, so that every section
// added to them is too.

#include "TranslLibrary.h"

#include "Resources.h"

#include <QFile>
#include <QMap>

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace Transl;

namespace {

// 10102 stands first because it holds the header. The last test repeats these numbers in its own
// list, so a new part has to be added in both places.
const int KParts[] = {10102, 10002, 10202, 10402};

// Init has to run before RootPath is asked for. A file that cannot be opened is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then goes on
// with empty content.
QByteArray Part(int AResID)
{
    Resources::Init();
    QFile file(Resources::RootPath() + QLatin1Char('/') + QString::number(AResID));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "resource " << AResID;
    return file.readAll();
}

} // namespace

TEST(BuiltInLanguage, EveryPartIsAWellFormedLanguageFile)
{
    for (int id : KParts) {
        SCOPED_TRACE(id);
        const QByteArray content = Part(id);
        ASSERT_FALSE(content.isEmpty());
        // The strict check and the parser are both run, because the parser accepts content that
        // the strict check reports, such as bare line feeds.
        const QStringList errors = CheckLanguageFormat(content);
        EXPECT_EQ(errors, QStringList()) << errors.join(QLatin1Char('\n')).toStdString();
        TLangShell shell;
        QString error;
        ASSERT_TRUE(ParseLanguage(content, shell, &error)) << error.toStdString();
        // Only the first part carries the language's header.
        EXPECT_EQ(shell.SectionIndex("HEAD") >= 0, id == 10102);
    }
}

// Merging keeps the value of the earlier part, so a differing text in a later part would vanish
// without a message. This test brings such a difference to light.
TEST(BuiltInLanguage, ASectionInTwoPartsSaysTheSameInBoth)
{
    QMap<QByteArray, QPair<int, QString>> seen; // SECTION/KEY -> part and value
    for (int id : KParts) {
        TLangShell shell;
        ASSERT_TRUE(ParseLanguage(Part(id), shell));
        for (const TLangSection &section : shell.Sections)
            for (const TLangValue &v : section.Values) {
                const QByteArray name = section.Name + '/' + v.Key;
                const auto it = seen.constFind(name);
                // Only a key already seen in another part is compared. A repetition within the
                // same part falls through both branches and leaves the first value in the map.
                if (it != seen.constEnd() && it->first != id)
                    EXPECT_EQ(it->second, v.Value) << name.constData() << " differs in " << it->first << " and " << id;
                else if (it == seen.constEnd())
                    seen.insert(name, {id, v.Value});
            }
    }
}

TEST(BuiltInLanguage, LoadsAsOneLanguageWithItsHeaderAndNumbers)
{
    Resources::Init();
    TTranslLibrary lib;
    // A new library has shell 0 active, so the parts end up there and the look-ups below name
    // shell 0.
    ASSERT_TRUE(lib.LoadMultiPartShellRes({10102, 10002, 10202, 10402}));
    THeader header;
    ASSERT_TRUE(lib.LoadShellHdrRes(10102, header));
    EXPECT_EQ(header.Symbol, QByteArray("PL"));
    EXPECT_EQ(header.Name, QStringLiteral("Polski"));

    const struct
    {
        const char *Key;
        QString Value;
    } numbers[] = {
        {"DecimalSeparator", ","},
        {"ThousandSeparator", ""},
        {"CurrencySignPos", "after"},
        {"CurrencyISOCodePos", "after"},
        {"DateFormat", "dd-mm-yyyy"},
        {"TimeFormat", "hh:nn"},
        {"TaxNA", "n.p."},
        {"TaxExempt", "zw."},
        {"TaxNAOptions", "np;n.p.;np.;"},
        {"TaxExemptOptions", "zw;z.w.;zw.;"},
    };
    for (const auto &row : numbers) {
        SCOPED_TRACE(row.Key);
        // The fallback text keeps a missing key apart from an empty value, which ThousandSeparator
        // rightly has.
        EXPECT_EQ(lib.GetString(0, "NUMBERS", row.Key, {}).value_or(QStringLiteral("<missing>")), row.Value);
    }
    // The item count takes the section's position, the items its name. Items count from 0, so the
    // twelfth month is item 11.
    const int section = lib.Active().SectionIndex("NUMBERS");
    EXPECT_EQ(lib.GetListItemCount(0, section, "Months"), 12);
    EXPECT_EQ(lib.GetListItem(0, "NUMBERS", "Months", 0).value_or(QString()), QStringLiteral("styczeń"));
    EXPECT_EQ(lib.GetListItem(0, "NUMBERS", "Months", 11).value_or(QString()), QStringLiteral("grudzień"));
}
