/*
 * Computes SHA-256 through libcrypto, in one call or piece by piece, with Qt's hash behind it. The
 * one-call function can turn to Qt even after libcrypto has failed, as it still holds all the
 * bytes. The digester has to choose in its constructor: pieces already added are not kept, so a
 * later failure can only end in an empty result.
 */
#include "fileset/ContentDigest.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <optional>

namespace qmb {

namespace {

/// The implementation fetched once (libcrypto would otherwise look it up
/// for every digest); none where libcrypto cannot offer it, and Qt's own
/// code gives the same digest more slowly.
const EVP_MD* sha256()
{
    // Held for the life of the process and never freed, so the pointer stays valid for each digest
    // and context that uses it.
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

constexpr unsigned int kDigestBytes = 32;

} // namespace

QByteArray ContentDigest(QByteArrayView bytes)
{
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    unsigned int length = 0;
    if (sha256() && EVP_Digest(bytes.data(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()),
                               &length, sha256(), nullptr) &&
        length == kDigestBytes)
        return digest;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

struct ContentDigester::Context {
    EVP_MD_CTX* ctx = nullptr;
    std::optional<QCryptographicHash> fallback;
    // Remembers a failed update, since add returns nothing; result then gives an empty array.
    bool failed = false;
    // EVP_MD_CTX_free accepts null, which is what ctx holds when no context was made.
    ~Context() { EVP_MD_CTX_free(ctx); }
};

ContentDigester::ContentDigester() : context_(std::make_unique<Context>())
{
    if (sha256()) {
        context_->ctx = EVP_MD_CTX_new();
        if (context_->ctx && EVP_DigestInit_ex(context_->ctx, sha256(), nullptr))
            return;
    }
    context_->fallback.emplace(QCryptographicHash::Sha256);
}

// Defined here because unique_ptr can destroy Context only where its full definition is known.
ContentDigester::~ContentDigester() = default;

void ContentDigester::add(QByteArrayView piece)
{
    if (context_->fallback)
        context_->fallback->addData(piece);
    else if (!EVP_DigestUpdate(context_->ctx, piece.data(), size_t(piece.size())))
        context_->failed = true;
}

QByteArray ContentDigester::result()
{
    if (context_->fallback)
        return context_->fallback->result();
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    unsigned int length = 0;
    if (context_->failed ||
        !EVP_DigestFinal_ex(context_->ctx, reinterpret_cast<unsigned char*>(digest.data()), &length) ||
        length != kDigestBytes)
        return {};
    return digest;
}

} // namespace qmb
