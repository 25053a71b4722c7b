/*
 * Turns the controller's identity record, the network's identity parameters and the details stored
 * on the device into the texts and flags of the Digital ID screen. attach() subscribes to the
 * controller, and each change runs update(), which emits changed() so that bindings read the
 * getters again. The getters compute their answers on every read and lean on a few guards:
 * hasIdentity() must hold before the record is dereferenced, and detailsOnDevice() before the
 * stored details are shown. The one asynchronous step is the verifier's name, which update()
 * requests and lookUpVerifier() stores before emitting changed() once more.
 */
#include "screens/identity/identity_screen_model.h"

#include "core/format.h"
#include "elements/toasts.h"
#include "wallet/identity_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

IdentityScreenModel::IdentityScreenModel(QObject *parent) : QObject(parent) {}

void IdentityScreenModel::attach(const IdentityScreenServices &services)
{
    // attach() can run more than once. Dropping the old connections first stops a former
    // controller from driving this model, and stops the same controller from calling update()
    // twice per change.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_services = services;
    m_controller = services.controller;
    if (m_controller)
        connect(m_controller, &WalletController::changed, this, &IdentityScreenModel::update);
    update();
}

void IdentityScreenModel::componentComplete()
{
    // A controller attached earlier is kept; the services are looked up only for a model that has
    // none yet.
    if (!m_controller)
        attach(IdentityScreenServices::of(this));
}

void IdentityScreenModel::update()
{
    // The "Verified by" row names the verifier once its record has been read.
    if (verifiedByShown()) {
        const QString by = m_controller->identity()->verifiedBy;
        const auto &params = m_controller->identityParams();
        const bool admin = params && by == params->authority;
        // Three cases need no request: the authority, which has a fixed label, an address that was
        // already answered, and one still being asked for. Without the last check every controller
        // change during a pending request would start another.
        if (!admin && !m_verifierNames.contains(by) && !m_lookingUp.contains(by))
            lookUpVerifier(by);
    }
    Q_EMIT changed();
}

// The address is taken by value because the coroutine can outlive the local string in update()
// that it is called with.
QCoro::Task<> IdentityScreenModel::lookUpVerifier(QString address)
{
    // The model can be destroyed while the request is pending. This pointer then turns null, and
    // the check after the wait keeps the rest from touching members of a dead object.
    const QPointer<IdentityScreenModel> self(this);
    const QPointer<IdentityService> service = m_services.identity;
    if (!service)
        co_return;
    // Marked before the first suspension, so an update() that runs in the meantime already sees
    // the request.
    m_lookingUp.insert(address);
    QString name;
    try {
        const std::optional<Verifier> found = co_await service->verifierOf(address);
        if (found)
            name = found->name;
    } catch (...) {
        // Without an answer the row keeps the short address.
    }
    if (!self)
        co_return;
    m_lookingUp.remove(address);
    // The name is empty both when no verifier was found and when the request threw. The entry
    // still counts as answered, so update() does not ask again, and verifiedByValue() falls back
    // to the short address.
    m_verifierNames.insert(address, name);
    Q_EMIT changed();
}

IdentityLevel IdentityScreenModel::currentLevel() const
{
    // A missing identity reads as unregistered. Callers that must tell the two apart also ask
    // hasIdentity(), as levels() does.
    return hasIdentity() ? m_controller->identity()->level : IdentityLevel::unregistered;
}

bool IdentityScreenModel::hasIdentity() const
{
    return m_controller && m_controller->identity().has_value();
}

QString IdentityScreenModel::emptyText() const
{
    if (hasIdentity())
        return QString();
    // Being online without an identity is taken to mean that the network has none to offer. No
    // controller and no connection both give the connecting text.
    return m_controller && m_controller->online() ? QStringLiteral("This network does not have digital IDs.")
                                                  : QStringLiteral("Connecting to the network…");
}

QString IdentityScreenModel::level() const
{
    switch (currentLevel()) {
    case IdentityLevel::registered: return QStringLiteral("registered");
    case IdentityLevel::verified: return QStringLiteral("verified");
    case IdentityLevel::unregistered: break;
    }
    return QStringLiteral("unregistered");
}

QString IdentityScreenModel::levelLabel() const
{
    return identityLevelLabel(currentLevel());
}

QString IdentityScreenModel::levelTone() const
{
    return identityLevelTone(currentLevel());
}

QString IdentityScreenModel::levelIcon() const
{
    return identityLevelIcon(currentLevel());
}

QString IdentityScreenModel::limitText() const
{
    // The qelt:: prefix is needed: inside the class the plain name finds this member, which takes
    // no argument and hides the free function.
    return hasIdentity() ? qelt::limitText(m_controller->identity()->transferLimit) : QString();
}

QString IdentityScreenModel::did() const
{
    return hasIdentity() ? m_controller->identity()->did : QString();
}

QString IdentityScreenModel::didShort() const
{
    return shortAddress(did(), 22, 6);
}

bool IdentityScreenModel::verifiedByShown() const
{
    // Callers may dereference the controller and its identity once this is true, which is what
    // update() and the two getters below do.
    return hasIdentity() && currentLevel() == IdentityLevel::verified
        && !m_controller->identity()->verifiedBy.isEmpty();
}

QString IdentityScreenModel::verifiedByValue() const
{
    if (!verifiedByShown())
        return QString();
    const QString by = m_controller->identity()->verifiedBy;
    const auto &params = m_controller->identityParams();
    if (params && by == params->authority)
        return QStringLiteral("The norvale admin");
    const QString name = m_verifierNames.value(by);
    // An address that is not in the map gives an empty name too, so the short address shows while
    // the lookup is pending and the name replaces it afterwards.
    return name.isEmpty() ? shortAddress(by, 12, 6) : name;
}

QString IdentityScreenModel::verifiedByCopy() const
{
    if (!verifiedByShown())
        return QString();
    const QString by = m_controller->identity()->verifiedBy;
    const auto &params = m_controller->identityParams();
    // The admin row shows a fixed label and offers nothing to copy. Other verifiers give the full
    // address, even when the row shows a name or a shortened form.
    return params && by == params->authority ? QString() : by;
}

bool IdentityScreenModel::revoked() const
{
    return hasIdentity() && m_controller->identity()->revoked;
}

QVariantList IdentityScreenModel::levels() const
{
    // The two branches have different types, so the result is a temporary optional. Binding it to
    // a const reference keeps it alive until the method returns.
    const auto &params = m_controller ? m_controller->identityParams() : std::nullopt;
    const bool limited = params && params->limitsEnabled;
    const auto limit = [&](const BigInt &amount) {
        return limited ? QStringLiteral("Up to ") + qeltText(amount) : QStringLiteral("No limit");
    };
    struct Row {
        IdentityLevel level;
        QString description;
        QString limit;
    };
    // Arguments are evaluated before limit() checks the flag, so params is dereferenced only when
    // limited is true. With limits off or parameters missing, the BigInt(0) is a filler that never
    // shows: the row reads "No limit", not "Up to 0".
    const Row rows[] = {
        {IdentityLevel::unregistered, QStringLiteral("Every new account"),
         limit(limited ? params->unregisteredLimit : BigInt(0))},
        {IdentityLevel::registered, QStringLiteral("You add your name, phone and ID number"),
         limit(limited ? params->registeredLimit : BigInt(0))},
        {IdentityLevel::verified, QStringLiteral("The network admin checks your ID"), QStringLiteral("No limit")},
    };
    QVariantList list;
    for (const Row &row : rows) {
        // Without hasIdentity() the first row would be marked as current for an account whose
        // identity is not known, because currentLevel() then answers unregistered.
        const bool current = hasIdentity() && row.level == currentLevel();
        list.append(QVariantMap{
            {QStringLiteral("label"), identityLevelLabel(row.level)},
            {QStringLiteral("description"), row.description},
            {QStringLiteral("limit"), row.limit},
            {QStringLiteral("current"), current},
            {QStringLiteral("tone"), identityLevelTone(row.level)},
            {QStringLiteral("icon"), identityLevelIcon(row.level)},
        });
    }
    return list;
}

bool IdentityScreenModel::detailsShown() const
{
    return hasIdentity() && currentLevel() != IdentityLevel::unregistered;
}

QString IdentityScreenModel::detailsNote() const
{
    QString note = QStringLiteral("These stay on this device. The network only has their fingerprint, "
                                  "which nobody can turn back into your details.");
    if (currentLevel() != IdentityLevel::verified || revoked())
        note += QStringLiteral(" To be verified, show a norvale verifier your verification QR with your ID card.");
    return note;
}

bool IdentityScreenModel::detailsOnDevice() const
{
    if (!detailsShown())
        return false;
    const auto &details = m_controller->identityDetails();
    // Stored details count only when their hash equals the one in the identity record, so details
    // that belong to a different registration are not shown as this one's. The personal fields,
    // the fingerprint and the verification code all depend on this check.
    return details && details->hash() == m_controller->identity()->detailsHash;
}

QString IdentityScreenModel::detailsMissingText() const
{
    if (!detailsShown() || detailsOnDevice())
        return QString();
    const IdentityInfo &info = *m_controller->identity();
    // Without a recorded hash there is nothing that details on the device could match, so this
    // case gets its own explanation and no advice to update.
    if (info.detailsHash.isEmpty())
        return QStringLiteral("The network admin set this ID directly; there are no registered details.");
    QString text = QStringLiteral("The details behind this ID are not on this device. ");
    // Same conditions as registerShown(), so a revoked or verified account is not told to use a
    // button it does not have.
    if (!info.revoked && info.level != IdentityLevel::verified)
        text += QStringLiteral("Update them to store them here again.");
    return text;
}

QString IdentityScreenModel::name() const
{
    return detailsOnDevice() ? m_controller->identityDetails()->name() : QString();
}

QString IdentityScreenModel::phone() const
{
    return detailsOnDevice() ? m_controller->identityDetails()->phone() : QString();
}

QString IdentityScreenModel::maskedNationalId() const
{
    return detailsOnDevice() ? m_controller->identityDetails()->maskedNationalId() : QString();
}

QString IdentityScreenModel::fingerprint() const
{
    return detailsOnDevice() ? m_controller->identity()->detailsHash : QString();
}

QString IdentityScreenModel::fingerprintShort() const
{
    return shortAddress(fingerprint(), 10, 6);
}

bool IdentityScreenModel::codeButtonsShown() const
{
    // This is also the guard for verificationCode(), which dereferences the identity and the
    // stored details once it is true.
    return detailsOnDevice() && currentLevel() == IdentityLevel::registered;
}

bool IdentityScreenModel::registerShown() const
{
    return hasIdentity() && !revoked() && currentLevel() != IdentityLevel::verified;
}

QString IdentityScreenModel::registerText() const
{
    return currentLevel() == IdentityLevel::registered ? QStringLiteral("Update my details")
                                                       : QStringLiteral("Register");
}

QString IdentityScreenModel::registerIcon() const
{
    return currentLevel() == IdentityLevel::registered ? QStringLiteral("edit") : QStringLiteral("badge");
}

QString IdentityScreenModel::verificationCode() const
{
    if (!codeButtonsShown())
        return QString();
    return VerificationCode::encode(m_controller->identity()->did, *m_controller->identityDetails());
}

void IdentityScreenModel::copyCode()
{
    const QString code = verificationCode();
    // An empty code means that the code is not offered at present. The toasts object does the
    // copying as well as the message, so without it nothing happens.
    if (code.isEmpty() || !m_services.toasts)
        return;
    // The code carries the person's details: a secret for clipboard managers and history,
    // and gone from the clipboard after a minute, as the phrase is.
    m_services.toasts->copySecretToClipboard(
        code, QStringLiteral("Verification code copied. Share it only with a norvale verifier."));
}

} // namespace qelt
