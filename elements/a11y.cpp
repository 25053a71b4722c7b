#include "elements/a11y.h"

#include "elements/accessible_tree.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>

namespace qelt {

namespace {

bool isTextInput(const QObject *object)
{
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

// Keys that move through or act on the interface, as opposed to typing.
bool isNavigationKey(int key, const QObject *receiver)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Space:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // In a text field these edit or move the caret.
        return !isTextInput(receiver);
    default:
        return false;
    }
}

bool isTabKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A button of Qt Quick Controls that has the keyboard focus and takes input. A button
// that says `activatesOnEnter: false` (the approval of a signing request) is left alone:
// only Space presses it.
QQuickItem *focusedButton(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !item->inherits("QQuickAbstractButton") || !item->hasActiveFocus() || !item->isEnabled())
        return nullptr;
    if (const QVariant enter = item->property("activatesOnEnter"); enter.isValid() && !enter.toBool())
        return nullptr;
    return item;
}

} // namespace

A11y::A11y(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

A11y::~A11y()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void A11y::setKeyboard(bool keyboard)
{
    if (keyboard != m_keyboard) {
        m_keyboard = keyboard;
        Q_EMIT keyboardChanged();
    }
}

bool A11y::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboard(false);
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isNavigationKey(key->key(), watched))
            setKeyboard(true);
        // Tab leaves a multi-line field instead of typing a tab, so that the keyboard is
        // never caught in one.
        if (isTabKey(key->key()) && watched->inherits("QQuickTextEdit")) {
            auto *edit = static_cast<QQuickItem *>(watched);
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (QQuickItem *next = edit->nextItemInFocusChain(forward); next && next != edit)
                next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (isActivationKey(key->key())) {
            if (QQuickItem *button = focusedButton(watched)) {
                // A held key does not repeat the action: the first press may have opened
                // a sheet whose primary action now has the focus.
                if (!key->isAutoRepeat()) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
                    QCoreApplication::sendEvent(button, &press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
                    QCoreApplication::sendEvent(button, &release);
                }
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isActivationKey(key->key()) && focusedButton(watched))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void A11y::reveal(QQuickItem *item)
{
    if (!item)
        return;
    // Room for the focus ring around the item. Flickables inside flickables each scroll
    // their part.
    constexpr qreal margin = 12;
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        auto *content = up->property("contentItem").value<QQuickItem *>();
        if (!content || !up->property("interactive").toBool())
            continue;
        const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal viewHeight = up->height();
        const qreal contentHeight = up->property("contentHeight").toReal();
        const qreal y = up->property("contentY").toReal();
        // A list with a header starts above 0 (its originY).
        const qreal origin = up->property("originY").toReal();
        qreal wanted = y;
        if (box.top() - margin < y)
            wanted = box.top() - margin;
        else if (box.bottom() + margin > y + viewHeight)
            wanted = box.bottom() + margin - viewHeight;
        wanted = qBound<qreal>(origin, wanted, origin + qMax<qreal>(0, contentHeight - viewHeight));
        if (wanted != y)
            up->setProperty("contentY", wanted);
    }
}

void A11y::orderForTab(QQuickItem *first, QQuickItem *last)
{
    if (first && first->parentItem()) {
        const QList<QQuickItem *> siblings = first->parentItem()->childItems();
        if (siblings.constFirst() != first)
            first->stackBefore(siblings.constFirst());
    }
    if (last && last->parentItem()) {
        const QList<QQuickItem *> siblings = last->parentItem()->childItems();
        if (siblings.constLast() != last)
            last->stackAfter(siblings.constLast());
    }
}

void A11y::announce(QQuickItem *item)
{
    // Readers speak a notification when it shows; an alert event alone never reaches them.
    if (item && AccessibleTree::instance())
        AccessibleTree::instance()->announce(item->property("text").toString());
}

} // namespace qelt
