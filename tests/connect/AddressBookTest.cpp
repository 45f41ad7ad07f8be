// The address book: the entry checks, storage with awkward names, and the
// question asked when connect fields differ from the stored entry.
#include "connect/AddressBook.h"
#include "link/LinkSession.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

using namespace qmb;

namespace
{

// Checks the address book at three levels: the checks on typed entries, the stored entries, and
// the question about changed connect fields. The storage tests go through the book's own functions
// and then compare the whole list of names, which works because googletest builds a new fixture,
// with its own scratch databases, for each test. The capability table is set up before a test body
// runs. The question is built from three flags alone, so its test needs no fixture.
class AddressBookTest : public ::testing::Test
{
  protected:
    void SetUp() override { InitSysOptions(); }
    // Members are built in this order and destroyed in reverse, so the databases go before the
    // guard does.
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
};

} // namespace

// A row carries the typed name, address and port, and the message and field expected for them. The
// password is empty in all rows, since none of them is about it.
TEST_F(AddressBookTest, EntryChecksRefuseInTheirOrder)
{
    // Stored first so that the rows for beta have an entry to clash with.
    ASSERT_TRUE(AddAddress({QStringLiteral("Beta"), QStringLiteral("10.0.0.2"), 10005, QString()}));
    using F = AddressEntryCheck::Field;
    struct Case {
        const char* name;
        const char* ip;
        const char* port;
        // The name of the entry being edited, or empty for a new one. It is what lets BETA pass
        // over the stored Beta, while beta without it is refused as in use.
        const char* current;
        const char* message;
        F field;
    };
    const Case cases[] = {
        {"   ", "10.0.0.1", "1", "", "Name is a required field.", F::Name},
        {"beta", "10.0.0.1", "1", "", "This name in already in use.", F::Name},
        {"BETA", "10.0.0.1", "1", "Beta", "", F::None},
        {"manual", "10.0.0.1", "1", "", "This name is reserved and cannot be used.", F::Name},
        {"Manually Enter Data.", "10.0.0.1", "1", "", "This name is reserved and cannot be used.", F::Name},
        {"Alpha", " ", "1", "", "IP Address is a required field.", F::IP},
        {"Alpha", "224.0.0.5", "1", "", "The IP Address is invalid.", F::IP},
        {"Alpha", "127.0.0.1", "1", "", "The IP Address is invalid.", F::IP},
        {"Alpha", "10.0.0.1", "", "", "Port is a required field.", F::Port},
        {"Alpha", "10.0.0.1", "1x", "", "The port you have entered is invalid.", F::Port},
        {"Alpha", "10.0.0.1", "65536", "", "Port must be less than 65,536.", F::Port},
        {"Alpha", "224.1.2.3", "0", "", "", F::None},
    };
    for (const Case& c : cases) {
        const AddressEntryCheck r =
            CheckAddressEntry(QString::fromLatin1(c.name), QString::fromLatin1(c.ip), QString::fromLatin1(c.port),
                              QString(), QString::fromLatin1(c.current));
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.name << " " << c.ip << " " << c.port;
        EXPECT_EQ(r.field, c.field) << c.name;
        // The flag and the field must agree: an entry is accepted exactly when no field is blamed.
        EXPECT_EQ(r.ok, c.field == F::None) << c.name;
    }
}

// Blanks around the name go and runs of them inside shrink to one. The parts of the address are
// read as decimal numbers, so 010 becomes 10 and not the octal 8. The port text comes back cleaned
// as well, 80 for the typed 00080.
TEST_F(AddressBookTest, AcceptedEntriesAreCleanedAndNormalised)
{
    const AddressEntryCheck r = CheckAddressEntry(QStringLiteral("  Room   12 "), QStringLiteral("192.168.001.010"),
                                                  QStringLiteral(" 00080 "), QStringLiteral("ab  "), QString());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.entry.name, QStringLiteral("Room 12"));
    EXPECT_EQ(r.entry.ip, QStringLiteral("192.168.1.10"));
    EXPECT_EQ(r.entry.port, 80);
    EXPECT_EQ(r.portText, QStringLiteral("80"));
    EXPECT_EQ(r.entry.password, QStringLiteral("ab  ")) << "passwords keep their blanks";
}

TEST_F(AddressBookTest, NamesWithQuotesAreAddedEditedAndDeleted)
{
    // Holds both kinds of quote and a statement of its own. A name pasted into SQL text would end
    // the string early, so the calls below work only if it is handled as plain data.
    const QString tricky = QStringLiteral("O'Brien's \"Hall\"; DROP TABLE ADDRESS; --");
    ASSERT_TRUE(AddAddress({tricky, QStringLiteral("10.0.0.1"), 10005, QStringLiteral("p'w")}));
    ASSERT_TRUE(AddAddress({QStringLiteral("Alpha"), QStringLiteral("10.0.0.2"), 1, QString()}));
    EXPECT_EQ(AddressNames(), (QStringList{QStringLiteral("Alpha"), tricky}));
    EXPECT_TRUE(AddressNameExists(tricky.toUpper()));

    auto found = FindAddress(tricky);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->password, QStringLiteral("p'w"));

    // An update finds the entry by its name and replaces the address, port and password, which the
    // exact search by name, address and port then confirms.
    ASSERT_TRUE(UpdateAddress(tricky, QStringLiteral("10.9.9.9"), 20000, QStringLiteral("x'y")));
    found = FindAddressExact(tricky, QStringLiteral("10.9.9.9"), 20000);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->password, QStringLiteral("x'y"));
    // An unknown name is reported and not added, as the list of names further down shows.
    EXPECT_FALSE(UpdateAddress(QStringLiteral("Nobody"), QStringLiteral("10.9.9.9"), 1, QString()));

    const QString renamed = QStringLiteral("Zed's");
    // Takes the old name and a whole new entry, so it can rename: the old name is gone from the
    // list afterwards.
    ASSERT_TRUE(EditAddress(tricky, {renamed, QStringLiteral("10.1.1.1"), 5, QStringLiteral("q")}));
    EXPECT_EQ(AddressNames(), (QStringList{QStringLiteral("Alpha"), renamed}));

    // Deleting ignores case as well, and a second delete finds nothing and says so.
    EXPECT_TRUE(DeleteAddress(QStringLiteral("ZED'S")));
    EXPECT_FALSE(DeleteAddress(QStringLiteral("ZED'S")));
    EXPECT_EQ(AddressNames(), QStringList{QStringLiteral("Alpha")});
    // The table is still there, so the statement inside the name was not run.
    EXPECT_TRUE(SysDb().hasTable(QStringLiteral("ADDRESS")));
}

TEST_F(AddressBookTest, TheNameListIsSortedWithoutRegardToCase)
{
    // Added out of order and in mixed case. A sort by character codes would put Beta and Charlie
    // before alpha, because capitals come first.
    for (const char* n : {"delta", "Charlie", "alpha", "Beta"})
        ASSERT_TRUE(AddAddress({QString::fromLatin1(n), QStringLiteral("10.0.0.1"), 1, QString()}));
    EXPECT_EQ(AddressNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Charlie"),
                                           QStringLiteral("delta")}));
}

// The flags stand for the address, the port and the password, and all eight combinations are
// covered. No change gives an empty text, so there is nothing to ask. The texts are compared whole
// because the line break falls in a different place from one to another.
TEST(AddressModQuestion, NamesWhatChanged)
{
    EXPECT_EQ(AddressModQuestion(false, false, false), QString());
    EXPECT_EQ(AddressModQuestion(true, false, false),
              QStringLiteral(
                  "The IP Address has been modified.  Do you want to \r\nupdate the Address Book with the new value?"));
    EXPECT_EQ(
        AddressModQuestion(false, true, false),
        QStringLiteral("The Port has been modified.  Do you want to update \r\nthe Address Book with the new value?"));
    EXPECT_EQ(AddressModQuestion(false, false, true),
              QStringLiteral(
                  "The Password has been modified.  Do you want to update \r\nthe Address Book with the new value?"));
    EXPECT_EQ(AddressModQuestion(true, true, false),
              QStringLiteral("The IP Address and Port have been modified.  \r\nDo you want to update the Address Book "
                             "with the new values?"));
    EXPECT_EQ(AddressModQuestion(true, false, true),
              QStringLiteral("The IP Address and Password have been modified.  \r\nDo you want to update the Address "
                             "Book with the new values?"));
    EXPECT_EQ(AddressModQuestion(false, true, true),
              QStringLiteral("The Port and Password have been modified.  \r\nDo you want to update the Address Book "
                             "with the new values?"));
    EXPECT_EQ(AddressModQuestion(true, true, true),
              QStringLiteral("The IP Address, Port, and Password have been modified. \r\nDo you want to update the "
                             "Address Book with the new values?"));
}
