/*
 * Holds the register form and carries a registration from typed fields to the finished
 * transaction. The setters store raw text, and the getters derive errors, normalised forms and the
 * balance check from it on each read. review() fixes the fee that the user is shown, confirm()
 * uses it up, and registerTask() runs the request while the stage makes the form busy. Controller
 * changes are passed on as changed(), so the fee and balance texts follow them.
 */
#include "screens/identity/register_screen_model.h"

#include "core/amounts.h"
#include "core/identity.h"
#include "elements/toasts.h"
#include "wallet/identity_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

RegisterScreenModel::RegisterScreenModel(QObject *parent) : QObject(parent) {}

void RegisterScreenModel::attach(const IdentityScreenServices &services)
{
    // Connections to a former controller are dropped first; attaching the same one twice would
    // otherwise emit changed() twice per change.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_services = services;
    m_controller = services.controller;
    if (m_controller)
        connect(m_controller, &WalletController::changed, this, &RegisterScreenModel::changed);
    Q_EMIT changed();
}

void RegisterScreenModel::componentComplete()
{
    if (!m_controller)
        attach(IdentityScreenServices::of(this));
}

// Static and given the fee, so that the form can show the current fee and the confirmation the
// reviewed one with the same rows. With a fee of 0 there are two rows, and the total equals
// feePerMsg.
QVariantList RegisterScreenModel::feeRows(const BigInt &fee)
{
    QVariantList rows;
    if (fee > 0)
        rows.append(infoRow(QStringLiteral("Registration fee"), qeltText(fee)));
    rows.append(infoRow(QStringLiteral("Network fee"), qeltText(feePerMsg)));
    rows.append(infoRow(QStringLiteral("Total"), qeltText(fee + feePerMsg), true));
    return rows;
}

void RegisterScreenModel::setName(const QString &text)
{
    // Equal text is ignored, so a field that writes its value back does not cause another signal.
    // While busy the edit is refused, because a registration with the present text is under way.
    if (text == m_name || busy())
        return;
    m_name = text;
    Q_EMIT changed();
}

void RegisterScreenModel::setPhone(const QString &text)
{
    if (text == m_phone || busy())
        return;
    m_phone = text;
    Q_EMIT changed();
}

void RegisterScreenModel::setNationalId(const QString &text)
{
    if (text == m_nationalId || busy())
        return;
    m_nationalId = text;
    Q_EMIT changed();
}

BigInt RegisterScreenModel::fee() const
{
    return m_controller ? m_controller->registerFee() : BigInt(0);
}

QString RegisterScreenModel::title() const
{
    const bool registered = m_controller && m_controller->identity()
        && m_controller->identity()->level == IdentityLevel::registered;
    return registered ? QStringLiteral("Update details") : QStringLiteral("Register");
}

QString RegisterScreenModel::raiseText() const
{
    if (!m_controller || !m_controller->identityParams())
        return QString();
    // A registered account already has this limit, so there is no raise to announce.
    if (m_controller->identity() && m_controller->identity()->level == IdentityLevel::registered)
        return QString();
    return QStringLiteral("Registering raises your limit to %1 Qelt per transaction.")
        .arg(formatAmount(m_controller->identityParams()->registeredLimit));
}

namespace {

QString registeredAs(const QString &typed, const QString &normalised)
{
    // An empty normalised form means there is nothing usable to show. For example, typed "a  b"
    // with normalised "a b" gives "Registered as a b", while two equal texts give "".
    if (normalised.isEmpty() || normalised == typed)
        return QString();
    return QStringLiteral("Registered as %1").arg(normalised);
}

} // namespace

QString RegisterScreenModel::nameShown() const
{
    return registeredAs(m_name, normalizeName(m_name));
}

QString RegisterScreenModel::phoneShown() const
{
    // A number that cannot be normalised becomes "", which hides the line and leaves the message
    // to phoneError().
    return registeredAs(m_phone, normalizePhone(m_phone).value_or(QString()));
}

QString RegisterScreenModel::nationalIdShown() const
{
    return registeredAs(m_nationalId, normalizeNationalId(m_nationalId));
}

QString RegisterScreenModel::nameError() const
{
    // The qelt:: prefix reaches the free function; the plain name would find this member, which
    // takes no argument.
    return qelt::nameError(m_name).value_or(QString());
}

QString RegisterScreenModel::phoneError() const
{
    return qelt::phoneError(m_phone).value_or(QString());
}

QString RegisterScreenModel::nationalIdError() const
{
    return qelt::nationalIdError(m_nationalId).value_or(QString());
}

QString RegisterScreenModel::balanceAfter() const
{
    if (!m_controller || !m_controller->balance())
        return QStringLiteral("…");
    const BigInt total = fee() + feePerMsg;
    const BigInt &balance = *m_controller->balance();
    // A balance equal to the total is enough. With a fee of 10 and a feePerMsg of 1, a balance of
    // 11 leaves 0, while 10 gives "Not enough Qelt".
    return balance >= total ? qeltText(balance - total) : QStringLiteral("Not enough Qelt");
}

bool RegisterScreenModel::balanceShort() const
{
    // An unknown balance is not reported as short, so false does not prove that the costs are
    // covered.
    return m_controller && m_controller->balance() && *m_controller->balance() < fee() + feePerMsg;
}

bool RegisterScreenModel::canReview() const
{
    const bool filled = !m_name.trimmed().isEmpty() && !m_phone.trimmed().isEmpty()
        && !m_nationalId.trimmed().isEmpty();
    // The balance has to be known here, since balanceShort() is also false while it is missing.
    const bool covered = m_controller && m_controller->balance() && !balanceShort();
    return filled && nameError().isEmpty() && phoneError().isEmpty() && nationalIdError().isEmpty()
        && !busy() && covered;
}

QVariant RegisterScreenModel::review()
{
    if (!canReview())
        return QVariant::fromValue(nullptr);
    // The details object is built only to read the three fields back from it, so the sheet shows
    // what it makes of the typed text.
    const IdentityDetails preview(m_name, m_nationalId, m_phone, QString());
    // Kept for confirm(): if the controller's fee changes while the sheet is open, the
    // registration still uses the amount that was shown.
    m_reviewedFee = fee();
    return QVariantMap{
        {QStringLiteral("rows"),
         QVariantList{infoRow(QStringLiteral("Name"), preview.name()),
                      infoRow(QStringLiteral("Phone"), preview.phone()),
                      infoRow(QStringLiteral("National ID"), preview.nationalId())}},
        {QStringLiteral("feeRows"), feeRows(*m_reviewedFee)},
    };
}

void RegisterScreenModel::confirm()
{
    if (!m_reviewedFee || busy() || !m_controller || !m_services.identity)
        return;
    // The exchange empties the reviewed fee before the task starts, so one review allows one
    // registration and a second confirm() returns early.
    registerTask(*std::exchange(m_reviewedFee, std::nullopt));
}

void RegisterScreenModel::setStage(std::optional<SendStage> stage)
{
    // changed() is emitted only when moveTo() returns true.
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}

QCoro::Task<> RegisterScreenModel::registerTask(BigInt fee)
{
    // The screen may close while the request runs. Members may be used after the wait only if this
    // pointer is still set.
    const QPointer<RegisterScreenModel> self(this);
    const QPointer<IdentityService> service = m_services.identity;
    const QPointer<Toasts> toasts = m_services.toasts;
    // Set before the request starts, so the setters and confirm() see the form as busy from the
    // beginning.
    setStage(SendStage::signing);
    QString failure;
    try {
        co_await service->registerIdentity(fee, m_name, m_nationalId,
                                           StageCallback(this, [this](SendStage stage) { setStage(stage); }),
                                           m_phone);
    } catch (...) {
        failure = describeFailure(std::current_exception(), service ? service->controller() : nullptr);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // Clearing the stage makes the form editable again with its text intact, so the user can
        // correct it and retry.
        setStage(std::nullopt);
        if (toasts)
            toasts->showError(failure);
        co_return;
    }
    if (toasts && m_controller) {
        // The identity may be absent at this point, in which case limitText() gets an empty
        // optional.
        const auto &identity = m_controller->identity();
        toasts->showSuccess(QStringLiteral("Registered. %1.")
                                .arg(limitText(identity ? identity->transferLimit : std::nullopt)));
    }
    // The stage is not cleared on success; closing the screen is left to the receiver of this
    // signal.
    Q_EMIT registered();
}

} // namespace qelt
