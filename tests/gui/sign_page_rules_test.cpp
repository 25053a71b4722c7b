// Rules of the sign page screen's model and of its document types dialog, over a
// controller whose chain state the test sets; files come through the file-picker fake.

#include "screens/documents/sign/doc_types_model.h"
#include "screens/documents/sign/sign_page_model.h"

#include "core/documents/attest.h"
#include "core/pdf/doc_fonts.h"
#include "core/pdf/stamp_pdf.h"
#include "elements/toasts.h"
#include "pdf/pdf_fixtures.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "support/controller_state.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using State = WalletControllerTestAccess;

// The fixture signs with the key of the same label, so pages built with this address and the DID
// made from it belong to the controller's own account.
const QString kAlice = testing::testKey(QStringLiteral("alice")).address();

// Text whose payload is too long for any QR code: hexadecimal noise compresses badly.
QString qrOverflowText()
{
    // The fixed seed gives the same digits on every run, so the overflow measured from this text
    // is repeatable.
    QRandomGenerator random(7);
    QString text;
    // Each byte becomes exactly two digits, 5 turning into "05", so the result has 5000
    // characters. A digit carries 4 bits, which leaves a compressor around 2500 bytes at best.
    for (int i = 0; i < 2500; ++i)
        text += QString::number(random.bounded(256), 16).rightJustified(2, QLatin1Char('0'));
    return text;
}

// Text far longer than a page whose payload compresses to almost nothing.
QString pageOverflowText()
{
    // The phrase has 27 characters with its trailing space, so 450 copies make 12150, and trimming
    // takes off the last space. The repetition is what keeps the QR payload small.
    return QStringLiteral("lorem ipsum dolor sit amet ").repeated(450).trimmed();
}

// All arguments but the text are constant, so two calls with the same text give the same page. The
// tests rely on this when they measure a page with one call and check it with another.
DocPage page(const QString &text)
{
    return DocPage(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("job-letter"), 1, 1, kAlice,
                   QString(), text);
}

// The order is template parts, glyphs, QR fit, then layout. A page kept from the original PDF
// skips the glyph and layout checks but not the other two. The cut counts in the expected messages
// come from qrFit and fitPage, so font or payload changes do not need new numbers here.
TEST(SignPageProblem, FirstFailingCheckWinsInOrder)
{
    const DocFonts &fonts = loadDocFonts();
    const QString qrLong = qrOverflowText();
    const QString pageLong = pageOverflowText();
    const int qrOverflow = qrFit(page(qrLong)).overflow;
    // If the noise ever fitted a QR code, the QR rows below would test nothing, so the test stops
    // here.
    ASSERT_GT(qrOverflow, 0);
    // The fit is measured once per paper size because the two sheets differ in room, and so in the
    // number of characters to cut.
    const PageFit letterFit = fitPage(page(pageLong), Stamp::of(page(pageLong)), QStringLiteral("letter"), fonts,
                                      QrPlacement::bottomLeft);
    const PageFit a4Fit =
        fitPage(page(pageLong), Stamp::of(page(pageLong)), QStringLiteral("a4"), fonts, QrPlacement::bottomLeft);
    // This text has to fail the layout and still fit the QR code. If it broke both, the layout
    // rows would get the QR message, which comes earlier in the order.
    ASSERT_FALSE(letterFit.fontSize);
    ASSERT_TRUE(qrFit(page(pageLong)).version);
    // The template has more bracketed parts than these, "[amount]" among them; the message stops
    // after the first four.
    const QString placeholder = QStringLiteral(
        "Fill in or remove the template parts still in brackets: [Date], [full name], [ID number], [company name].");
    struct Case {
        const char *what;
        QString text;
        bool fromOriginal;
        QString paper;
        std::optional<QString> problem;
    };
    // Several rows break more than one rule on purpose. The first has open brackets, a glyph
    // outside the font and too much text for the QR code, and only the brackets may be reported.
    // In the glyph row the eleventh character repeats the fourth, so the message lists ten.
    const Case cases[] = {
        {"placeholders first, only four named", jobLetterTemplate() + QStringLiteral("\n漢 ") + qrLong, false,
         "letter", placeholder},
        {"placeholders also for an original page", QStringLiteral("[Date]"), true, "letter",
         QStringLiteral("Fill in or remove the template parts still in brackets: [Date].")},
        {"an original page: glyphs do not count", QStringLiteral("漢字 and more"), true, "letter", std::nullopt},
        {"an original page: its layout does not count", pageLong, true, "letter", std::nullopt},
        {"an original page: the QR fit counts", qrLong, true, "letter",
         QStringLiteral("The page is too long for its QR stamp. Cut about %1 characters.").arg(qrOverflow)},
        {"glyphs before the QR fit, at most ten", QStringLiteral("漢 字 仮 名 日 本 語 文 書 署 名 ") + qrLong, false,
         "letter",
         QStringLiteral("These characters cannot be printed in the PDF font: 漢 字 仮 名 日 本 語 文 書 署. Remove or "
                        "replace them.")},
        {"the QR fit before the layout", qrLong, false, "letter",
         QStringLiteral("The page is too long for its QR stamp. Cut about %1 characters.").arg(qrOverflow)},
        {"the layout on Letter", pageLong, false, "letter",
         QStringLiteral("The text does not fit one Letter page with the stamp, even at 9 pt. Cut about %1 "
                        "characters, or split it into more pages.")
             .arg(letterFit.overflow)},
        {"the layout on A4", pageLong, false, "a4",
         QStringLiteral("The text does not fit one A4 page with the stamp, even at 9 pt. Cut about %1 characters, "
                        "or split it into more pages.")
             .arg(a4Fit.overflow)},
        {"a page that fits", QStringLiteral("To whom it may concern,\nAll is well."), false, "letter", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pageProblem(page(c.text), fonts, c.fromOriginal, c.paper, QrPlacement::bottomLeft), c.problem)
            << c.what;
    }
}

// A day the target month lacks spills into the next month, unlike QDate::addMonths, which stops at
// the month's last day.
TEST(SignPageRules, MonthsRollOverAndEndAtTheEndOfTheDayInUtc)
{
    struct Case {
        QDate from;
        int months;
        QDate to;
    };
    // Six months after 31 August 2025 would be 31 February 2026. That February has 28 days, so the
    // 3 left over give 3 March. Likewise 29 February 2024 plus 12 months gives 1 March 2025, while
    // zero months leaves a leap day alone.
    const Case cases[] = {
        {QDate(2024, 2, 29), 12, QDate(2025, 3, 1)},
        {QDate(2024, 2, 29), 24, QDate(2026, 3, 1)},
        {QDate(2028, 2, 29), 0, QDate(2028, 2, 29)},
        {QDate(2025, 3, 31), 1, QDate(2025, 5, 1)},
        {QDate(2025, 8, 31), 6, QDate(2026, 3, 3)},
        {QDate(2025, 1, 15), 6, QDate(2025, 7, 15)},
        {QDate(2025, 12, 31), 12, QDate(2026, 12, 31)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addMonthsRolling(c.from, c.months), c.to) << c.from.toString(Qt::ISODate).toStdString();
    // An expiry date stays good through its last second, counted in UTC so that the machine's time
    // zone does not shift it.
    const QDateTime end = endOfDay(QDate(2025, 3, 1));
    EXPECT_EQ(end.timeSpec(), Qt::UTC);
    EXPECT_EQ(end.toString(Qt::ISODate), QStringLiteral("2025-03-01T23:59:59Z"));
}

TEST(SignPageRules, TemplateAndFileNames)
{
    const QString letter = jobLetterTemplate();
    // split() keeps empty pieces, so blank lines count towards the 16.
    EXPECT_EQ(letter.split(QLatin1Char('\n')).size(), 16);
    EXPECT_TRUE(letter.contains(QStringLiteral("Their current monthly salary is US$[amount].")));
    EXPECT_EQ(unfilledPlaceholders(letter).mid(0, 4),
              (QStringList{"[Date]", "[full name]", "[ID number]", "[company name]"}));

    // Only the last ending goes, and only if it is short and made of letters and digits. Four
    // characters ("bak1", "DOCX") are dropped, six ("backup") stay, and the underscore keeps
    // "b_c". A name that is nothing but an ending becomes empty.
    const std::pair<QString, QString> names[] = {
        {"Payslip.pdf", "Payslip"},      {"Letter.DOCX", "Letter"},   {"notes.backup", "notes.backup"},
        {"notes.backup1", "notes.backup1"}, {"notes.bak1", "notes"},      {"archive.tar.gz", "archive.tar"}, {"README", "README"},
        {"a.b_c", "a.b_c"},             {".txt", ""},
    };
    for (const auto &[file, name] : names)
        EXPECT_EQ(nameWithoutExtension(file), name) << file.toStdString();
}

TEST(DocTypesRules, NameRuleBeforeTheService)
{
    // No value means the name may go on to the service. Tabs and line breaks tidy away like
    // spaces, so a name made of them is reported as missing.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"", QStringLiteral("Type a name")},
        {"  \n\t ", QStringLiteral("Type a name")},
        {QString(40, QLatin1Char('a')), std::nullopt},
        {QString(41, QLatin1Char('a')), QStringLiteral("At most 40 characters")},
        // Counted after tidying: the spaces around do not count.
        {"  " + QString(40, QLatin1Char('a')) + "  ", std::nullopt},
        {"Payslip", std::nullopt},
        // Passes here; the service refuses it ("Use letters or digits in the name").
        {"!!!", std::nullopt},
    };
    for (const auto &[name, problem] : cases)
        EXPECT_EQ(docTypeNameProblem(name), problem) << name.toStdString();
}

// Each test gets its own controller, services and model. The chain values are written straight
// into the controller, so a test can move the balance or the fee and read the effect at once.
class SignPageModelTest : public ::testing::Test {
protected:
    SignPageModelTest()
    {
        State::setKey(controller, testing::testKey(QStringLiteral("alice")));
        // Amounts are in thousandths of a Qelt: this is 10 Qelt, and the fee of 2000 below is 2
        // Qelt.
        State::setBalance(controller, BigInt(10'000));
        model.setAttestFee(QStringLiteral("2000"));
        model.setMaxPages(100);
        model.attach(controller, &attest, &toasts, &picker);
    }

    // Picks the file through the fake and waits until it has been read.
    void upload(const QString &name, const QByteArray &bytes)
    {
        // The fake answers from this queue, so the file must be there before the upload asks for
        // one.
        picker.nextOpen.enqueue(PickedFile{name, bytes});
        // reading() is also false before the upload starts. Without this flag the wait could end
        // at once, before the file had been read.
        bool sawReading = false;
        // Connected before the upload begins, so a start signalled from inside upload() is not
        // missed.
        const QMetaObject::Connection watch =
            QObject::connect(&model, &SignPageModel::changed, [&] { sawReading = sawReading || model.reading(); });
        model.upload();
        EXPECT_TRUE(qelt::testing::waitUntil([&] { return sawReading && !model.reading(); }, 20000));
        // The lambda holds a reference to the local flag. Left connected, the next change of the
        // model would write to a variable that no longer exists. The wait uses EXPECT, not ASSERT,
        // so this line runs after a timeout too.
        QObject::disconnect(watch);
    }

    // The order of these members matters. Each is built after the ones it refers to, and the
    // model, being last, is destroyed first, while the objects whose pointers attach() received
    // still exist.
    MemorySecureStore store;
    WalletController controller{store};
    QTemporaryDir originals;
    AttestService attest{controller, originals.path()};
    Toasts toasts{nullptr};
    FakeFilePicker picker;
    SignPageModel model;
};

TEST_F(SignPageModelTest, PageFieldErrors)
{
    // An empty error means the pair is accepted. Spaces around a number are ignored. The range
    // message covers both a page outside 1 to the page count and a count above the fixture's limit
    // of 100, as in 1 of 101.
    const struct {
        const char *page;
        const char *pages;
        QString error;
    } cases[] = {
        {"1", "1", ""},
        {" 2 ", "3", ""},
        {"100", "100", ""},
        {"2", "1", "Page 1 to 1, at most 100 pages"},
        {"0", "1", "Page 1 to 1, at most 100 pages"},
        {"1", "101", "Page 1 to 101, at most 100 pages"},
        {"2a", "3", "Numbers only"},
        {"1", "", "Numbers only"},
        // A signed number is a number out of range, not a text.
        {"-1", "3", "Page 1 to 3, at most 100 pages"},
        {"+4", "3", "Page 1 to 3, at most 100 pages"},
        {"-", "3", "Numbers only"},
        {"1.0", "3", "Numbers only"},
    };
    for (const auto &c : cases) {
        model.setPage(QString::fromUtf8(c.page));
        model.setPages(QString::fromUtf8(c.pages));
        EXPECT_EQ(model.pageError(), c.error) << c.page << " of " << c.pages;
    }
}

// Each step breaks one rule, checks that the page is not ready, then mends it before the next, so
// a false result can be traced to a single cause.
TEST_F(SignPageModelTest, ReadyOnlyWhenEveryRuleHolds)
{
    EXPECT_FALSE(model.ready()) << "empty text";
    model.setText(QStringLiteral("  \n\n \t "));
    EXPECT_FALSE(model.ready()) << "only spaces and empty lines";
    model.setText(QStringLiteral("A short letter."));
    EXPECT_TRUE(model.ready());

    model.setPage(QStringLiteral("2"));
    EXPECT_FALSE(model.ready()) << "page 2 of 1";
    model.setPage(QStringLiteral("1"));

    // A bad name blocks signing and is also left out of the draft.
    model.setName(QStringLiteral("Pay|slip"));
    EXPECT_EQ(model.nameError(), QStringLiteral("A name cannot contain \"|\""));
    EXPECT_FALSE(model.ready());
    EXPECT_EQ(model.draft(newDocSalt()).name(), QString()) << "the draft uses no name";
    model.setName(QStringLiteral("Payslip"));
    EXPECT_EQ(model.draft(newDocSalt()).name(), QStringLiteral("Payslip"));

    // The right prefix is not enough; the rest must form an address.
    model.setAbout(QStringLiteral("cosmos1nobody"));
    EXPECT_EQ(model.subjectError(), QStringLiteral("A cosmos1... address or did:norvale:... DID"));
    EXPECT_FALSE(model.ready());
    model.setAbout(QStringLiteral("did:norvale:") + kAlice);
    EXPECT_EQ(model.subjectError(), QString());
    EXPECT_TRUE(model.ready());

    // Setting the text does not measure it. The earlier result stands until the re-check, which
    // recheckNow() runs without waiting.
    model.setText(qrOverflowText());
    EXPECT_TRUE(model.ready()) << "before the re-check has run";
    model.recheckNow();
    EXPECT_FALSE(model.ready());
    EXPECT_EQ(model.fitTone(), QStringLiteral("error"));
    EXPECT_TRUE(model.fitLine().startsWith(QStringLiteral("Too long for the QR stamp: cut about ")));
    model.setText(QStringLiteral("A short letter."));
    model.recheckNow();
    EXPECT_EQ(model.fitLine(), QStringLiteral("15 characters. QR stamp 4.0 cm wide."));
    EXPECT_TRUE(model.ready());

    // The total is 2 Qelt of signing fee and 0.25 of network fee.
    State::setBalance(controller, BigInt(2249));
    EXPECT_FALSE(model.ready());
    EXPECT_EQ(model.balanceAfterText(), QStringLiteral("Not enough Qelt"));
    State::setBalance(controller, BigInt(2250));
    EXPECT_TRUE(model.ready());
    EXPECT_EQ(model.balanceAfterText(), QStringLiteral("0 Qelt"));
    // An unknown balance blocks signing like an empty one, but the text shows that it is not known
    // instead of calling it too low.
    State::setBalance(controller, std::nullopt);
    EXPECT_FALSE(model.ready()) << "an unknown balance counts as 0";
    EXPECT_EQ(model.balanceAfterText(), QStringLiteral("…"));
}

TEST_F(SignPageModelTest, FeesAndExpiryChips)
{
    EXPECT_TRUE(model.signingFeeShown());
    EXPECT_EQ(model.signingFeeText(), QStringLiteral("2 Qelt"));
    EXPECT_EQ(model.networkFeeText(), QStringLiteral("0.25 Qelt"));
    EXPECT_EQ(model.totalText(), QStringLiteral("2.25 Qelt"));
    EXPECT_EQ(model.balanceAfterText(), QStringLiteral("7.75 Qelt"));
    model.setAttestFee(QStringLiteral("0"));
    EXPECT_FALSE(model.signingFeeShown());

    model.quickExpiry(12);
    EXPECT_EQ(model.quickMonths(), 12);
    EXPECT_EQ(model.expiry(), endOfDay(addMonthsRolling(QDate::currentDate(), 12)));
    EXPECT_EQ(model.expiryText(), model.expiry()->date().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(model.initialExpiryDay(), model.expiry()->date());
    // Months count from 0 here, as in the picker's call below, so 4 is May.
    model.pickExpiryDay(2031, 4, 9);
    EXPECT_EQ(model.expiryText(), QStringLiteral("2031-05-09"));
    EXPECT_EQ(model.quickMonths(), 0) << "a picked date forgets the chip";
    // Today is refused without an error, and the date picked earlier stays.
    model.pickExpiryDay(QDate::currentDate().year(), QDate::currentDate().month() - 1, QDate::currentDate().day());
    EXPECT_EQ(model.expiryText(), QStringLiteral("2031-05-09")) << "today is not selectable";
    // Zero months clears the expiry. The calendar then opens one year from today.
    model.quickExpiry(0);
    EXPECT_FALSE(model.hasExpiry());
    EXPECT_EQ(model.expiryText(), QStringLiteral("None"));
    EXPECT_EQ(model.initialExpiryDay(), QDate::currentDate().addYears(1));
    EXPECT_EQ(model.lastExpiryDay(), QDate(QDate::currentDate().year() + 50, 1, 1));
}

TEST_F(SignPageModelTest, UploadRulesAndTheOriginalPage)
{
    // A refused file passes through reading() as well, which upload() waits for.
    upload(QStringLiteral("notes.rtf"), "{\\rtf1 hello}");
    EXPECT_EQ(toasts.message(), QStringLiteral("Choose a Word (.docx), PDF or text (.txt) file, not .rtf."));
    EXPECT_EQ(picker.openCalls.constLast().title, QStringLiteral("Choose a document"));
    EXPECT_EQ(picker.openCalls.constLast().extensions, (QStringList{"pdf", "docx", "txt"}));

    // Pages without text stand for a scan: the PDF opens, but there is nothing to sign.
    testing::FixturePage blank;
    blank.text = QString();
    upload(QStringLiteral("scan.pdf"), testing::fixturePdf({blank, blank}));
    EXPECT_EQ(toasts.message(),
              QStringLiteral("No text found in that file. A scanned PDF is a picture: type or paste its text instead."));
    EXPECT_EQ(model.text(), QString()) << "the form stays as it was";

    upload(QStringLiteral("Word.DOCX"), "not a zip");
    EXPECT_EQ(toasts.message(), QStringLiteral("This is not a Word document (.docx). Older .doc files are not "
                                               "supported: save it as .docx."))
        << "an upper-case extension is read as Word";

    // The byte order mark is dropped and the Windows line end becomes a single line feed, so
    // neither ends up in the signed text.
    upload(QStringLiteral("Notes.TXT"), "\xEF\xBB\xBFHello\r\nthere");
    EXPECT_EQ(model.text(), QStringLiteral("Hello\nthere"));
    EXPECT_EQ(model.name(), QStringLiteral("Notes"));
    EXPECT_FALSE(model.fromPdf());

    testing::FixturePage first;
    first.text = QStringLiteral("First page of the contract");
    testing::FixturePage second;
    second.text = QStringLiteral("Second page of the contract");
    // Cleared so that the name checked below can only come from this upload.
    model.setName(QString());
    upload(QStringLiteral("Contract.pdf"), testing::fixturePdf({first, second}));
    EXPECT_EQ(model.pages(), QStringLiteral("2"));
    EXPECT_EQ(model.page(), QStringLiteral("1"));
    EXPECT_EQ(model.name(), QStringLiteral("Contract"));
    EXPECT_EQ(model.text(), QStringLiteral("First page of the contract"));
    EXPECT_EQ(model.importHelp(),
              QStringLiteral("From Contract.pdf, 2 pages. Check the text below: it is exactly what gets signed."));
    EXPECT_EQ(model.importedPageRows(), (QStringList{"Page 1 of 2", "Page 2 of 2"}));
    EXPECT_TRUE(model.matchesOriginal());

    // The index counts from 0, so 1 is the row "Page 2 of 2". The page number and the text change
    // together.
    model.useImportedPage(1);
    EXPECT_EQ(model.page(), QStringLiteral("2"));
    EXPECT_EQ(model.text(), QStringLiteral("Second page of the contract"));
    EXPECT_TRUE(model.matchesOriginal());
    // The note names the corner chosen for the stamp.
    const struct {
        const char *code;
        const char *where;
    } corners[] = {{"tl", "over its top-left corner."}, {"tr", "over its top-right corner."},
                   {"bl", "over its bottom-left corner."}, {"br", "over its bottom-right corner."},
                   {"next", "on a page of its own after it."}};
    for (const auto &c : corners) {
        model.setPlacementCode(QString::fromLatin1(c.code));
        EXPECT_EQ(model.originalNote(),
                  QStringLiteral("The signed PDF will be your original page, with the QR stamp ") + QLatin1String(c.where));
    }
    model.setPlacementCode(QStringLiteral("bl"));
    // Spacing alone does not part the text from its page; one character does.
    model.setText(QStringLiteral("  Second   page of the contract\n\n"));
    EXPECT_TRUE(model.matchesOriginal());
    model.setText(QStringLiteral("Second page of the contracts"));
    EXPECT_FALSE(model.matchesOriginal());
    EXPECT_TRUE(model.originalNote().startsWith(QStringLiteral("You changed the text")));

    // The template replaces the import as a whole: its page rows, its help line and the link to
    // the original PDF all go.
    model.useTemplate();
    EXPECT_FALSE(model.fromPdf());
    EXPECT_TRUE(model.importedPageRows().isEmpty());
    EXPECT_TRUE(model.importHelp().startsWith(QStringLiteral("Word (.docx), PDF or text (.txt)")));
}

TEST_F(SignPageModelTest, DocTypesDialogAddsAndRemoves)
{
    // The dialog and the sign page share one service, but the page learns of an edit only through
    // docTypesEdited().
    DocTypesModel types;
    types.attach(&attest, &toasts);
    QSignalSpy added(&types, &DocTypesModel::added);
    // Empty and overlong names fail before the service is asked, so their errors can be read
    // without waiting.
    types.add(QStringLiteral(" "));
    EXPECT_EQ(types.error(), QStringLiteral("Type a name"));
    types.add(QString(41, QLatin1Char('x')));
    EXPECT_EQ(types.error(), QStringLiteral("At most 40 characters"));
    // This name passes the first rule and is refused by the service, so the error is there only
    // once the dialog is no longer busy.
    types.add(QStringLiteral("!!!"));
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return !types.busy(); }));
    EXPECT_EQ(types.error(), QStringLiteral("Use letters or digits in the name"));
    types.clearError();

    types.add(QStringLiteral("Invoice"));
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return added.size() == 1; }, 5000));
    // Taking the signal out empties the spy, so the next wait for a size of 1 sees a new one.
    EXPECT_EQ(added.takeFirst().at(0).toString(), QStringLiteral("invoice"));
    EXPECT_TRUE(types.customTypes().isEmpty()) << "a built-in type adds nothing";

    // The id is in lower case, and the two spaces become one hyphen.
    types.add(QStringLiteral("Bank  statement"));
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return added.size() == 1; }, 5000));
    EXPECT_EQ(added.takeFirst().at(0).toString(), QStringLiteral("bank-statement"));
    ASSERT_EQ(types.customTypes().size(), 1);
    model.docTypesEdited(QStringLiteral("bank-statement"));
    EXPECT_EQ(model.docType(), QStringLiteral("bank-statement"));

    types.remove(QStringLiteral("bank-statement"));
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return types.customTypes().isEmpty() && !types.busy(); }));
    // An empty id says that nothing was added. The model still has to look at its current type
    // again, which has just been removed.
    model.docTypesEdited(QString());
    EXPECT_EQ(model.docType(), QStringLiteral("other")) << "a removed type becomes \"other\"";
}

} // namespace
} // namespace qelt
