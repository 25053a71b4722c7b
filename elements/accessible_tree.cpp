#include "elements/accessible_tree.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <private/qaccessiblequickitem_p.h>
#include <private/qquickaccessibleattached_p.h>
#include <private/qquickitem_p.h>

namespace qelt {

namespace {

QPointer<AccessibleTree> g_tree;

// The item of a popup: a dialog named by the popup's `title`, modal when the popup is.
class PopupAccessible : public QAccessibleQuickItem {
public:
    PopupAccessible(QQuickItem *item, QObject *popup) : QAccessibleQuickItem(item), m_popup(popup) {}

    QAccessible::Role role() const override { return QAccessible::Dialog; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_popup) {
            const QString title = m_popup->property("title").toString();
            if (!title.isEmpty())
                return title;
        }
        return QAccessibleQuickItem::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleQuickItem::state();
        if (m_popup && m_popup->property("modal").toBool())
            s.modal = true;
        return s;
    }

private:
    QPointer<QObject> m_popup;
};

// Content that a modal popup covers: while one is open it has no children and is not
// showing, so that a reader stays inside the popup.
class BehindModalAccessible : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    int childCount() const override { return covered() ? 0 : QAccessibleQuickItem::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return covered() ? nullptr : QAccessibleQuickItem::child(index);
    }
    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        return covered() ? -1 : QAccessibleQuickItem::indexOfChild(iface);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        return covered() ? nullptr : QAccessibleQuickItem::childAt(x, y);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleQuickItem::state();
        if (covered())
            s.invisible = true;
        return s;
    }

private:
    static bool covered() { return g_tree && g_tree->modalOpen(); }
};

// A button of Qt Quick Controls: the reader's press action clicks it (Qt 6.4 only
// emits the attached signal), a disabled one says so and why (its `disabledReason`).
class ButtonAccessible : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    // The role the QML gives (a tile that is a button), which Qt 6.4 overrides for
    // item delegates.
    QAccessible::Role role() const override
    {
        const QVariant readerRole = item()->property("readerRole");
        if (readerRole.isValid())
            return QAccessible::Role(readerRole.toInt());
        if (auto *attached = QQuickAccessibleAttached::attachedProperties(item()))
            if (attached->role() != QAccessible::NoRole)
                return attached->role();
        return QAccessibleQuickItem::role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            s.disabled = true;
            s.focusable = false;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleQuickItem::text(t);
        if (t == QAccessible::Description && !item()->isEnabled()) {
            const QString reason = item()->property("disabledReason").toString();
            const QString why = reason.isEmpty() ? QStringLiteral("Unavailable") : QStringLiteral("Unavailable: ") + reason;
            return text.isEmpty() ? why : why + QStringLiteral(". ") + text;
        }
        return text;
    }
    // A button is one node: its name says what its content shows.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return role() == QAccessible::StaticText ? QStringList() : QAccessibleQuickItem::actionNames();
    }
    void doAction(const QString &action) override
    {
        QQuickItem *button = item();
        if (!button->isEnabled() || !button->isVisible() || role() == QAccessible::StaticText)
            return;
        if (action == pressAction() || action == toggleAction()) {
            if (button->property("checkable").toBool()) {
                QMetaObject::invokeMethod(button, "toggle");
                QMetaObject::invokeMethod(button, "toggled");
            }
            QMetaObject::invokeMethod(button, "clicked");
            return;
        }
        QAccessibleQuickItem::doAction(action);
    }
};

QAccessibleInterface *treeFactory(const QString &className, QObject *object)
{
    if (!object || !g_tree)
        return nullptr;
    if (object->isQuickItemType() && object->inherits("QQuickAbstractButton")) {
        auto *item = static_cast<QQuickItem *>(object);
        if (!QQuickItemPrivate::get(item)->isAccessible)
            return nullptr;
        return new ButtonAccessible(item);
    }
    if (className == QLatin1String("QQuickPopupItem")) {
        auto *item = static_cast<QQuickItem *>(object);
        // The popup item is a child object of its popup.
        return new PopupAccessible(item, object->parent());
    }
    if (g_tree->isBehindModal(object))
        return new BehindModalAccessible(static_cast<QQuickItem *>(object));
    return nullptr;
}

} // namespace

AccessibleTree::AccessibleTree(QObject *parent) : QObject(parent)
{
    // The tree of the newest engine answers.
    g_tree = this;
    install();
}

AccessibleTree::~AccessibleTree()
{
    if (g_tree == this)
        g_tree = nullptr;
}

AccessibleTree *AccessibleTree::instance()
{
    return g_tree;
}

void AccessibleTree::install()
{
    // Factories installed later are asked first; installing the same one again is
    // a no-op, so remove and add it to keep it ahead of Qt Quick's own.
    QAccessible::removeFactory(treeFactory);
    QAccessible::installFactory(treeFactory);
}

void AccessibleTree::setModalOpen(QObject *popup, bool open)
{
    if (!popup)
        return;
    const bool before = modalOpen();
    if (open) {
        if (!m_modals.contains(popup)) {
            m_modals.insert(popup);
            connect(popup, &QObject::destroyed, this, [this, popup] { setModalOpen(popup, false); });
        }
    } else if (m_modals.remove(popup)) {
        disconnect(popup, &QObject::destroyed, this, nullptr);
    }
    if (before != modalOpen()) {
        Q_EMIT modalOpenChanged();
        notifyBehind();
    }
}

void AccessibleTree::markBehindModal(QQuickItem *item)
{
    if (!item)
        return;
    for (const auto &known : std::as_const(m_behind))
        if (known == item)
            return;
    m_behind.append(item);
}

bool AccessibleTree::isBehindModal(const QObject *item) const
{
    for (const auto &known : m_behind)
        if (known == item)
            return true;
    return false;
}

void AccessibleTree::announce(const QString &text)
{
    if (text.isEmpty())
        return;
    m_announcement = text;
    ++m_serial;
    Q_EMIT announcementChanged();
}

void AccessibleTree::notifyBehind()
{
    if (!QAccessible::isActive())
        return;
    for (const auto &item : std::as_const(m_behind)) {
        if (!item)
            continue;
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent state(item.data(), changed);
        QAccessible::updateAccessibility(&state);
        QAccessibleEvent reorder(item.data(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

} // namespace qelt
