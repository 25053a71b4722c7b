#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace qelt {

class ScreenPrivacy;

// Put into a screen or sheet that shows a secret: while any guard is active the window is
// kept out of screen capture (where the platform can), and released when the last goes.
//     ScreenPrivacyGuard { active: sheet.visible }
class ScreenPrivacyGuard : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit ScreenPrivacyGuard(QObject *parent = nullptr);
    ~ScreenPrivacyGuard() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    // Guards of every window: how many hold the protection now.
    static int holders();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void activeChanged();

private:
    void update();

    ScreenPrivacy *m_privacy = nullptr;
    bool m_active = true;
    bool m_holding = false;
    bool m_complete = false;
};

} // namespace qelt
