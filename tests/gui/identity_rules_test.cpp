// Rules of the identity and verifier view models: the register form over a controller
// whose chain state the test sets, and the checks of a verification code against a devnet
// that holds accounts at every level.

#include "screens/identity/identity_screen_model.h"
#include "screens/identity/register_screen_model.h"
#include "screens/verifier/verifiers_model.h"
#include "screens/verifier/verify_person_model.h"

#include "core/identity.h"
#include "devnet/genesis.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "support/controller_state.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/identity_service.h"
#include "wallet/wallet_controller.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace qelt {
namespace {

using State = WalletControllerTestAccess;
using testing::testKey;
using testing::waitTask;

// Amounts are in thousandths of a Qelt, as the expected texts below show: the two limits read as
// 1,000 and 50,000 Qelt, and a fee of 1000 reads as 1 Qelt.
IdentityParams params(const BigInt &fee)
{
    IdentityParams p;
    p.limitsEnabled = true;
    p.unregisteredLimit = 1'000'000;
    p.registeredLimit = 50'000'000;
    p.registerFee = fee;
    return p;
}

// An empty hash stands for an ID with no registered details behind it, which the screen reports as
// set directly by the admin. The last part of the DID is the address that a verification code made
// from it gives back.
IdentityInfo identity(IdentityLevel level, const QString &hash = QString(), bool revoked = false)
{
    IdentityInfo info;
    info.did = QStringLiteral("did:norvale:cosmos1example");
    info.level = level;
    info.detailsHash = hash;
    info.revoked = revoked;
    return info;
}

// No network is involved: the tests put balance, parameters and identity straight into the
// controller, and the model reads them from there. The members are declared in the order they
// depend on each other, so the model goes first on destruction, while the controller it is
// attached to still exists.
class RegisterRulesTest : public ::testing::Test {
protected:
    RegisterRulesTest() { model.attach({&controller}); }

    MemorySecureStore store;
    WalletController controller{store};
    RegisterScreenModel model;
};

// Each row sets the chain state and the three fields, then compares the errors, the balance left
// and whether review opens. The balance left is balance minus fee minus a network fee of 250:
// 10'000 - 1000 - 250 = 8750, shown as 8.75 Qelt.
TEST_F(RegisterRulesTest, FieldsFeesAndBalanceDecideReview)
{
    const QString shortName = QStringLiteral("Your full name, as on your ID card");
    const QString badPhone = QStringLiteral("A phone number, e.g. 868 555 0100 or +1 868 555 0100");
    const QString badId = QStringLiteral("The number on your national ID card (5 to 20 letters or digits)");
    struct Case {
        QString name;
        const char *phone;
        const char *id;
        // No value means the balance is not known yet. The model then shows "…" and keeps review
        // closed, but does not call the balance short.
        std::optional<BigInt> balance;
        BigInt fee;
        // An empty error text means that the field shows no complaint, which is not the same as
        // being complete: an empty field has no error and still blocks review.
        QString nameError, phoneError, idError, balanceAfter;
        bool review;
    };
    // The rows sit on the edges of the rules. "Ana " plus 96 letters is exactly 100 characters and
    // passes, 97 make 101 and fail. "a-b-c" has only three characters once the hyphens are
    // dropped, below the minimum of five. An ID of blanks counts as empty, so it gives no error
    // but no review either. With a fee of 1000, a balance of 1250 leaves 0 and passes, while 1249
    // is one unit short.
    const Case cases[] = {
        {"", "", "", 10'000, 1000, "", "", "", "8.75 Qelt", false},
        {"Ana Maria Lopez", "868 555 0100", "ab-12 345", 10'000, 1000, "", "", "", "8.75 Qelt", true},
        // A single word, a name of two letters and one of 101 characters.
        {"Ana", "868 555 0100", "AB12345", 10'000, 1000, shortName, "", "", "8.75 Qelt", false},
        {"A b", "868 555 0100", "AB12345", 10'000, 1000, "", "", "", "8.75 Qelt", true},
        {"  ab  ", "868 555 0100", "AB12345", 10'000, 1000, shortName, "", "", "8.75 Qelt", false},
        {"Ana " + QString(96, QLatin1Char('b')), "868 555 0100", "AB12345", 10'000, 1000, "", "", "", "8.75 Qelt",
         true},
        {"Ana " + QString(97, QLatin1Char('b')),
         "868 555 0100", "AB12345", 10'000, 1000, "At most 100 characters", "", "", "8.75 Qelt", false},
        {"Ana Lopez", "5550", "AB12345", 10'000, 1000, "", badPhone, "", "8.75 Qelt", false},
        {"Ana Lopez", "+44 20 7946 0958", "AB12345", 10'000, 1000, "", "", "", "8.75 Qelt", true},
        {"Ana Lopez", "868 555 0100", "a-b-c", 10'000, 1000, "", "", badId, "8.75 Qelt", false},
        {"Ana Lopez", "868 555 0100", "   ", 10'000, 1000, "", "", "", "8.75 Qelt", false},
        // The balance must cover the fee and the network fee, exactly or more.
        {"Ana Lopez", "868 555 0100", "AB12345", 1250, 1000, "", "", "", "0 Qelt", true},
        {"Ana Lopez", "868 555 0100", "AB12345", 1249, 1000, "", "", "", "Not enough Qelt", false},
        {"Ana Lopez", "868 555 0100", "AB12345", std::nullopt, 1000, "", "", "", "…", false},
        {"Ana Lopez", "868 555 0100", "AB12345", 250, 0, "", "", "", "0 Qelt", true},
    };
    for (const Case &c : cases) {
        // Controller and model are shared by all the rows, so every input is set again each time;
        // otherwise a row would inherit values from the one before.
        State::setBalance(controller, c.balance);
        State::setIdentityParams(controller, params(c.fee));
        model.setName(c.name);
        model.setPhone(QString::fromUtf8(c.phone));
        model.setNationalId(QString::fromUtf8(c.id));
        const std::string at = c.name.toStdString() + " / " + c.phone + " / " + c.id;
        EXPECT_EQ(model.nameError(), c.nameError) << at;
        EXPECT_EQ(model.phoneError(), c.phoneError) << at;
        EXPECT_EQ(model.nationalIdError(), c.idError) << at;
        EXPECT_EQ(model.balanceAfter(), c.balanceAfter) << at;
        // The expected text doubles as the flag: only the "Not enough Qelt" rows are short. The
        // row with the unknown balance must give false here although it cannot be reviewed.
        EXPECT_EQ(model.balanceShort(), c.balanceAfter == "Not enough Qelt") << at;
        EXPECT_EQ(model.canReview(), c.review) << at;
        // The review data has to agree with the button state: it is null exactly when review is
        // not allowed.
        EXPECT_EQ(model.review().isNull(), !c.review) << at;
    }
}

TEST_F(RegisterRulesTest, FeeRowsTitleAndReviewData)
{
    // Flattens each row to "label=value", with "!" after a bold one, so that a whole list, its
    // order and its emphasis are compared in one step.
    auto rows = [](const QVariantList &list) {
        QStringList out;
        for (const QVariant &row : list) {
            const QVariantMap m = row.toMap();
            out << m.value("label").toString() + "=" + m.value("value").toString()
                    + (m.value("bold").toBool() ? "!" : "");
        }
        return out;
    };
    EXPECT_EQ(rows(RegisterScreenModel::feeRows(1000)),
              (QStringList{"Registration fee=1 Qelt", "Network fee=0.25 Qelt", "Total=1.25 Qelt!"}));
    // A fee of zero drops the registration row altogether instead of showing "0 Qelt"; the network
    // fee remains and makes up the total.
    EXPECT_EQ(rows(RegisterScreenModel::feeRows(0)), (QStringList{"Network fee=0.25 Qelt", "Total=0.25 Qelt!"}));

    // No parameters: no raise line, no fee note.
    EXPECT_EQ(model.title(), "Register");
    EXPECT_EQ(model.raiseText(), "");
    EXPECT_FALSE(model.feeNoteShown());
    State::setIdentityParams(controller, params(1000));
    State::setIdentity(controller, identity(IdentityLevel::unregistered));
    // The amount comes from the registered limit: 50'000'000 / 1000 = 50,000 Qelt. The sentence
    // needs both the parameters and an account that is still unregistered.
    EXPECT_EQ(model.raiseText(), "Registering raises your limit to 50,000 Qelt per transaction.");
    EXPECT_TRUE(model.feeNoteShown());
    // Once registered there is no higher limit to gain from this form, so the same model turns
    // into an update form and drops the raise line.
    State::setIdentity(controller, identity(IdentityLevel::registered, "ab"));
    EXPECT_EQ(model.title(), "Update details");
    EXPECT_EQ(model.raiseText(), "");

    // The sheet shows the values normalised, the ID unmasked, with the fee read now.
    State::setBalance(controller, BigInt(10'000));
    model.setName(QStringLiteral("  ana   maria  lopez "));
    // Seven digits are taken as a local number and get the prefix +1868, giving +18685550100. The
    // four digits "5550" in the test above are refused.
    model.setPhone(QStringLiteral("555 0100"));
    model.setNationalId(QStringLiteral("ab-12 345"));
    const QVariantMap data = model.review().toMap();
    EXPECT_EQ(rows(data.value("rows").toList()),
              (QStringList{"Name=ANA MARIA LOPEZ", "Phone=+18685550100", "National ID=AB12345"}));
    // The fee is still the 1000 set in the parameters above, so the sheet must carry the same rows
    // as the static function gives for it, with a total of 1.25 Qelt.
    EXPECT_EQ(rows(data.value("feeRows").toList()), rows(RegisterScreenModel::feeRows(1000)));
}

// Walks one model through a series of states. The screen compares two sources: the identity from
// the network, with its details hash, and the details held by the controller. What it offers
// depends on which of them are present and on level and revocation.
TEST(IdentityScreenRules, DetailsSectionFollowsTheDeviceAndTheNetwork)
{
    MemorySecureStore store;
    WalletController controller{store};
    IdentityScreenModel model;
    model.attach({&controller});
    const IdentityDetails details(QStringLiteral("Ana Lopez"), QStringLiteral("AB1234567"),
                                  QStringLiteral("868 555 0100"), QString(32, QLatin1Char('a')));

    // Nothing has been set yet, so the identity is unknown rather than unregistered, and the
    // screen shows a connecting text instead of an offer to register.
    EXPECT_FALSE(model.hasIdentity());
    EXPECT_EQ(model.emptyText(), "Connecting to the network…");

    State::setIdentity(controller, identity(IdentityLevel::unregistered));
    EXPECT_FALSE(model.detailsShown());
    EXPECT_EQ(model.registerText(), "Register");

    // Registered elsewhere: the details are not here, and can be stored again.
    State::setIdentity(controller, identity(IdentityLevel::registered, details.hash()));
    EXPECT_EQ(model.detailsMissingText(),
              "The details behind this ID are not on this device. Update them to store them here again.");
    EXPECT_EQ(model.registerText(), "Update my details");
    // The code carries the details themselves, so it cannot be built from the hash on the network
    // alone.
    EXPECT_EQ(model.verificationCode(), "");

    controller.setIdentityDetails(details);
    EXPECT_TRUE(model.detailsOnDevice());
    // Only the last three characters stay readable: AB1234567 has nine, so six dots and 567.
    EXPECT_EQ(model.maskedNationalId(), "••••••567");
    EXPECT_EQ(model.fingerprintShort(), details.hash().left(10) + "…" + details.hash().right(6));
    EXPECT_TRUE(model.codeButtonsShown());
    // Parsing the code again proves the round trip: the details come back equal, and the address
    // is the DID without its "did:norvale:" prefix.
    const VerificationCode code = VerificationCode::parse(model.verificationCode());
    EXPECT_EQ(code.details, details);
    EXPECT_EQ(code.address, "cosmos1example");

    // Verified with details of another device: no second sentence, no button.
    controller.setIdentityDetails(std::nullopt);
    State::setIdentity(controller, identity(IdentityLevel::verified, details.hash()));
    EXPECT_EQ(model.detailsMissingText(), "The details behind this ID are not on this device. ");
    EXPECT_FALSE(model.registerShown());

    // Set directly by the admin.
    State::setIdentity(controller, identity(IdentityLevel::registered));
    // The level is registered but the hash is empty, which is what tells this case from details
    // that are merely on another device. Registering stays possible, as there is nothing on record
    // yet.
    EXPECT_EQ(model.detailsMissingText(),
              "The network admin set this ID directly; there are no registered details.");
    EXPECT_TRUE(model.registerShown());

    // Revoked: the panel, and no way to register.
    State::setIdentity(controller, identity(IdentityLevel::registered, details.hash(), true));
    EXPECT_TRUE(model.revoked());
    EXPECT_FALSE(model.registerShown());

    // The levels: limits only with parameters that enable them; the current row marked.
    State::setIdentity(controller, identity(IdentityLevel::registered, details.hash()));
    // Asks the model afresh on each call, so the same lambda serves before and after the
    // parameters change. The "*" marks the current level.
    auto limits = [&] {
        QStringList out;
        for (const QVariant &row : model.levels())
            out << row.toMap().value("limit").toString() + (row.toMap().value("current").toBool() ? "*" : "");
        return out;
    };
    // No parameters have been set in this test so far, and without them no level shows a limit.
    EXPECT_EQ(limits(), (QStringList{"No limit", "No limit*", "No limit"}));
    State::setIdentityParams(controller, params(1000));
    // The last row, the verified level, stays without a limit even when limits are enabled.
    EXPECT_EQ(limits(), (QStringList{"Up to 1,000 Qelt", "Up to 50,000 Qelt*", "No limit"}));
}

// A devnet whose identity module holds an account at each level.
class VerifyChecksTest : public ::testing::Test {
protected:
    // Static because it runs while the first member, the devnet, is being constructed, before the
    // rest of the fixture exists. It uses only the static addresses and details below.
    static devnet::Genesis genesis()
    {
        devnet::Genesis g = devnet::Genesis::demo();
        Json identities = Json::array();
        // The bool parameter hides the static address of the same name inside this lambda only;
        // the last call below passes that address.
        auto add = [&](const QString &address, const char *level, const QString &hash, bool revoked) {
            identities.push_back({{"address", address.toStdString()},
                                  {"level", level},
                                  {"details_hash", hash.toStdString()},
                                  {"revoked", revoked}});
        };
        add(registered, "LEVEL_REGISTERED", details.hash(), false);
        // Registered by level but without a hash: the account for which there is nothing to
        // compare a code with.
        add(direct, "LEVEL_REGISTERED", QString(), false);
        add(verified, "LEVEL_VERIFIED", details.hash(), false);
        add(revoked, "LEVEL_VERIFIED", details.hash(), true);
        g.modules["identity"]["identities"] = identities;
        // Listed with "zed office" first, so the order expected in the list test has to come from
        // the model. The verified account is a verifier too, which matters when it is also made
        // the authority.
        g.modules["identity"]["verifiers"] = Json::array(
            {{{"address", verified.toStdString()}, {"name", "zed office"}},
             {{"address", registered.toStdString()}, {"name", "Arima office"}}});
        return g;
    }

    VerifyChecksTest() : devnet(genesis())
    {
        // Waits until the endpoint is set before the model is attached, so that lookups go to this
        // devnet.
        waitTask(controller.setEndpoint(devnet.url()));
        model.attach({&controller, &service});
    }

    // Builds the code from any address and any details, which lets a test pair an account with
    // details that are not its own or use an address that is not valid.
    static QString code(const QString &address, const IdentityDetails &d)
    {
        return VerificationCode::encode(QStringLiteral("did:norvale:") + address, d);
    }

    // The genesis stores the hash of these details and the tests encode the same object, so a code
    // made from it matches unless a test changes a field. The salt is fixed to keep the hash the
    // same on both sides.
    static inline const IdentityDetails details{QStringLiteral("Ana Lopez"), QStringLiteral("AB1234567"),
                                                QStringLiteral("868 555 0100"),
                                                QStringLiteral("0123456789abcdef0123456789abcdef")};
    static inline const QString registered = testKey(QStringLiteral("registered")).address();
    static inline const QString direct = testKey(QStringLiteral("direct")).address();
    static inline const QString verified = testKey(QStringLiteral("verified")).address();
    static inline const QString revoked = testKey(QStringLiteral("revoked")).address();

    // Declared first, so it is destroyed last: the network outlives the controller, the service
    // and the model that talk to it.
    testing::TestDevnet devnet;
    MemorySecureStore store;
    WalletController controller{store};
    IdentityService service{controller};
    VerifyPersonModel model;
};

TEST_F(VerifyChecksTest, CodesAreCheckedInOrder)
{
    // Differs from the registered details in the last digit of the ID only, with the same salt, so
    // a mismatch can come from nothing but that digit.
    const IdentityDetails otherId(details.name(), QStringLiteral("AB1234568"), details.phone(), details.salt());
    const IdentityDetails spaced(QStringLiteral("  ana   lopez "), details.nationalId(), details.phone(),
                                 details.salt());
    struct Case {
        QString text;
        QString error;
        QString check;
    };
    // The first three codes fail on their own content and give an error; the others are compared
    // with the chain and give a check. An unknown address and an ID without a hash both end as
    // notRegistered. The revoked account is also at the verified level, so its row shows that
    // revocation takes precedence over alreadyVerified.
    const Case cases[] = {
        {"hello", "This is not a norvale verification code.", ""},
        {R"({"did":"did:web:x"})", "The code has no norvale DID.", ""},
        {code(QStringLiteral("not-an-address"), details), "The code's DID has no valid address.", ""},
        {code(registered, details), "", "ready"},
        // Parsing normalises, so spaces and case in the name still match.
        {code(registered, spaced), "", "ready"},
        {code(registered, otherId), "", "mismatch"},
        {code(testKey(QStringLiteral("nobody")).address(), details), "", "notRegistered"},
        {code(direct, details), "", "notRegistered"},
        {code(verified, details), "", "alreadyVerified"},
        {code(revoked, details), "", "revoked"},
    };
    for (const Case &c : cases) {
        // The same model loads every code, so each load must replace the error and the check left
        // by the previous one.
        waitTask(model.load(c.text));
        EXPECT_EQ(model.error(), c.error) << c.text.toStdString();
        EXPECT_EQ(model.check(), c.check) << c.text.toStdString();
        EXPECT_EQ(model.loaded(), !c.check.isEmpty()) << c.text.toStdString();
        EXPECT_FALSE(model.loading());
        // Only a ready code may be marked, and only once ticked.
        model.setTicked(true);
        // The box is ticked for refused codes as well, to show that a tick alone never opens the
        // marking.
        EXPECT_EQ(model.canMark(), c.check == "ready") << c.text.toStdString();
        EXPECT_EQ(model.review().isNull(), c.check != "ready");
    }
    // A new load starts over: the tick goes.
    waitTask(model.load(code(registered, details)));
    EXPECT_FALSE(model.ticked());
    EXPECT_EQ(model.name(), "ANA LOPEZ");
    EXPECT_EQ(model.phone(), "+18685550100");
    EXPECT_EQ(model.nationalId(), "AB1234567");
    // The name, phone and ID come from the code, but the level comes from the chain, where the
    // genesis registered this account.
    EXPECT_EQ(model.levelNow(), "Registered");
}

TEST_F(VerifyChecksTest, VerifiedByNamesTheAdminOrTheVerifierOnceLookedUp)
{
    IdentityScreenModel screen;
    screen.attach({&controller, &service});
    IdentityParams p = params(1000);
    // This account also has a verifier record, "zed office". Making it the authority shows that
    // the admin text wins over the record's name.
    p.authority = verified;
    State::setIdentityParams(controller, p);
    IdentityInfo info = identity(IdentityLevel::verified, details.hash());
    info.verifiedBy = verified;
    State::setIdentity(controller, info);
    EXPECT_EQ(screen.verifiedByValue(), "The norvale admin");
    EXPECT_EQ(screen.verifiedByCopy(), "");

    // A verifier: the short address until its record names it.
    info.verifiedBy = registered;
    State::setIdentity(controller, info);
    // Read straight after the change, before the event loop has run, so the answer of the lookup
    // cannot have arrived yet.
    EXPECT_EQ(screen.verifiedByValue(), registered.left(12) + "…" + registered.right(6));
    EXPECT_EQ(screen.verifiedByCopy(), registered);
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return screen.verifiedByValue() == "Arima office"; }, 10000));

    // No verifier record: the short address stays.
    info.verifiedBy = direct;
    State::setIdentity(controller, info);
    // Gives a lookup time to answer. Without the wait the check would pass at once, on the text
    // that is shown before any answer.
    QTest::qWait(300);
    EXPECT_EQ(screen.verifiedByValue(), direct.left(12) + "…" + direct.right(6));
}

TEST_F(VerifyChecksTest, VerifiersAreListedByNameWithTheirRules)
{
    VerifiersModel list;
    // Watches the model's signals and stops the test at the first inconsistency. It has to exist
    // before the load, or it would miss the rows being filled in.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.attach({&controller, &service});
    waitTask(list.load());
    ASSERT_EQ(list.rowCount(), 2);
    // Sorted by name in lower case.
    EXPECT_EQ(list.data(list.index(0), VerifiersModel::NameRole).toString(), "Arima office");
    EXPECT_EQ(list.data(list.index(1), VerifiersModel::NameRole).toString(), "zed office");
    EXPECT_EQ(list.data(list.index(0), VerifiersModel::SubtitleRole).toString(),
              registered.left(12) + "…" + registered.right(6) + " · since block 1");
    // An address of 19 characters stays whole: cut to 12 and 6 with "…" between them it would be
    // just as long.
    EXPECT_EQ(VerifiersModel::subtitle({QStringLiteral("cosmos1shortaddrxyz"), QString(), 7}),
              "cosmos1shortaddrxyz · since block 7");

    struct Case {
        QString address, name, addressError, nameError;
        bool ok;
    };
    // Spaces around an address are tolerated, but a name with a leading space is refused. Empty
    // fields give no error and still do not allow continuing. The long name is one character over
    // the limit of 64.
    const Case cases[] = {
        {"", "", "", "", false},
        {"  " + registered + " ", "Arima office", "", "", true},
        {"cosmos1abc", "Arima office", "Not a valid address (cosmos1…)", "", false},
        {registered, " Arima", "", "No spaces at the start or end", false},
        {registered, "Arima\noffice", "", "Keep it on one line", false},
        {registered, QString(65, QLatin1Char('a')), "", "At most 64 characters", false},
        {registered, "", "", "", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VerifiersModel::addressError(c.address), c.addressError) << c.address.toStdString();
        EXPECT_EQ(VerifiersModel::nameError(c.name), c.nameError) << c.name.toStdString();
        EXPECT_EQ(VerifiersModel::canContinue(c.address, c.name), c.ok) << c.name.toStdString();
    }
}

} // namespace
} // namespace qelt
