// What a screen reader gets: the window's accessibility tree on each screen, checked
// against the items that take clicks. Each of them must be spoken as something that can
// be acted on (a button, a check box, an editable text, a list item...) with a name, and
// be reachable with Tab; icon glyphs must not be read out.

#include "wallet_window_test.h"

#include "core/documents/attest.h"
#include "core/tx.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

#include <QAccessible>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace qelt::testing {
namespace {

// Opens real app windows against a local devnet and audits what assistive technology and the
// keyboard get from them. An audit takes a snapshot of the accessibility tree, collects the items
// that accept clicks from the visual tree, presses Tab through the window, and then compares the
// three, giving one line of text per problem. The tests bring the app to a screen, wait until it
// is there and expect an empty list; one test plants faulty items to show that the audit notices
// them.
struct Node {
    QAccessible::Role role;
    QString name;
};

// Every object of the tree under `iface`, with its role and name.
void walk(QAccessibleInterface *iface, QHash<QObject *, Node> &nodes, QStringList &problems, int depth = 0)
{
    // The depth limit ends the recursion even if the tree should loop back on itself.
    if (!iface || !iface->isValid() || depth > 200)
        return;
    const QString name = iface->text(QAccessible::Name);
    // An interface without an object cannot be looked up later, so it is not recorded, but its
    // name is still checked and its children visited.
    if (QObject *object = iface->object())
        nodes.insert(object, Node{iface->role(), name});
    // An icon font's glyph (private use area) read out as text.
    for (const QChar c : name) {
        // U+E000 to U+F8FF is the private use area of the basic plane; the sample glyph U+E14D
        // further down falls inside it.
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) {
            problems.append(QStringLiteral("icon glyph read out in \"%1\" (%2)")
                                .arg(name, iface->object() ? iface->object()->objectName() : QString()));
            // One report per element is enough, even if its name holds several glyphs.
            break;
        }
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), nodes, problems, depth + 1);
}

// Roles that tell a listener the element can be operated. A role missing here, such as plain text
// or a graphic, makes the audit report a clickable item that carries it.
bool actionable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Items that take a click: buttons, mouse areas, tap handlers' items and text fields.
// (Scrolling areas take drags, and hover handlers give tooltips only.)
bool takesClicks(QQuickItem *item)
{
    // An area that accepts no mouse button only watches hovering, and one without a size cannot be
    // hit, so neither counts as a target.
    if (!item->isVisible() || !item->isEnabled() || item->acceptedMouseButtons() == Qt::NoButton ||
        item->width() <= 0 || item->height() <= 0)
        return false;
    // Matching by class name also covers derived types and avoids including Qt Quick's private
    // headers.
    for (const char *kind : {"QQuickMouseArea", "QQuickAbstractButton", "QQuickTextInput", "QQuickTextEdit"}) {
        if (item->inherits(kind))
            return true;
    }
    // Handlers are plain child objects, not items, so childItems() would miss them. Only direct
    // children count, or an outer item would be blamed for a handler that belongs to an item
    // inside it.
    const auto handlers = item->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    return std::any_of(handlers.begin(), handlers.end(),
                       [](QObject *child) { return child->inherits("QQuickTapHandler"); });
}

// Collects targets depth first. An invisible item ends its branch, since nothing below it can be
// shown.
void clickables(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (takesClicks(item))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        clickables(child, found);
}

// Names an item for a report, falling back to the nearest named ancestor: an unnamed mouse area in
// txTile_0 reads "inside txTile_0 (QQuickMouseArea)". Tests match on this text, so its form
// matters.
QString describe(QQuickItem *item)
{
    QString name = item->objectName();
    for (QQuickItem *up = item->parentItem(); name.isEmpty() && up; up = up->parentItem())
        name = up->objectName().isEmpty() ? QString() : QStringLiteral("inside %1").arg(up->objectName());
    return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(item->metaObject()->className()));
}

// The items that Tab visits, one round from the current focus.
QSet<QQuickItem *> tabRound(AppWindow &w)
{
    QSet<QQuickItem *> seen;
    QQuickItem *first = nullptr;
    // The cap of 120 key presses ends the round if the focus gets caught in a loop that never
    // returns to the first stop. It also limits how many stops a screen can have before later ones
    // are reported as unreachable.
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(&w.view(), Qt::Key_Tab);
        QQuickItem *now = w.view().activeFocusItem();
        // Either the focus left the items altogether or the round is complete.
        if (!now || now == first)
            break;
        if (!first)
            first = now;
        seen.insert(now);
    }
    return seen;
}

// What readers get for the item called `objectName`: role, name and description.
struct Spoken {
    // NoRole doubles as the "not found" answer of the search below.
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
};
// Searches depth first and returns the first element whose object has that name.
Spoken spokenAs(QAccessibleInterface *iface, const QString &objectName)
{
    if (!iface || !iface->isValid())
        return {};
    if (iface->object() && iface->object()->objectName() == objectName)
        return {iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description)};
    for (int i = 0; i < iface->childCount(); ++i) {
        const Spoken found = spokenAs(iface->child(i), objectName);
        if (found.role != QAccessible::NoRole)
            return found;
    }
    return {};
}
Spoken spokenAs(AppWindow &w, const QString &objectName)
{
    return spokenAs(QAccessible::queryAccessibleInterface(&w.view()), objectName);
}

// Everything wrong with what readers and keyboard users get on the shown screen.
QStringList audit(AppWindow &w)
{
    QStringList problems;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&w.view());
    if (!root || root->childCount() == 0)
        return {QStringLiteral("the window has no accessibility tree")};
    QHash<QObject *, Node> nodes;
    walk(root, nodes, problems);

    QList<QQuickItem *> found;
    clickables(w.view().contentItem(), found);
    // Going round with Tab may take items away (the suggestions under a field that had the
    // focus): only those still there are checked.
    QList<QPointer<QQuickItem>> targets(found.begin(), found.end());
    const QSet<QQuickItem *> tabbed = tabRound(w);
    for (QQuickItem *item : targets) {
        if (!item)
            continue;
        // The item itself, or the nearest element around it that readers see.
        QQuickItem *spoken = item;
        while (spoken && !nodes.contains(spoken))
            spoken = spoken->parentItem();
        if (!spoken) {
            problems.append(QStringLiteral("%1: not in the accessibility tree").arg(describe(item)));
        } else {
            const Node node = nodes.value(spoken);
            if (!actionable(node.role))
                problems.append(
                    QStringLiteral("%1: role %2 is not one that acts").arg(describe(item)).arg(int(node.role)));
            if (node.name.trimmed().isEmpty())
                problems.append(QStringLiteral("%1: no accessible name").arg(describe(item)));
        }
        bool reached = false;
        for (QQuickItem *up = item; up && !reached; up = up->parentItem())
            reached = tabbed.contains(up);
        if (!reached)
            problems.append(QStringLiteral("%1: not reachable with Tab").arg(describe(item)));
    }
    return problems;
}

class AccessibilityGuiTest : public WalletWindowTest {
protected:
    AccessibilityGuiTest() : devnet(devnet::Genesis::demo()) {}
    // Readers are on before the window is made, as when one runs beside the app.
    void SetUp() override { QAccessible::setActive(true); }
    // The flag belongs to the whole process, so it is cleared to keep it from leaking into later
    // tests.
    void TearDown() override { QAccessible::setActive(false); }

    // Lets the window settle first, so that the audit does not judge a half-finished transition.
    // The check is not fatal: a test goes on to its next screen and reports that one too.
    void expectClean(AppWindow &w, const char *screen)
    {
        w.settle();
        const QStringList problems = audit(w);
        EXPECT_TRUE(problems.isEmpty()) << screen << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
    }

    TestDevnet devnet;
};

TEST_F(AccessibilityGuiTest, OnboardingAndImportNameEveryTarget)
{
    // No recovery phrase is put in the store, so the app starts at onboarding.
    AppWindow w(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
    ASSERT_TRUE(w.waitFor(QStringLiteral("createWalletButton"), 20000));
    expectClean(w, "onboarding");

    w.app().navigation().push(QStringLiteral("ImportScreen"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("importScreen")));
    expectClean(w, "import");
}

TEST_F(AccessibilityGuiTest, HomeSendAndReceiveNameEveryTarget)
{
    // Wide: the side menu's entries are on screen beside the content.
    auto w = openDemo(devnet.url(), QSize(1000, 900));
    // A transaction, so that the activity has a tile.
    WalletController &controller = w->app().controller();
    waitTask(controller.submit(
        {msgSend(BigInt(1500), QStringLiteral("qelm"), demoAccount().address, testKey(QStringLiteral("bob")).address())}));
    waitTask(controller.refresh());
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("txTile_0")) != nullptr; }, 20000));
    expectClean(*w, "home, wide");
    w->view().resize(460, 900);
    ASSERT_TRUE(w->waitFor(QStringLiteral("menuButton")));
    expectClean(*w, "home, narrow");

    w->app().navigation().push(QStringLiteral("SendScreen"), {{QStringLiteral("denom"), QStringLiteral("qelm")}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    expectClean(*w, "send");
    // Errors are read with their field.
    w->click(QStringLiteral("recipientField"));
    w->typeText(QStringLiteral("cosmos1nope"));
    const Spoken recipient = spokenAs(*w, QStringLiteral("recipientField"));
    EXPECT_EQ(recipient.role, QAccessible::EditableText);
    EXPECT_EQ(recipient.name, "Recipient");
    EXPECT_EQ(recipient.description, "Not a valid Qelt address (cosmos1…)");
    EXPECT_EQ(spokenAs(*w, QStringLiteral("amountField")).description, "Available 999,998.25 Qelt");
    w->app().navigation().pop();
    ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 1; }));

    w->app().navigation().push(QStringLiteral("ReceiveScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("receiveScreen")));
    expectClean(*w, "receive");
    // The toast that confirms a copy goes out as a notification with its text, shown
    // anew, which is when readers speak it.
    w->click(QStringLiteral("copyAddressButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("toastText")));
    ASSERT_TRUE(w->waitUntil([&] {
        QQuickItem *announcer = w->find(QStringLiteral("announcer"));
        return announcer && announcer->isVisible();
    }));
    const Spoken toast = spokenAs(*w, QStringLiteral("announcer"));
    EXPECT_EQ(toast.role, QAccessible::Notification);
    EXPECT_EQ(toast.name, "Address copied");
}

TEST_F(AccessibilityGuiTest, DocumentsTabAndSignedPageNameEveryTarget)
{
    const devnet::DemoAccount signer = devnet::demoAccounts()[3];
    // Must be stored before the window is created, so that the app starts with this signer's
    // wallet instead of onboarding.
    store.set(QStringLiteral("qelt.mnemonic"), signer.phrase);
    AppWindow w(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
    ASSERT_TRUE(w.waitUntil([&] { return w.app().controller().loaded(); }, 20000));
    // Signs through the service rather than the screens. It has to finish before the Documents tab
    // is opened, since signedTile_0 stands for this page.
    waitTask(w.app().attest().attestPage(std::nullopt, BigInt(2000), {}, std::nullopt,
                                         DocPage(newDocSalt(), QStringLiteral("receipt"), 1, 1, signer.address,
                                                 QStringLiteral("Hall rent"), QStringLiteral("Paid in full")),
                                         QStringLiteral("letter"), QrPlacement::bottomLeft, QString()));
    w.app().navigation().push(QStringLiteral("AssetsScreen"));
    w.click(QStringLiteral("assetsTab_Documents"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("signedTile_0"), 20000));
    expectClean(w, "documents tab");
    w.click(QStringLiteral("signedTile_0"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("withdrawButton"), 20000));
    expectClean(w, "signed page");
}

TEST_F(AccessibilityGuiTest, AuditCatchesNamelessAndUnreachableTargets)
{
    AppWindow w(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
    ASSERT_TRUE(w.waitFor(QStringLiteral("createWalletButton"), 20000));
    // A shape with a mouse area, and a button without a name, on top of onboarding.
    QQmlComponent component(w.view().engine());
    // The first item has neither role, name nor focus, the second only lacks a name, and the text
    // exposes its glyph as its name, so each rule of the audit has something to catch.
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        Item {
            anchors.fill: parent
            Rectangle { width: 40; height: 40; color: "red"
                        MouseArea { objectName: "bareTapArea"; anchors.fill: parent } }
            AbstractButton { objectName: "namelessButton"; y: 60; width: 40; height: 40 }
            // An icon glyph as readers get every text that is not ignored.
            Text { objectName: "glyph"; y: 120; text: "\ue14d"; Accessible.name: text }
        })",
                      QUrl(QStringLiteral("qrc:/qt/qml/Qelt/BadSample.qml")));
    // The pointer keeps ownership: setParentItem sets only the visual parent. Being declared after
    // the window, the sample is destroyed before it.
    std::unique_ptr<QQuickItem> bad(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(bad) << component.errorString().toStdString();
    // Both the search for targets and the anchors of the sample need it under the content item.
    bad->setParentItem(w.view().contentItem());
    w.settle();

    const QString problems = audit(w).join(QLatin1Char('\n'));
    // Either report is right: with no ancestor in the tree the area is missing from it, otherwise
    // it is judged by an ancestor whose role does not act.
    EXPECT_TRUE(problems.contains(QStringLiteral("bareTapArea (QQuickMouseArea): not in the accessibility tree")) ||
                problems.contains(QStringLiteral("bareTapArea (QQuickMouseArea): role")))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("bareTapArea (QQuickMouseArea): not reachable with Tab")))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("namelessButton"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("icon glyph read out"))) << problems.toStdString();
    // The counter-check: a well-made button on the same screen must not be reported.
    EXPECT_FALSE(problems.contains(QStringLiteral("createWalletButton"))) << problems.toStdString();
}

TEST_F(AccessibilityGuiTest, SignScreenSheetAndDialogsNameEveryTarget)
{
    auto w = openDemo(devnet.url());
    w->app().navigation().push(QStringLiteral("SignPageScreen"),
                               {{QStringLiteral("attestFee"), QStringLiteral("2000")}, {QStringLiteral("maxPages"), 100}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("signPageScreen")));
    expectClean(*w, "sign a page");

    // Over a modal popup the screen below is out of reach, as it should be: only the
    // popup's own targets are held to the rules.
    const auto expectCleanTargets = [&](const QStringList &names, const char *popup) {
        w->settle();
        const QStringList problems = audit(*w);
        // Problems begin with the item's name and a space, so "docTypesAdd" does not also match a
        // longer name that starts the same way. Problems of other items are ignored.
        for (const QString &problem : problems) {
            for (const QString &name : names)
                EXPECT_FALSE(problem.startsWith(name + QLatin1Char(' '))) << popup << ": " << problem.toStdString();
        }
    };
    w->click(QStringLiteral("addDocTypeButton"));
    ASSERT_TRUE(w->waitUntil([&] { return sheet(*w, "docTypesDialog")->property("opened").toBool(); }));
    expectCleanTargets({"docTypeNameField", "docTypesClose", "docTypesAdd"}, "document types dialog");
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    // Waits on visible rather than opened, because a closing popup stays visible until its exit
    // transition ends and would still cover the screen.
    ASSERT_TRUE(w->waitUntil([&] { return !sheet(*w, "docTypesDialog")->property("visible").toBool(); }));

    // Opened directly, so the page form need not be filled in first.
    QMetaObject::invokeMethod(sheet(*w, "qrPlacementSheet"), "open");
    ASSERT_TRUE(waitOpened(*w, "qrPlacementSheet"));
    expectCleanTargets({"placement_tl", "placement_tr", "placement_bl", "placement_br", "placement_next"},
                       "QR placement sheet");
}

} // namespace
} // namespace qelt::testing
