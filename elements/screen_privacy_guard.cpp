/*
 * Counts the guards that hold protection in one process-wide number and switches the platform
 * service only when that number leaves or returns to zero.
 */
#include "screen_privacy_guard.h"

#include "elements/wallet_scope.h"
#include "platform/screen_privacy.h"

#include <QQmlEngine>

namespace qelt {

namespace {
int g_holders = 0;
}

ScreenPrivacyGuard::ScreenPrivacyGuard(QObject *parent) : QObject(parent) {}

ScreenPrivacyGuard::~ScreenPrivacyGuard()
{
    // Set directly, so that activeChanged() is not emitted during destruction.
    m_active = false;
    update();
}

int ScreenPrivacyGuard::holders()
{
    return g_holders;
}

void ScreenPrivacyGuard::componentComplete()
{
    if (qmlEngine(this))
        m_privacy = WalletScope::read(this).services.screenPrivacy;
    m_complete = true;
    update();
}

void ScreenPrivacyGuard::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
    Q_EMIT activeChanged();
}

void ScreenPrivacyGuard::update()
{
    // Properties are set before componentComplete(), so without m_complete a guard declared
    // inactive would hold briefly through its default of true.
    const bool hold = m_active && m_complete;
    if (hold == m_holding)
        return;
    m_holding = hold;
    g_holders += hold ? 1 : -1;
    // The first guard protects the window, the last one to go releases it.
    if (m_privacy && ((hold && g_holders == 1) || (!hold && g_holders == 0)))
        m_privacy->setProtected(hold);
}

} // namespace qelt
