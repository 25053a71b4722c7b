/*
 * Takes a person's verification code from the clipboard or a picture, compares it with what the
 * account registered, and submits the verification. Both inputs end in load(), which parses the
 * text, reads the account's identity and stores the two together; verifyCheck() judges that pair,
 * and the check text, the notice and canMark() follow from it. Once the user has ticked the box,
 * review() supplies the sheet and confirm() starts verifyTask(), which loads the same code again
 * on success. The coroutines check that the model still exists after waiting, and a serial number
 * drops the answers of overtaken loads.
 */
#include "screens/verifier/verify_person_model.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "core/errors.h"
#include "core/format.h"
#include "elements/toasts.h"
#include "platform/clipboard.h"
#include "platform/file_picker.h"
#include "elements/picture_code.h"
#include "wallet/identity_service.h"
#include "wallet/wallet_controller.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace qelt {

namespace {

// Tones that Theme.tone() resolves.
const QString kGreen = QStringLiteral("success");
const QString kRed = QStringLiteral("accent");
const QString kAmber = QStringLiteral("warning");

} // namespace

VerifyPersonModel::VerifyPersonModel(QObject *parent) : QObject(parent) {}

void VerifyPersonModel::attach(const IdentityScreenServices &services)
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_services = services;
    m_controller = services.controller;
    if (m_controller)
        connect(m_controller, &WalletController::changed, this, &VerifyPersonModel::changed);
    Q_EMIT changed();
}

void VerifyPersonModel::componentComplete()
{
    if (!m_controller)
        attach(IdentityScreenServices::of(this));
}

QString VerifyPersonModel::roleLine() const
{
    if (!m_controller)
        return QString();
    // A verifier entry wins over the admin role: an admin who is also a verifier gets the line
    // with the verifier's name.
    const auto &verifier = m_controller->verifier();
    if (m_controller->isIdentityAdmin() && !verifier)
        return QStringLiteral("You are the identity admin.");
    return QStringLiteral("You are a verifier: %1.").arg(verifier ? verifier->name : QString());
}

QString VerifyPersonModel::name() const
{
    return m_code ? m_code->details.name() : QString();
}

QString VerifyPersonModel::phone() const
{
    return m_code ? m_code->details.phone() : QString();
}

QString VerifyPersonModel::nationalId() const
{
    return m_code ? m_code->details.nationalId() : QString();
}

QString VerifyPersonModel::address() const
{
    return m_code ? m_code->address : QString();
}

QString VerifyPersonModel::addressShort() const
{
    return shortAddress(address(), 12, 6);
}

QString VerifyPersonModel::levelNow() const
{
    return m_info ? identityLevelLabel(m_info->level) : QString();
}

std::optional<VerifyCheck> VerifyPersonModel::verifyCheck() const
{
    // Both optionals are dereferenced below, so the pair must be present. load() fills them
    // together and clear() empties them together.
    if (!loaded())
        return std::nullopt;
    return checkVerification(*m_code, *m_info);
}

QString VerifyPersonModel::check() const
{
    // A missing result is mapped to ready, and that case then tells the two apart through
    // loaded(): an empty string without a loaded code, "ready" for one that passed the check.
    switch (verifyCheck().value_or(VerifyCheck::ready)) {
    case VerifyCheck::ready: return loaded() ? QStringLiteral("ready") : QString();
    case VerifyCheck::mismatch: return QStringLiteral("mismatch");
    case VerifyCheck::notRegistered: return QStringLiteral("notRegistered");
    case VerifyCheck::alreadyVerified: return QStringLiteral("alreadyVerified");
    case VerifyCheck::revoked: return QStringLiteral("revoked");
    }
    return QString();
}

VerifyPersonModel::Notice VerifyPersonModel::noticeFor(VerifyCheck check)
{
    switch (check) {
    case VerifyCheck::ready:
        return {QStringLiteral("These details match the fingerprint this account registered on the network."),
                QStringLiteral("verified"), kGreen};
    case VerifyCheck::mismatch:
        return {QStringLiteral("These details do NOT match what this account registered. Do not verify. Ask the "
                               "person to register again from their wallet, then show you the new code."),
                QStringLiteral("badShield"), kRed};
    case VerifyCheck::notRegistered:
        return {QStringLiteral("This account has not registered its details yet. It must register from its "
                               "Digital ID first."),
                QStringLiteral("info"), kAmber};
    case VerifyCheck::alreadyVerified:
        return {QStringLiteral("This account is already Verified."), QStringLiteral("verified"), kGreen};
    case VerifyCheck::revoked:
        return {QStringLiteral("This ID was revoked by the admin. Only the admin can restore it."),
                QStringLiteral("block"), kRed};
    }
    return {};
}

VerifyPersonModel::Notice VerifyPersonModel::notice() const
{
    const auto result = verifyCheck();
    return result ? noticeFor(*result) : Notice{};
}

void VerifyPersonModel::setTicked(bool ticked)
{
    if (ticked == m_ticked || busy())
        return;
    m_ticked = ticked;
    Q_EMIT changed();
}

bool VerifyPersonModel::canMark() const
{
    return verifyCheck() == VerifyCheck::ready && m_ticked && !busy() && !m_loading;
}

bool VerifyPersonModel::canPickPicture() const
{
    return m_services.filePicker != nullptr;
}

// Leaves m_codeText, m_loading and the serial to its callers, which also emit changed once the new
// state is complete.
void VerifyPersonModel::clear()
{
    m_error.clear();
    m_code.reset();
    m_info.reset();
    // A tick counts for one loaded code only; kept, it would carry over from one person to the
    // next.
    m_ticked = false;
}

void VerifyPersonModel::paste()
{
    if (busy() || !m_services.clipboard)
        return;
    const std::optional<QString> text = m_services.clipboard->text();
    if (text)
        startLoad(text->trimmed());
}

void VerifyPersonModel::startLoad(const QString &text)
{
    // load() has no busy check of its own, so its callers must keep it from replacing a code that
    // is being submitted.
    if (!busy())
        load(text);
}

QCoro::Task<> VerifyPersonModel::load(QString text)
{
    const QPointer<VerifyPersonModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    // Numbers the loads so that only the latest may store its answer. If code A starts as 1 and
    // code B as 2 before A's answer arrives, A compares 1 with 2 and returns, so A's identity
    // never appears after B was chosen.
    const int serial = ++m_loadSerial;
    m_codeText = text;
    clear();
    // An overtaken load returns without touching m_loading, so the newer one lowers it here.
    // Otherwise a text that fails to parse would leave the flag raised.
    m_loading = false;
    std::optional<VerificationCode> code;
    try {
        code = VerificationCode::parse(text);
    } catch (const QeltError &e) {
        m_error = e.message();
        Q_EMIT changed();
        co_return;
    }
    if (!isValidAddress(code->address)) {
        m_error = QStringLiteral("The code's DID has no valid address.");
        Q_EMIT changed();
        co_return;
    }
    m_loading = true;
    Q_EMIT changed();
    const QPointer<IdentityService> service = m_services.identity;
    std::optional<IdentityInfo> info;
    QString failure;
    try {
        if (!service)
            throw StateError(QStringLiteral("No wallet is open."));
        info = co_await service->identityOf(code->address);
    } catch (...) {
        failure = describeFailure(std::current_exception(), controller);
    }
    if (!self || serial != m_loadSerial)
        co_return;
    m_loading = false;
    // After a failed lookup both members stay empty, so the error shows alone and canMark() is
    // false.
    if (info) {
        m_code = std::move(code);
        m_info = std::move(info);
    } else {
        m_error = failure;
    }
    Q_EMIT changed();
}

void VerifyPersonModel::pickPicture()
{
    if (!busy() && m_services.filePicker)
        pictureTask();
}

QCoro::Task<> VerifyPersonModel::pictureTask()
{
    const QPointer<VerifyPersonModel> self(this);
    std::optional<PickedFile> file;
    try {
        file = co_await m_services.filePicker->open(QStringLiteral("Choose a picture of the verification QR"),
                                                    {QStringLiteral("png"), QStringLiteral("jpg"),
                                                     QStringLiteral("jpeg")});
    } catch (...) {
        if (self && m_services.toasts)
            m_services.toasts->showError(describeError(std::current_exception(), QString()));
        co_return;
    }
    if (!self || !file)
        co_return;
    // The worker captures only these bytes and never touches the model, which may be destroyed
    // while the picture is decoded.
    const QByteArray bytes = file->bytes;
    // The worker gives back plain values: the text, or the message of its failure.
    const auto [text, failure] = co_await QtConcurrent::run([bytes]() -> std::pair<QString, QString> {
        try {
            return {qrTextInPicture(bytes), QString()};
        } catch (const QeltError &e) {
            return {QString(), e.message()};
        } catch (...) {
            return {QString(), QStringLiteral("This picture cannot be read.")};
        }
    });
    // A submission may have begun while the picker was open or the picture was decoded; going on
    // would clear the code being verified.
    if (!self || busy())
        co_return;
    if (!failure.isEmpty()) {
        // Outdates a load that is still running, whose answer would otherwise replace this error.
        // That load will no longer lower m_loading, so it is done below.
        ++m_loadSerial;
        m_codeText.clear();
        clear();
        m_loading = false;
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    co_await load(text.trimmed());
}

QVariant VerifyPersonModel::review() const
{
    // A QVariant holding nullptr reaches QML as null, whereas a default QVariant would arrive as
    // undefined.
    if (!canMark())
        return QVariant::fromValue(nullptr);
    return QVariantMap{
        {QStringLiteral("title"), QStringLiteral("Mark as Verified")},
        {QStringLiteral("headline"), name()},
        {QStringLiteral("rows"), QVariantList{infoRow(QStringLiteral("Account"), addressShort()),
                                              infoRow(QStringLiteral("National ID"), nationalId())}},
        {QStringLiteral("feeText"), qeltText(feePerMsg)},
        {QStringLiteral("note"),
         QStringLiteral("You confirm you checked this person's ID card in person and it matches these details. "
                        "The account gets no transfer limit, and the network records you as its verifier.")},
        {QStringLiteral("button"), QStringLiteral("Confirm and verify")},
    };
}

void VerifyPersonModel::confirm()
{
    // Checked again because the state can change behind the open sheet: loading another code
    // clears the tick, and the yes then does nothing.
    if (canMark() && m_services.identity)
        verifyTask();
}

void VerifyPersonModel::setStage(std::optional<SendStage> stage)
{
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}

QCoro::Task<> VerifyPersonModel::verifyTask()
{
    const QPointer<VerifyPersonModel> self(this);
    const QPointer<IdentityService> service = m_services.identity;
    const QPointer<Toasts> toasts = m_services.toasts;
    // Name, address and code text are copied before the await, so the toast and the reload belong
    // to the person who was submitted.
    const QString person = name();
    const QString target = address();
    const QString code = m_codeText;
    setStage(SendStage::signing);
    QString failure;
    try {
        co_await service->verifyAccount(target, StageCallback(this, [this](SendStage stage) { setStage(stage); }));
    } catch (...) {
        failure = describeFailure(std::current_exception(), service ? service->controller() : nullptr);
    }
    if (!self)
        co_return;
    setStage(std::nullopt);
    // A failure leaves the code and the tick in place, so the user can try again without loading
    // the code anew.
    if (!failure.isEmpty()) {
        if (toasts)
            toasts->showError(failure);
        co_return;
    }
    if (toasts)
        toasts->showSuccess(QStringLiteral("%1 is now Verified.").arg(person));
    // Reads the identity again instead of assuming the new level, and clears the tick on the way.
    co_await load(code);
}

} // namespace qelt
