// Listing, folders, transfers and metadata changes of the Google Drive engine against the
// local stand-in.

#include "GDriveTestFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "core/UserErrorText.h"
#include "dbengine/Multistorage.h"
#include "testsupport/FileSizeLimit.h"

#include <sys/stat.h>

#include <functional>

namespace gdrivetest {
namespace {

using namespace Remotefilestorage;

using GDriveFileTest = GDriveTest;

// A recorded body that is not a JSON object comes back as an empty object, so a malformed request
// fails the comparison with the expected body.
QJsonObject JsonBody(const QJsonObject &ARequest)
{
    return QJsonDocument::fromJson(ARequest.value(QLatin1String("body")).toString().toUtf8()).object();
}

TRemoteItem *Child(TRemoteDirectory *AFolder, const QString &AName)
{
    return AFolder->FindByName(AName);
}

// Test bytes that reveal misplaced chunks. i * 7 alone repeats every 256 bytes, so all chunks of
// 262144 bytes would look alike; i / 251 shifts the pattern as it goes. Byte 0 is 0, while byte
// 262144 is 20, since 262144 * 7 ends in a zero byte and 262144 / 251 is 1044, which is 20 modulo
// 256.
QByteArray Pattern(int ASize)
{
    QByteArray data(ASize, Qt::Uninitialized);
    for (int i = 0; i < ASize; ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    return data;
}

TEST_F(GDriveFileTest, TwoPageListingDropsTrashedFilesAndReadsNames)
{
    SignIn();
    // Three entries per page split the root folder over two answers, so the test covers following
    // the page token as well as joining the pages.
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("page_size"), 3}});
    mock.ClearRequests();
    ASSERT_TRUE(client->Refresh());
    EXPECT_FALSE(client->IsBusy());

    const QList<QJsonObject> pages = mock.RequestsTo(QStringLiteral("/drive/v3/files"));
    ASSERT_EQ(2, pages.size());
    // The query names just the parent and says nothing about trashed files, so a trashed entry has
    // to be dropped from the answer and not by the service.
    EXPECT_EQ(QStringLiteral("'root' in parents"), Query(pages.at(0), QStringLiteral("q")));
    EXPECT_EQ(QStringLiteral("*"), Query(pages.at(0), QStringLiteral("fields")));
    EXPECT_EQ(QString(), Query(pages.at(0), QStringLiteral("pageToken")));
    EXPECT_EQ(QStringLiteral("3"), Query(pages.at(1), QStringLiteral("pageToken")));
    // The query has to be repeated with the page token; the token alone does not replace it.
    EXPECT_EQ(QStringLiteral("'root' in parents"), Query(pages.at(1), QStringLiteral("q")));

    TRemoteDirectory *root = client->Current;
    ASSERT_EQ(root, client->Root);
    QStringList names;
    for (std::uint32_t i = 0; i < root->Count(); ++i)
        names << root->GetItem(i)->Name;
    // Two pages in the order the service gave; the trashed file and the sub-folder's file are not here.
    EXPECT_EQ(QStringLiteral("TV_010905_DAT_20230511143005_48213_123|Notatki|TV_010905_INI_20230512100000_1000_002|"
                             "inne.txt|Kopie"),
              names.join(QLatin1Char('|')));

    auto *folder = dynamic_cast<TGoogleDriveDirectory *>(Child(root, QStringLiteral("Kopie")));
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ(QStringLiteral("[Kopie]"), folder->GetDisplayName());
    auto *archive =
        dynamic_cast<TGoogleDriveFile *>(Child(root, QStringLiteral("TV_010905_DAT_20230511143005_48213_123")));
    ASSERT_NE(nullptr, archive);
    // The kind goes with the name: DAT in it gives rfkDatabase, INI gives rfkSettings, and a name
    // of another form, such as "Notatki", gives rfkUnknown. The archive size of 48213 is also the
    // fifth field of this name.
    EXPECT_EQ(rfkDatabase, archive->Kind);
    EXPECT_EQ(48213u, archive->ArchiveSize);
    EXPECT_EQ(48213u, archive->StoredSize);
    EXPECT_EQ(QStringLiteral("file-1"), archive->Id);
    EXPECT_TRUE(archive->Starred);
    EXPECT_TRUE(archive->ModifiedTimeIsUtc);
    auto *document = dynamic_cast<TGoogleDriveFile *>(Child(root, QStringLiteral("Notatki")));
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(0u, document->StoredSize);
    EXPECT_EQ(rfkUnknown, document->Kind);
    EXPECT_EQ(rfkSettings,
              static_cast<TRemoteFile *>(Child(root, QStringLiteral("TV_010905_INI_20230512100000_1000_002")))->Kind);

    // A sub-folder lists its own children and the way back up.
    ASSERT_TRUE(client->ChangeDirectory(folder));
    // Cleared after the change of folder, so the single request counted below belongs to Refresh.
    mock.ClearRequests();
    ASSERT_TRUE(client->Refresh());
    const QList<QJsonObject> sub = mock.RequestsTo(QStringLiteral("/drive/v3/files"));
    ASSERT_EQ(1, sub.size());
    EXPECT_EQ(QStringLiteral("'fold-1' in parents"), Query(sub.at(0), QStringLiteral("q")));
    // One file and the entry that leads up, which comes last. The listing of the root above has no
    // such entry.
    ASSERT_EQ(2u, folder->Count());
    EXPECT_EQ(QStringLiteral("TV_010905_DAT_20230601080000_777_555"), folder->GetItem(0)->Name);
    EXPECT_EQ(QStringLiteral("[..]"), folder->GetItem(1)->GetDisplayName());
    ASSERT_TRUE(client->ChangeDirectoryUp());
    EXPECT_EQ(client->Root, client->Current);
}

TEST_F(GDriveFileTest, CreatesAFolderInTheRoot)
{
    SignIn();
    // Quotes, a backslash and spaces in the name make sure that it is escaped in the JSON body and
    // arrives unchanged.
    const QString name = QStringLiteral("Kopie \"2024\" \\ zapasowe");
    client->OnAskFolderName = [&name](TGoogleDriveStorageClient *, QString &AName, bool &) { AName = name; };
    mock.ClearRequests();
    TRemoteDirectory *created = nullptr;
    ASSERT_TRUE(client->CreateDirectory(&created));
    ASSERT_NE(nullptr, created);
    EXPECT_FALSE(client->IsBusy());

    const QList<QJsonObject> posts = mock.RequestsTo(QStringLiteral("/drive/v3/files"));
    ASSERT_EQ(1, posts.size());
    EXPECT_EQ(QStringLiteral("POST"), posts.at(0).value(QLatin1String("method")).toString());
    EXPECT_EQ(QStringLiteral("true"), Query(posts.at(0), QStringLiteral("supportsAllDrives")));
    EXPECT_TRUE(Header(posts.at(0), "content-type").startsWith(QLatin1String("application/json")));
    // Comparing the whole object also catches a field too many, which checks of single values
    // would miss.
    EXPECT_EQ((QJsonObject{{QStringLiteral("name"), name},
                           {QStringLiteral("mimeType"), QStringLiteral("application/vnd.google-apps.folder")},
                           {QStringLiteral("parents"), QJsonArray{QStringLiteral("root")}}}),
              JsonBody(posts.at(0)));

    auto *folder = dynamic_cast<TGoogleDriveDirectory *>(created);
    ASSERT_NE(nullptr, folder);
    // The id comes from the service's answer, so this shows that the reply was read into the new
    // item, and the checks below show that the item was filed under its parent.
    EXPECT_TRUE(folder->Id.startsWith(QLatin1String("new-")));
    EXPECT_TRUE(folder->IsNew);
    EXPECT_EQ(name, folder->Name);
    EXPECT_EQ(client->Root, folder->Parent);
    EXPECT_TRUE(client->Root->Contains(folder));

    // A cancelled name sends nothing.
    client->OnAskFolderName = [](TGoogleDriveStorageClient *, QString &, bool &ACancel) { ACancel = true; };
    mock.ClearRequests();
    // The handler sets ACancel, and the refusal shows as a plain false without an exception.
    EXPECT_FALSE(client->CreateDirectory(&created));
    EXPECT_TRUE(mock.Requests().isEmpty());
}

struct TUploadRow
{
    // When set, the service keeps only the first 100001 bytes of the first chunk, and the client
    // has to go on from there and not from the end of what it sent.
    bool PartialFirstChunk;
    // Expected Content-Range headers, one for each PUT, in the order of sending.
    QStringList Ranges;
};

TEST_F(GDriveFileTest, ResumableUploadSendsItsRangesAndTheDownloadReturnsTheSameBytes)
{
    // Chunks are 262144 bytes. Whole chunks cut 600000 bytes at 262144 and 524288, leaving 75712
    // for the last. In the partial case the second chunk starts at 100001 and ends at 100001 +
    // 262144 - 1 = 362144, so the last one runs from 362145 to 599999. Both cases need three
    // chunks.
    const QList<TUploadRow> rows{
        {false,
         {QStringLiteral("bytes 0-262143/600000"), QStringLiteral("bytes 262144-524287/600000"),
          QStringLiteral("bytes 524288-599999/600000")}},
        {true,
         {QStringLiteral("bytes 0-262143/600000"), QStringLiteral("bytes 100001-362144/600000"),
          QStringLiteral("bytes 362145-599999/600000")}},
    };
    SignIn();
    const QByteArray source = Pattern(600000);
    for (const TUploadRow &row : rows) {
        SCOPED_TRACE(row.PartialFirstChunk ? "partial first chunk" : "whole chunks");
        mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true},
                                     {QStringLiteral("partial_first_chunk"), row.PartialFirstChunk}});
        mock.ClearRequests();
        QList<std::int64_t> progress;
        int begins = 0, ends = 0;
        client->OnStoreBegin = [&begins](TRemoteFileStorageClient *) { ++begins; };
        client->OnStoreEnd = [&ends](TRemoteFileStorageClient *) { ++ends; };
        // Progress reports what the service has confirmed and not what was sent: after a first
        // chunk of which 100001 bytes were kept, the value is 100001 although 262144 bytes went
        // out.
        client->OnStoreProgress = [&progress](TRemoteFileStorageClient *, bool &, std::int64_t ADone,
                                              std::int64_t ATotal) {
            progress << ADone;
            EXPECT_EQ(600000, ATotal);
        };
        QBuffer stream;
        stream.setData(source);
        stream.open(QIODevice::ReadOnly);
        TRemoteFile *created = nullptr;
        client->UploadDatabase(&stream, &created);
        ASSERT_NE(nullptr, created);
        EXPECT_FALSE(client->IsBusy());
        EXPECT_EQ(1, begins);
        EXPECT_EQ(1, ends);

        const QList<QJsonObject> sessions = mock.RequestsTo(QStringLiteral("/upload/drive/v3/files"));
        // One POST that opens the session and three PUTs with data. The recorded requests were
        // cleared at the top of the loop, so the previous row does not count here.
        ASSERT_EQ(4, sessions.size());
        const QJsonObject start = sessions.at(0);
        EXPECT_EQ(QStringLiteral("POST"), start.value(QLatin1String("method")).toString());
        EXPECT_EQ(QStringLiteral("resumable"), Query(start, QStringLiteral("uploadType")));
        EXPECT_EQ(QStringLiteral("600000"), Header(start, "x-upload-content-length"));
        EXPECT_EQ(QStringLiteral("application/octet-stream"), Header(start, "x-upload-content-type"));
        EXPECT_EQ(QStringLiteral("application/json; charset=UTF-8"), Header(start, "content-type"));
        // The engine picks the file name itself, so the expected body takes it from the created
        // item.
        EXPECT_EQ((QJsonObject{{QStringLiteral("name"), created->Name},
                               {QStringLiteral("parents"), QJsonArray{QStringLiteral("root")}}}),
                  JsonBody(start));
        QStringList ranges;
        for (int i = 1; i < sessions.size(); ++i) {
            EXPECT_EQ(QStringLiteral("PUT"), sessions.at(i).value(QLatin1String("method")).toString());
            // Each chunk must name the session it belongs to; the value is the service's own, so
            // only its presence is checked.
            EXPECT_FALSE(Query(sessions.at(i), QStringLiteral("upload_id")).isEmpty());
            ranges << Header(sessions.at(i), "content-range");
        }
        EXPECT_EQ(row.Ranges, ranges);
        EXPECT_EQ(row.PartialFirstChunk ? (QList<std::int64_t>{100001, 362145, 600000})
                                        : (QList<std::int64_t>{262144, 524288, 600000}),
                  progress);

        auto *file = dynamic_cast<TGoogleDriveFile *>(created);
        ASSERT_NE(nullptr, file);
        EXPECT_TRUE(file->Id.startsWith(QLatin1String("upl-")));
        EXPECT_EQ(rfkDatabase, file->Kind);
        // The archive size has to be that of the source, also in the row where part of a chunk was
        // sent twice.
        EXPECT_EQ(600000u, file->ArchiveSize);
        EXPECT_TRUE(file->IsNew);
        EXPECT_TRUE(client->Current->Contains(file));

        mock.ClearRequests();
        QBuffer copy;
        copy.open(QIODevice::WriteOnly);
        client->Download(file, &copy);
        EXPECT_EQ(source.size(), copy.data().size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the contents of both
        // buffers.
        EXPECT_TRUE(source == copy.data());
        QStringList asked;
        // The same address also answers a metadata request, so only requests with alt=media count
        // as parts of the download.
        for (const QJsonObject &request : mock.RequestsTo(QStringLiteral("/drive/v3/files/") + file->Id))
            if (Query(request, QStringLiteral("alt")) == QLatin1String("media"))
                asked << Header(request, "range");
        EXPECT_EQ((QStringList{QStringLiteral("bytes=0-262143"), QStringLiteral("bytes=262144-524287"),
                               QStringLiteral("bytes=524288-599999")}),
                  asked);
        // The handlers hold references to locals of this loop pass. They must be removed before
        // those go out of scope, or a later store would write through dangling references.
        client->OnStoreBegin = nullptr;
        client->OnStoreEnd = nullptr;
        client->OnStoreProgress = nullptr;
    }
}

TEST_F(GDriveFileTest, MetadataChangesSendTheirBodiesAndApplyAfterSuccess)
{
    SignIn();
    ASSERT_TRUE(client->Refresh());
    auto *file =
        dynamic_cast<TGoogleDriveFile *>(Child(client->Root, QStringLiteral("TV_010905_DAT_20230511143005_48213_123")));
    ASSERT_NE(nullptr, file);
    // The answers hold quotes and Polish letters, which tests both the JSON escaping and the UTF-8
    // encoding on the way out and back.
    client->OnRename = [](TGoogleDriveStorageClient *, QString &AName, bool &) {
        AName = QStringLiteral("Kopia \"ręczna\"");
    };
    client->OnEditDescription = [](TGoogleDriveStorageClient *, QString &AText, bool &) {
        AText = QStringLiteral("Opis zł");
    };

    // One change of metadata: the call that triggers it and the exact body the PATCH must carry.
    // Run is a function so that the change happens inside the loop, after the recorded requests
    // were cleared.
    struct TRow
    {
        const char *Name;
        std::function<bool()> Run;
        QJsonObject Body;
    };
    // The rows run in order on the same item. The file starts out starred, as the listing test
    // shows, so toggling sends "false"; it is not read-only yet, so that toggle sends "true". Both
    // values travel as JSON strings and not as booleans, and the strict comparison of the bodies
    // depends on it.
    const QList<TRow> rows{
        {"rename", [&] { return client->RenameItem(file); },
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Kopia \"ręczna\"")}}},
        {"description", [&] { return client->EditDescription(file); },
         QJsonObject{{QStringLiteral("description"), QStringLiteral("Opis zł")}}},
        {"star", [&] { return client->ToggleStarred(file); },
         QJsonObject{{QStringLiteral("starred"), QStringLiteral("false")}}},
        {"read-only", [&] { return client->ToggleReadOnly(file); },
         QJsonObject{{QStringLiteral("contentRestrictions"),
                      QJsonArray{QJsonObject{{QStringLiteral("readOnly"), QStringLiteral("true")}}}}}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        mock.ClearRequests();
        ASSERT_TRUE(row.Run());
        EXPECT_FALSE(client->IsBusy());
        const QList<QJsonObject> patches = mock.RequestsTo(QStringLiteral("/drive/v3/files/file-1"));
        // Exactly one request per change: the new value is applied to the item without reading the
        // file again.
        ASSERT_EQ(1, patches.size());
        EXPECT_EQ(QStringLiteral("PATCH"), patches.at(0).value(QLatin1String("method")).toString());
        EXPECT_EQ(QStringLiteral("true"), Query(patches.at(0), QStringLiteral("supportsAllDrives")));
        EXPECT_EQ(row.Body, JsonBody(patches.at(0)));
    }
    EXPECT_EQ(QStringLiteral("Kopia \"ręczna\""), file->Name);
    EXPECT_EQ(rfkUnknown, file->Kind); // the new name is not an archive name
    EXPECT_EQ(QStringLiteral("Kopia \"ręczna\""), file->GetDisplayName());
    EXPECT_EQ(QStringLiteral("Opis zł"), file->Data);
    EXPECT_FALSE(file->Starred);
    EXPECT_TRUE(file->ReadOnly);

    // The service's view agrees.
    ASSERT_TRUE(client->RefreshItem(file));
    // Until here the values could have been set on the item alone. RefreshItem reads them from the
    // service, so they show that the PATCH requests took effect there.
    EXPECT_EQ(QStringLiteral("Kopia \"ręczna\""), file->Name);
    EXPECT_FALSE(file->Starred);
    EXPECT_TRUE(file->ReadOnly);
    mock.ClearRequests();
    QString json;
    // Hands out the service's description of the file as JSON text, which is parsed here to be
    // independent of field order and spacing.
    ASSERT_TRUE(client->GetItemJson(file, json));
    const QJsonObject document = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(QStringLiteral("file-1"), document.value(QLatin1String("id")).toString());
    EXPECT_EQ(QStringLiteral("Kopia \"ręczna\""), document.value(QLatin1String("name")).toString());
    EXPECT_EQ(QStringLiteral("Opis zł"), document.value(QLatin1String("description")).toString());
    const QList<QJsonObject> gets = mock.RequestsTo(QStringLiteral("/drive/v3/files/file-1"));
    ASSERT_EQ(1, gets.size());
    EXPECT_EQ(QStringLiteral("GET"), gets.at(0).value(QLatin1String("method")).toString());
    EXPECT_EQ(QStringLiteral("*"), Query(gets.at(0), QStringLiteral("fields")));
    EXPECT_EQ(QStringLiteral("true"), Query(gets.at(0), QStringLiteral("supportsAllDrives")));

    // A cancelled rename sends nothing and keeps the name.
    client->OnRename = [](TGoogleDriveStorageClient *, QString &AName, bool &ACancel) {
        AName = QStringLiteral("x");
        ACancel = true;
    };
    mock.ClearRequests();
    EXPECT_FALSE(client->RenameItem(file));
    EXPECT_TRUE(mock.Requests().isEmpty());
    // The handler wrote "x" before it cancelled, so this proves that a changed AName is ignored
    // once ACancel is set.
    EXPECT_EQ(QStringLiteral("Kopia \"ręczna\""), file->Name);
}

TEST_F(GDriveFileTest, DeletedItemLeavesItsFolder)
{
    SignIn();
    ASSERT_TRUE(client->Refresh());
    TRemoteItem *item = Child(client->Root, QStringLiteral("inne.txt"));
    ASSERT_NE(nullptr, item);
    QStringList deleted;
    // The name is read inside the callback, while the item must still be alive. Neither the
    // handler nor the code below keeps using the pointer after the deletion.
    client->OnItemDeleted = [&deleted](TGoogleDriveStorageClient *, TRemoteItem *AItem) { deleted << AItem->Name; };
    mock.ClearRequests();
    ASSERT_TRUE(client->DeleteItem(item));
    EXPECT_EQ(QStringList{QStringLiteral("inne.txt")}, deleted);
    EXPECT_EQ(nullptr, Child(client->Root, QStringLiteral("inne.txt")));
    const QList<QJsonObject> requests = mock.RequestsTo(QStringLiteral("/drive/v3/files/file-5"));
    ASSERT_EQ(1, requests.size());
    EXPECT_EQ(QStringLiteral("DELETE"), requests.at(0).value(QLatin1String("method")).toString());
    EXPECT_EQ(QStringLiteral("true"), Query(requests.at(0), QStringLiteral("supportsAllDrives")));
}

TEST_F(GDriveFileTest, PageTokensThatComeBackEndTheListingWithAnError)
{
    SignIn();
    mock.SetScenario(
        QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("alternating_page_tokens"), true}});
    mock.ClearRequests();
    // Comparing a token with just the one before it would not be enough here, because A and B
    // differ each time; the listing has to remember all tokens it has seen, or it would never end.
    EXPECT_THROW(client->Refresh(), Exception);
    EXPECT_FALSE(client->IsBusy());
    // A, B, then A again: the third page names a token the listing has already seen.
    const QList<QJsonObject> pages = mock.RequestsTo(QStringLiteral("/drive/v3/files"));
    ASSERT_EQ(3, pages.size());
    EXPECT_EQ(QString(), Query(pages.at(0), QStringLiteral("pageToken")));
    EXPECT_EQ(QStringLiteral("A"), Query(pages.at(1), QStringLiteral("pageToken")));
    EXPECT_EQ(QStringLiteral("B"), Query(pages.at(2), QStringLiteral("pageToken")));
}

TEST_F(GDriveFileTest, AListingThatFailsOnALaterPageLeavesTheFolderAsItWas)
{
    SignIn();
    ASSERT_TRUE(client->Refresh());
    // Pointers and names are both kept: equal pointers show that the items were not replaced by
    // new ones, equal names that they were not altered.
    std::vector<TRemoteItem *> before;
    QStringList names;
    for (std::uint32_t i = 0; i < client->Current->Count(); ++i) {
        before.push_back(client->Current->GetItem(i));
        names << client->Current->GetItem(i)->Name;
    }
    // With two entries per page, at least three are needed for a second page, and it is the second
    // page that fails.
    ASSERT_GE(before.size(), 3u);
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true},
                                 {QStringLiteral("page_size"), 2},
                                 {QStringLiteral("fail_next_pages"), true}});
    mock.ClearRequests();
    EXPECT_THROW(client->Refresh(), Exception);
    EXPECT_FALSE(client->IsBusy());
    // The first page arrives and the second one fails, with no further attempt. The entries of the
    // good page must not reach the folder either.
    EXPECT_EQ(2, mock.RequestsTo(QStringLiteral("/drive/v3/files")).size());
    // This has to be an ASSERT, since the loop below indexes the saved lists by the current count.
    ASSERT_EQ(before.size(), std::size_t(client->Current->Count()));
    for (std::uint32_t i = 0; i < client->Current->Count(); ++i) {
        EXPECT_EQ(before.at(i), client->Current->GetItem(i));
        EXPECT_EQ(names.at(qsizetype(i)), client->Current->GetItem(i)->Name);
    }
}

TEST_F(GDriveFileTest, ErrorDetailsGoToTheCompanysDataFolderForTheUserOnly)
{
    SignIn();
    mock.SetScenario(QJsonObject{{QStringLiteral("agreement_accepted"), true}});
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    TMultiStorage *storage = MultiStorage();
    // The storage mode and folder are global settings, so their old values are saved and put back
    // by the guard even when an ASSERT leaves the test early. The guard is declared after the
    // temporary folder and therefore runs before that folder is deleted.
    const TMultiStorageMode mode = storage->FMode;
    const QString single = storage->FSingleDirectory;
    storage->FMode = msSingle;
    storage->FSingleDirectory = data.path();
    // An empty folder name takes away the fixture's override, so the error file goes to the place
    // derived from the storage settings.
    SetGoogleDriveErrorFolder(QString());
    const auto restore = qScopeGuard([&] {
        storage->FMode = mode;
        storage->FSingleDirectory = single;
        SetGoogleDriveErrorFolder(mock.ErrorFolder());
    });
    // With a mask of 022 new files would normally be readable by everyone and new folders open to
    // all. The strict permissions checked below can thus only come from the engine and not from
    // the mask of the machine.
    const mode_t mask = ::umask(022);
    const auto restoreMask = qScopeGuard([mask] { ::umask(mask); });

    // An item that exists only on this side: it gets an id the service does not know, so
    // refreshing it is answered with 404.
    TGoogleDriveFile missing(client->Root);
    missing.Id = QStringLiteral("missing-id");
    QString message;
    try {
        client->RefreshItem(&missing);
    } catch (const Exception &e) {
        message = e.Message();
    }
    const QString folder = data.path() + QStringLiteral("/Remote/GoogleDrive/Errors/REST");
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.error.xml")}, QDir::Files);
    ASSERT_EQ(1, files.size());
    const QString path = folder + QLatin1Char('/') + files.at(0);
    EXPECT_EQ(QStringLiteral("HTTP 404 Not Found. Detailed error information stored in ") + path + QLatin1Char('.'),
              message);
    // Besides the owner's flags Qt also reports what the current user may do, through the ReadUser
    // and WriteUser flags. They are masked out, which leaves the mode bits 0600 to compare.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser));
    // Both the top folder and the innermost one must be 0700, so tightening just the last level
    // would not pass.
    for (const QString &level : {data.path() + QStringLiteral("/Remote"), folder}) {
        SCOPED_TRACE(level.toStdString());
        EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
                  QFile::permissions(level) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
    }
}

TEST_F(GDriveFileTest, NotFoundWritesOneErrorFileWithoutTheToken)
{
    SignIn();
    // The 404 answer repeats the access token in its text, which gives the engine something to
    // remove before it writes the file.
    mock.SetScenario(
        QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("echo_token_in_404"), true}});
    const QString token = client->Authenticator.AccessToken;
    // The search below proves something only if there is a real token to look for.
    ASSERT_FALSE(token.isEmpty());
    TGoogleDriveFile missing(client->Root);
    missing.Id = QStringLiteral("missing-id");
    QString message;
    try {
        client->RefreshItem(&missing);
    } catch (const Exception &e) {
        message = e.Message();
    }
    EXPECT_FALSE(client->IsBusy());
    const QStringList files = ErrorFiles();
    ASSERT_EQ(1, files.size());
    const QString path = mock.ErrorFolder() + QLatin1Char('/') + files.at(0);
    EXPECT_EQ(QStringLiteral("HTTP 404 Not Found. Detailed error information stored in ") + path + QLatin1Char('.'),
              message);
    // The name is built from eight, six and three digits joined by underscores, followed by
    // .error.xml, with nothing before or after.
    EXPECT_TRUE(files.at(0).contains(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}_\\d{3}\\.error\\.xml$"))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains(token.toUtf8()));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), lines.at(0));
    EXPECT_EQ(QByteArray("<restError>"), lines.at(1));
    // The address is kept as it was sent, with the asterisk as %2A, and its ampersand is escaped
    // as &amp; because it stands inside XML.
    EXPECT_EQ(
        "<requestUri>"
            + (mock.BaseUrl() + QStringLiteral("/drive/v3/files/missing-id?fields=%2A&amp;supportsAllDrives=true"))
                  .toUtf8()
            + "</requestUri>",
        lines.at(2));
    EXPECT_EQ(QByteArray("<responseStatusCode>404</responseStatusCode>"), lines.at(3));
    EXPECT_EQ(QByteArray("<responseStatusText>Not Found</responseStatusText>"), lines.at(4));
    EXPECT_TRUE(lines.at(5).startsWith("<responseContent>"));
    EXPECT_TRUE(lines.at(5).contains("File not found: missing-id."));
    // The marker shows that the token was replaced and the text around it kept, and not that the
    // content was dropped as a whole.
    EXPECT_TRUE(lines.at(5).contains("Bearer [redacted]"));
    EXPECT_EQ(QByteArray("</restError>"), lines.at(6));
}

// A details file that the file-size limit stops is neither left cut nor named in the message.
TEST_F(GDriveFileTest, ErrorDetailsStoppedByTheFileSizeLimitLeaveNoFileAndAreNotNamed)
{
    SignIn();
    mock.SetScenario(
        QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QStringLiteral("echo_token_in_404"), true}});
    TGoogleDriveFile missing(client->Root);
    missing.Id = QStringLiteral("missing-id");
    // The first two lines take 51 bytes with their line ends, so a limit of 100 stops the writing
    // within the request address, after a good start. A limit of 1 stops it almost at once.
    for (const rlim_t limit : {rlim_t(100), rlim_t(1)}) {
        SCOPED_TRACE(limit);
        QString message;
        {
            // The limit holds for this block alone; it ends before the results are checked, so the
            // rest of the test is not bound by it.
            const testsupport::ScopedFileSizeLimit cap(limit);
            ASSERT_TRUE(cap.Set());
            try {
                client->RefreshItem(&missing);
            } catch (const Exception &e) {
                message = e.Message();
            }
        }
        EXPECT_EQ(QStringLiteral("HTTP 404 Not Found"), message);
        EXPECT_EQ(QStringList(), ErrorFiles());
        // Hidden files are included so that a leftover temporary file would be found too.
        EXPECT_EQ(QStringList(), QDir(mock.ErrorFolder()).entryList(QDir::Files | QDir::Hidden));
    }
}

TEST_F(GDriveFileTest, DownloadAsksOneRangePerChunkAndNoneForAnEmptyFile)
{
    SignIn();
    // Exactly one chunk long, the edge case where a wrong comparison would ask for one more, empty
    // range.
    const QByteArray source = Pattern(262144);
    QBuffer stream;
    stream.setData(source);
    stream.open(QIODevice::ReadOnly);
    TRemoteFile *created = nullptr;
    client->UploadSettings(&stream, &created);
    auto *file = dynamic_cast<TGoogleDriveFile *>(created);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(rfkSettings, file->Kind);
    // Apart from the request that opens the session there is one PUT.
    EXPECT_EQ(1, mock.RequestsTo(QStringLiteral("/upload/drive/v3/files")).size() - 1);

    mock.ClearRequests();
    QBuffer copy;
    copy.open(QIODevice::WriteOnly);
    client->Download(file, &copy);
    EXPECT_TRUE(source == copy.data());
    const QList<QJsonObject> requests = mock.RequestsTo(QStringLiteral("/drive/v3/files/") + file->Id);
    // A download first asks for the current size and then fetches the ranges, here a single one.
    ASSERT_EQ(2, requests.size());
    EXPECT_EQ(QStringLiteral("id,size"), Query(requests.at(0), QStringLiteral("fields")));
    EXPECT_EQ(QStringLiteral("bytes=0-262143"), Header(requests.at(1), "range"));
    EXPECT_EQ(QStringLiteral("media"), Query(requests.at(1), QStringLiteral("alt")));
    EXPECT_EQ(QStringLiteral("true"), Query(requests.at(1), QStringLiteral("supportsAllDrives")));

    TGoogleDriveFile empty(client->Root);
    empty.Id = QStringLiteral("file-7");
    empty.StoredSize = 5; // the service's size counts, not the listing's
    mock.ClearRequests();
    QBuffer nothing;
    nothing.open(QIODevice::WriteOnly);
    client->Download(&empty, &nothing);
    EXPECT_EQ(0u, empty.StoredSize);
    EXPECT_EQ(QByteArray(), nothing.data());
    // The size request is the only one. For zero bytes there is no valid range to ask for, so no
    // media request may follow.
    EXPECT_EQ(1, mock.Requests().size());

    // An empty source makes a session but no file.
    QBuffer none;
    none.open(QIODevice::ReadOnly);
    // The count includes the file uploaded above, so any increase would come from the empty
    // upload.
    const std::uint32_t before = client->Current->Count();
    mock.ClearRequests();
    client->UploadSettings(&none, &created);
    // created still pointed to the file uploaded above, so the call has to set it to null itself
    // when no file comes about.
    EXPECT_EQ(nullptr, created);
    EXPECT_EQ(before, client->Current->Count());
    EXPECT_EQ(1, mock.Requests().size());
}

TEST_F(GDriveFileTest, AbortedUploadLeavesTheEngineFree)
{
    SignIn();
    client->OnStoreProgress = [](TRemoteFileStorageClient *, bool &AAbort, std::int64_t, std::int64_t) {
        AAbort = true;
    };
    QBuffer stream;
    // Longer than one chunk of 262144 bytes, so a second chunk would follow if the abort were
    // ignored.
    stream.setData(Pattern(300000));
    stream.open(QIODevice::ReadOnly);
    const std::uint32_t before = client->Current->Count();
    TRemoteFile *created = nullptr;
    // The handler asks for the abort at the first progress report, which comes after the first
    // chunk. It surfaces as EAbort, the exception type for a stop the user asked for, and not as a
    // general error.
    EXPECT_THROW(client->UploadDatabase(&stream, &created), EAbort);
    EXPECT_EQ(nullptr, created);
    EXPECT_FALSE(client->IsBusy());
    EXPECT_EQ(before, client->Current->Count());
    EXPECT_EQ(2, mock.RequestsTo(QStringLiteral("/upload/drive/v3/files")).size()); // the session and one chunk
}

// What the engine raises for a listing that goes round in circles and for a refused request
// is what the general exception display shows, in the user's words.
TEST_F(GDriveFileTest, RefusalsReachTheDisplayInPolish)
{
    // Each row names the scenario switch that provokes the failure, the call that runs into it and
    // the text the user must see.
    SignIn();
    struct TRow
    {
        const char *Case;
        const char *Scenario;
        std::function<void()> Work;
        // A function and not a fixed text, because the name of the error file is known only after
        // Work has failed.
        std::function<QString()> Shown;
    };
    TGoogleDriveFile missing(client->Root);
    missing.Id = QStringLiteral("missing-id");
    const TRow rows[] = {
        {"a listing that repeats a page", "alternating_page_tokens", [this] { client->Refresh(); },
         [] { return QStringLiteral("Lista plików na dysku Google powtarza stronę, którą już przesłała."); }},
        {"a file the service does not know", "echo_token_in_404", [&] { client->RefreshItem(&missing); },
         [this] {
             return QStringLiteral("Serwer odrzucił żądanie (błąd HTTP 404). Szczegóły błędu zapisano w pliku „%1”.")
                 .arg(mock.ErrorFolder() + QLatin1Char('/') + ErrorFiles().value(0));
         }},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        mock.SetScenario(
            QJsonObject{{QStringLiteral("agreement_accepted"), true}, {QLatin1String(row.Scenario), true}});
        QString shown;
        try {
            row.Work();
            // Reached only if Work returned normally; without it a call that raises nothing would
            // show up merely as a text mismatch.
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception &e) {
            shown = UserErrorText(e);
        }
        // Converted to std::string so that a failure prints the Polish text as such.
        EXPECT_EQ(row.Shown().toStdString(), shown.toStdString());
    }
}

} // namespace
} // namespace gdrivetest
