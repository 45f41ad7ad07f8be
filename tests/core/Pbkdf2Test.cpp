// The login's key derivation: the published PBKDF2-HMAC-SHA256 vectors, and
// the same keys as Qt's own derivation (which the program no longer links),
// so hashes stored by earlier versions still match.
#include "core/Pbkdf2.h"

#include <QPasswordDigestor>

#include <gtest/gtest.h>

using namespace qmb;

namespace
{

struct Pbkdf2Case {
    const char* password;
    const char* salt;
    int rounds;
    int length;
    const char* hex;
};

class Pbkdf2Vectors : public ::testing::TestWithParam<Pbkdf2Case>
{
};

} // namespace

TEST_P(Pbkdf2Vectors, GiveThePublishedKey)
{
    const Pbkdf2Case& c = GetParam();
    EXPECT_EQ(DeriveKeyPbkdf2(QCryptographicHash::Sha256, c.password, QByteArray(c.salt), c.rounds, c.length).toHex(),
              QByteArray(c.hex))
        << c.password << " / " << c.salt << " / " << c.rounds;
}

INSTANTIATE_TEST_SUITE_P(
    Sha256, Pbkdf2Vectors,
    ::testing::Values(
        Pbkdf2Case{"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        Pbkdf2Case{"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        Pbkdf2Case{"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        // Longer than one block of the hash: the second block follows the first.
        Pbkdf2Case{"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
                   "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"}));

TEST(Pbkdf2Test, MatchesQtsOwnDerivationForAnyLengthAndSalt)
{
    for (const int length : {1, 16, 32, 33, 64, 70})
        for (const QByteArray& salt : {QByteArray(), QByteArray(16, '\xa5'), QByteArray("\0salt\xff", 6)})
            EXPECT_EQ(DeriveKeyPbkdf2(QCryptographicHash::Sha256, "pässwörd", salt, 3, length),
                      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pässwörd", salt, 3, length))
                << length << " bytes, salt " << salt.toHex().constData();
}

TEST(Pbkdf2Test, NoRoundsOrNoLengthGiveNoKey)
{
    EXPECT_TRUE(DeriveKeyPbkdf2(QCryptographicHash::Sha256, "p", "s", 0, 32).isEmpty());
    EXPECT_TRUE(DeriveKeyPbkdf2(QCryptographicHash::Sha256, "p", "s", 1, 0).isEmpty());
}
