/*
 * Turns a request into a signed PDF in stages, each of which can end the work with its own result
 * code. SignFile checks the names and files, ReadCredentials opens the PKCS#12 file, and
 * MakeSigned appends a signature field to the document in memory, with placeholders where the byte
 * range and the signature belong. FillSignature then overwrites those placeholders without
 * changing the length, because the offsets in the byte range must stay true. Nothing is written to
 * disk until the finished bytes go through CommitSaveFile.
 */
#include "PdfSigner.h"

#include "base/SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <podofo/podofo.h>

#include <memory>
#include <string>

namespace {

// The structs from here to TFreeCms are deleters for unique_ptr: OpenSSL objects have their own
// release functions, and with these an early return leaks nothing.
struct TFreePkcs12
{
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};
struct TFreeKey
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct TFreeX509
{
    void operator()(X509 *p) const { X509_free(p); }
};
// Releases the certificates in the stack as well as the stack itself.
struct TFreeChain
{
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};
struct TFreeBio
{
    void operator()(BIO *p) const { BIO_free(p); }
};
struct TFreeCms
{
    void operator()(CMS_ContentInfo *p) const { CMS_ContentInfo_free(p); }
};

// The certificate, its key and the chain of a PKCS#12 file.
struct TCredentials
{
    std::unique_ptr<EVP_PKEY, TFreeKey> Key;
    std::unique_ptr<X509, TFreeX509> Certificate;
    std::unique_ptr<STACK_OF(X509), TFreeChain> Chain;
};

void LoadLegacyCiphersOnce()
{
    // Older PKCS#12 files are encrypted with ciphers OpenSSL 3 keeps in its legacy provider.
    // It stays loaded for the life of the process, held here.
    static OSSL_PROVIDER *const legacy = [] {
        // The last argument keeps OpenSSL's fallback providers usable; without it, loading one
        // provider by name would switch off the default one. A null result is accepted, and files
        // with modern ciphers can still be read.
        OSSL_PROVIDER *provider = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        ERR_clear_error();
        return provider;
    }();
    (void)legacy;
}

// Fills ACredentials and returns srDone, or returns the code of the first step that failed. The
// OpenSSL error queue is cleared along the way, as the outcome is told by the codes alone.
int ReadCredentials(const QString &AFileName, const QByteArray &APassword, TCredentials &ACredentials)
{
    if (AFileName.trimmed().isEmpty() || !QFileInfo(AFileName).isFile())
        return TPdfSigner::srCertificateNotFound;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return TPdfSigner::srCertificateInvalid;
    const QByteArray data = file.readAll();
    if (data.isEmpty() || file.error() != QFileDevice::NoError)
        return TPdfSigner::srCertificateInvalid;
    LoadLegacyCiphersOnce();
    // d2i_PKCS12 moves the pointer it is given, so it gets a separate one and data keeps its own.
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    std::unique_ptr<PKCS12, TFreePkcs12> p12(d2i_PKCS12(nullptr, &p, long(data.size())));
    ERR_clear_error();
    if (!p12)
        return TPdfSigner::srCertificateFormat;
    // A file without a password may have been made with an empty one or with none at all.
    const char *password = APassword.constData();
    if (PKCS12_mac_present(p12.get())) {
        // PKCS#12 derives different keys from an empty password and from none. With an empty
        // APassword both are tried, and the one that fits is passed on to PKCS12_parse.
        if (!PKCS12_verify_mac(p12.get(), password, int(APassword.size()))) {
            if (!APassword.isEmpty() || !PKCS12_verify_mac(p12.get(), nullptr, 0)) {
                ERR_clear_error();
                return TPdfSigner::srCertificatePassword;
            }
            password = nullptr;
        }
    }
    // These start as null because PKCS12_parse would add to a chain that already exists, and
    // because a failed parse must leave nothing stray to release.
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    STACK_OF(X509) *chain = nullptr;
    const bool parsed = PKCS12_parse(p12.get(), password, &key, &certificate, &chain) == 1;
    ERR_clear_error();
    // Ownership is taken before the result is looked at, so that the error returns below release
    // whatever was handed out.
    ACredentials.Key.reset(key);
    ACredentials.Certificate.reset(certificate);
    ACredentials.Chain.reset(chain);
    // Where the file has a MAC, the password was proved above and the fault must lie in the
    // contents; without one, a wrong password is the likelier cause.
    if (!parsed)
        return PKCS12_mac_present(p12.get()) ? TPdfSigner::srCertificateInvalid : TPdfSigner::srCertificatePassword;
    if (!key)
        return TPdfSigner::srNoPrivateKey;
    if (!certificate)
        return TPdfSigner::srCertificateInvalid;
    return TPdfSigner::srDone;
}

// The DER bytes of a detached CMS signature of AData, empty on a failure.
std::string Sign(const TCredentials &ACredentials, const std::string &AData)
{
    // The BIO reads AData in place without copying, so AData must outlive it.
    std::unique_ptr<BIO, TFreeBio> in(BIO_new_mem_buf(AData.data(), int(AData.size())));
    if (!in)
        return {};
    // CMS_BINARY keeps OpenSSL from translating line endings, which would give a digest of other
    // bytes than those in the file. CMS_DETACHED leaves the data itself out of the result.
    std::unique_ptr<CMS_ContentInfo, TFreeCms> cms(CMS_sign(ACredentials.Certificate.get(), ACredentials.Key.get(),
                                                            ACredentials.Chain.get(), in.get(),
                                                            CMS_BINARY | CMS_DETACHED));
    if (!cms) {
        ERR_clear_error();
        return {};
    }
    // A null pointer asks i2d to allocate the output, which is why it goes back through
    // OPENSSL_free after the copy.
    unsigned char *der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0 || !der) {
        ERR_clear_error();
        return {};
    }
    std::string result(reinterpret_cast<const char *>(der), size_t(length));
    OPENSSL_free(der);
    return result;
}

// The cast picks PoDoFo's constructor for UTF-8 text instead of the one for plain bytes, so Polish
// letters in the reason or the location survive.
PoDoFo::PdfString Utf8String(const QString &AText)
{
    const QByteArray utf8 = AText.toUtf8();
    return PoDoFo::PdfString(reinterpret_cast<const PoDoFo::pdf_utf8 *>(utf8.constData()), utf8.size());
}

// Turns off PoDoFo's own log and debug output, once for the whole process; its errors still arrive
// as exceptions.
void QuietPoDoFo()
{
    static const bool quiet = [] {
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
        return true;
    }();
    (void)quiet;
}

// The placeholders written into the signature dictionary and filled in afterwards: the byte
// range, and the signature's hexadecimal contents.
const char KByteRangeHolder[] = "[ 0 1234567890 1234567890 1234567890]";

// Fills the placeholders of the signed update in APdf: the byte range, then the signature over
// every byte outside the contents. A result code.
int FillSignature(QByteArray &APdf, const TCredentials &ACredentials, std::size_t AHexLength)
{
    const QByteArray contentsHolder = '<' + QByteArray(qsizetype(AHexLength), '0') + '>';
    // Searched from the end, because the update is appended there and the input may hold earlier
    // signatures that look alike.
    const qsizetype contents = APdf.lastIndexOf(contentsHolder);
    const qsizetype range = APdf.lastIndexOf(QByteArray(KByteRangeHolder));
    if (contents < 0 || range < 0)
        return TPdfSigner::srCantSign;
    const qsizetype afterContents = contents + contentsHolder.size();
    // Two stretches, each as offset and length, around the contents with their brackets. With the
    // contents at 1000, a holder of 8 bytes and a file of 1500 this reads [0 1000 1008 492].
    QByteArray byteRange = QByteArrayLiteral("[0 ") + QByteArray::number(contents) + ' '
                           + QByteArray::number(afterContents) + ' ' + QByteArray::number(APdf.size() - afterContents)
                           + ']';
    const qsizetype holderLength = qsizetype(sizeof KByteRangeHolder - 1);
    if (byteRange.size() > holderLength)
        return TPdfSigner::srCantSign;
    // Padded with spaces to the length of the holder, so that the bytes behind it do not move: the
    // example above has 17 characters and gets 20 spaces.
    byteRange += QByteArray(holderLength - byteRange.size(), ' ');
    APdf.replace(range, holderLength, byteRange);

    // Taken after the byte range is in place, since the range is itself among the signed bytes.
    std::string covered(APdf.constData(), size_t(contents));
    covered.append(APdf.constData() + afterContents, size_t(APdf.size() - afterContents));
    const std::string signature = Sign(ACredentials, covered);
    if (signature.empty() || signature.size() * 2 > AHexLength)
        return TPdfSigner::srCantSign;
    QByteArray hex = QByteArray::fromRawData(signature.data(), qsizetype(signature.size())).toHex().toUpper();
    // Zeros fill the unused room. They do no harm, as the DER data before them states its own
    // length.
    hex += QByteArray(qsizetype(AHexLength) - hex.size(), '0');
    APdf.replace(contents + 1, hex.size(), hex);
    return TPdfSigner::srDone;
}

// The signed update of the input, made in memory into ASigned; a result code. The file takes
// its place afterwards, through the one checked commit.
int MakeSigned(const TPdfSigner::TRequest &ARequest, const TCredentials &ACredentials, QByteArray &ASigned)
{
    const QByteArray input = QFile::encodeName(ARequest.InputFileName);
    PoDoFo::PdfMemDocument document;
    try {
        document.Load(input.constData(), true);
    } catch (const PoDoFo::PdfError &e) {
        // A password error means an encrypted file, for which loading goes on through SetPassword;
        // other errors mean a file that cannot be read.
        if (e.GetError() != PoDoFo::ePdfError_InvalidPassword)
            return TPdfSigner::srInputUnreadable;
        if (ARequest.OpenPassword.isEmpty())
            return TPdfSigner::srInputPassword;
        try {
            document.SetPassword(ARequest.OpenPassword.toStdString());
        } catch (const PoDoFo::PdfError &) {
            return TPdfSigner::srInputPassword;
        }
    }
    try {
        if (document.GetPageCount() < 1)
            return TPdfSigner::srInputUnreadable;
    } catch (const PoDoFo::PdfError &) {
        return TPdfSigner::srInputUnreadable;
    }

    // Room for the signature: one made over nothing, with a margin for the digest and time.
    const std::string probe = Sign(ACredentials, std::string());
    if (probe.empty())
        return TPdfSigner::srCantSign;
    // Two hexadecimal digits for a byte: a probe of 2000 bytes reserves 2 * (2000 + 1024) = 6048.
    const std::size_t hexLength = 2 * (probe.size() + 1024);

    PoDoFo::PdfRefCountedBuffer buffer;
    try {
        PoDoFo::PdfOutputDevice device(&buffer);
        PoDoFo::PdfAcroForm *form = document.GetAcroForm();
        if (!form)
            return TPdfSigner::srCantSign;
        // SigFlags tells readers that the form holds a signature and that later changes must be
        // appended, as a full rewrite would move the signed bytes.
        form->GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("SigFlags"),
                                                  PoDoFo::PdfObject(static_cast<PoDoFo::pdf_int64>(3)));
        form->SetNeedAppearances(false);

        PoDoFo::PdfPage *page = document.GetPage(0);
        PoDoFo::PdfAnnotation *widget =
            page->CreateAnnotation(PoDoFo::ePdfAnnotation_Widget, PoDoFo::PdfRect(0, 0, 0, 0));
        widget->SetFlags(PoDoFo::ePdfAnnotationFlags_Hidden | PoDoFo::ePdfAnnotationFlags_Invisible);
        PoDoFo::PdfSignatureField field(widget, form, &document);
        field.SetFieldName(Utf8String(ARequest.SignatureFieldName));
        field.SetSignatureReason(Utf8String(ARequest.Reason));
        field.SetSignatureLocation(Utf8String(ARequest.Location));
        field.SetSignatureDate(PoDoFo::PdfDate());
        // The field writes the contents between angle brackets, and the byte range placeholder.
        const std::string zeros(hexLength, '0');
        field.SetSignature(PoDoFo::PdfData(zeros.data(), zeros.size()));
        if (PoDoFo::PdfObject *signature = field.GetSignatureObject()) {
            signature->GetDictionary().AddKey(PoDoFo::PdfName("ContactInfo"), Utf8String(ARequest.ContactInfo));
            // The holder text is set explicitly, so that FillSignature can find exactly these
            // bytes.
            signature->GetDictionary().AddKey(PoDoFo::PdfName("ByteRange"),
                                              PoDoFo::PdfVariant(PoDoFo::PdfData(KByteRangeHolder)));
        }
        document.WriteUpdate(&device, true);
        device.Flush();
        ASigned = QByteArray(buffer.GetBuffer(), qsizetype(device.GetLength()));
    } catch (const PoDoFo::PdfError &) {
        return TPdfSigner::srCantSign;
    }
    return FillSignature(ASigned, ACredentials, hexLength);
}

} // namespace

bool TPdfSigner::SameFile(const QString &AFirst, const QString &ASecond)
{
    // canonicalFilePath is empty for a file that does not exist yet, as a new output usually does
    // not; the cleaned absolute path then stands in.
    const auto canonical = [](const QString &APath) {
        const QFileInfo info(APath);
        const QString path = info.canonicalFilePath();
        return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
    };
    return canonical(AFirst) == canonical(ASecond);
}

int TPdfSigner::SignFile(const TRequest &ARequest)
{
    QuietPoDoFo();
    if (ARequest.SignatureFieldName.trimmed().isEmpty())
        return srFieldNameEmpty;
    const QFileInfo input(ARequest.InputFileName);
    if (ARequest.InputFileName.isEmpty() || !input.isFile())
        return srInputNotFound;
    {
        // Opened just to learn whether it can be read; the block closes it again before PoDoFo
        // opens the file.
        QFile probe(ARequest.InputFileName);
        if (!probe.open(QIODevice::ReadOnly))
            return srInputUnreadable;
    }
    TCredentials credentials;
    const int certificate = ReadCredentials(ARequest.PFXFileName, ARequest.PFXPassword, credentials);
    if (certificate != srDone)
        return certificate;
    if (ARequest.OutputFileName.trimmed().isEmpty())
        return srCantWriteOutput;

    const bool inPlace = SameFile(ARequest.InputFileName, ARequest.OutputFileName);
    // In place, the target is the real file behind any links.
    const QString finalName =
        inPlace ? input.canonicalFilePath() : QFileInfo(ARequest.OutputFileName).absoluteFilePath();
    QByteArray signedPdf;
    const int result = MakeSigned(ARequest, credentials, signedPdf);
    if (result != srDone)
        return result;
    // A document of the user's: a new one takes the umask, a replaced one keeps its mode.
    QSaveFile file(finalName);
    if (!file.open(QIODevice::WriteOnly))
        return srCantWriteOutput;
    TSaveFileFailure failure;
    // Written tells a signed copy that could not replace the original from one that could not be
    // written at all.
    if (!CommitSaveFile(file, signedPdf, failure))
        return inPlace && failure.Written ? srCantReplace : srCantWriteOutput;
    return srDone;
}
