#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// The keyboard and screen-reader conventions of the window, in one place:
// - `keyboard` tells whether the user is working with the keyboard (the last input was
//   a navigation key rather than a pointer), so that focus rings show for keyboard focus
//   only, including focus that a screen moves on its own after a key (a sheet's primary
//   action after Enter);
// - Tab and Shift+Tab leave multi-line fields (which would otherwise type a tab);
// - Return and Enter activate the focused button as Space does (held keys repeat
//   nothing, so a long press cannot confirm a sheet that it has just opened);
// - reveal() scrolls a focused item into view, announce() asks readers to speak an alert.
class A11y : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    explicit A11y(QObject *parent = nullptr);
    ~A11y() override;

    bool keyboard() const { return m_keyboard; }

    // Scrolls the nearest Flickable around `item` so that the item (and its focus ring)
    // is in view.
    Q_INVOKABLE void reveal(QQuickItem *item);
    // Puts `first` before and `last` after their siblings (either may be null), so that Tab
    // from around a list enters at its header and Shift+Tab at its footer: a ListView makes
    // its header, footer and rows in no fixed order.
    Q_INVOKABLE void orderForTab(QQuickItem *first, QQuickItem *last);
    // Tells screen readers that `item` shows an alert to be read out now.
    Q_INVOKABLE void announce(QQuickItem *item);

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKeyboard(bool keyboard);

    bool m_keyboard = false;
};

} // namespace qelt
