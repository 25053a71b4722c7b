/*
 * Loads the signing parameters and the signed pages together and serves them to the tab and its
 * list. load() numbers each run; after a wait, a run whose number is no longer the current one
 * stops without touching the state. Once the list is in place, the same run asks the network about
 * the confirmed pages and marks the missing ones. Opening a screen records the stack depth, and
 * falling back to that depth starts a fresh load.
 */
#include "screens/documents/documents_tab_model.h"

#include "core/await_both.h"
#include "core/errors.h"
#include "core/bigint.h"
#include "elements/navigation.h"
#include "elements/wallet_scope.h"
#include "screens/documents/signed_texts.h"
#include "wallet/attest_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

// ---- the list of signed pages -------------------------------------------------------------

SignedPagesModel::SignedPagesModel(QObject *parent) : QAbstractListModel(parent) {}

int SignedPagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant SignedPagesModel::data(const QModelIndex &index, int role) const
{
    // Refuses indexes outside the list or with a parent, so the row lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const SignedPage &record = m_pages[index.row()];
    switch (role) {
    case HashRole:
        return record.hash();
    case TitleRole:
        return signedTitle(record);
    case TypeLineRole:
        return record.page.name().isEmpty() ? QString() : signedTypeLine(record);
    case FirstLineRole:
        return signedFirstLine(record);
    case StatusTextRole:
        // A missing mark outranks the usual status.
        return m_missing.contains(record.hash()) ? notOnNetworkText() : signedTileStatus(record);
    case ConfirmedRole:
        return record.height >= 1;
    case MissingRole:
        return m_missing.contains(record.hash());
    default:
        return {};
    }
}

QHash<int, QByteArray> SignedPagesModel::roleNames() const
{
    return {{HashRole, "hash"},           {TitleRole, "title"},           {TypeLineRole, "typeLine"},
            {FirstLineRole, "firstLine"}, {StatusTextRole, "statusText"}, {ConfirmedRole, "confirmed"},
            {MissingRole, "missing"}};
}

void SignedPagesModel::setPages(const QList<SignedPage> &pages)
{
    // Compares hashes only, row by row. With equal hashes, changed heights or other fields go out
    // as dataChanged and views keep their rows; an added, removed or moved page resets the model.
    bool sameRows = pages.size() == m_pages.size();
    for (qsizetype i = 0; sameRows && i < pages.size(); ++i)
        sameRows = pages[i].hash() == m_pages[i].hash();
    if (sameRows) {
        m_pages = pages;
        if (!m_pages.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_pages.size()) - 1));
        return;
    }
    beginResetModel();
    m_pages = pages;
    endResetModel();
    Q_EMIT countChanged();
}

void SignedPagesModel::setMissing(const QString &hash, bool missing)
{
    // Marks are kept by hash, apart from the rows, so they outlast setPages().
    if (m_missing.contains(hash) == missing)
        return;
    if (missing)
        m_missing.insert(hash);
    else
        m_missing.remove(hash);
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].hash() == hash)
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {StatusTextRole, MissingRole});
    }
}

// ---- the tab ----------------------------------------------------------------------------------

DocumentsTabModel::DocumentsTabModel(QObject *parent) : QObject(parent), m_pages(new SignedPagesModel(this)) {}

DocumentsTabModel::~DocumentsTabModel() = default;

void DocumentsTabModel::attach(WalletController &controller, AttestService &service, Navigation *navigation)
{
    // Without this, attaching again would leave the old objects still signalling here, or the same
    // one signalling twice.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    if (m_navigation)
        disconnect(m_navigation, nullptr, this, nullptr);
    m_controller = &controller;
    m_service = &service;
    m_navigation = navigation;
    // The identity level comes with the controller's refreshes.
    connect(&controller, &WalletController::changed, this, &DocumentsTabModel::changed);
    if (navigation)
        connect(navigation, &Navigation::depthChanged, this, &DocumentsTabModel::navigationDepthChanged);
}

void DocumentsTabModel::componentComplete()
{
    // An earlier attach() wins over the scope.
    if (!m_controller) {
        WalletScope &scope = WalletScope::read(this);
        if (!scope.attest)
            return;
        attach(scope.controller, *scope.attest, &scope.navigation);
    }
    reload();
}

QString DocumentsTabModel::state() const
{
    // The error comes first: after a failed reload m_params still holds the earlier values, yet
    // the state is "failed".
    if (!m_error.isEmpty())
        return QStringLiteral("failed");
    return m_params ? QStringLiteral("ready") : QStringLiteral("loading");
}

QVariantList DocumentsTabModel::facts() const
{
    return signFacts(m_params.value_or(AttestParams()));
}

bool DocumentsTabModel::canSign() const
{
    // blockedText() falls back to default parameters, so m_params is tested as well; openSign()
    // relies on that when it dereferences it.
    return m_params && blockedText().isEmpty();
}

QString DocumentsTabModel::blockedText() const
{
    // No controller or no identity counts as unregistered.
    const IdentityLevel level =
        m_controller && m_controller->identity() ? m_controller->identity()->level : IdentityLevel::unregistered;
    return signBlockedText(m_params.value_or(AttestParams()), level);
}

void DocumentsTabModel::reload()
{
    if (m_service)
        load();
}

QCoro::Task<> DocumentsTabModel::load()
{
    const QPointer<DocumentsTabModel> self(this);
    const QPointer<AttestService> service = m_service;
    const QString endpoint = m_controller ? m_controller->endpoint() : QString();
    // Two quick reloads make this 1 and then 2; when the first run wakes it holds 1, sees 2 and
    // leaves.
    const int generation = ++m_generation;
    m_loading = true;
    m_error.clear();
    m_errorDetail.clear();
    Q_EMIT changed();
    std::optional<AttestParams> params;
    QList<SignedPage> pages;
    QString failure;
    QString detail;
    try {
        // Results stay in locals until both have arrived, so a failure in either leaves the
        // earlier parameters and rows untouched.
        auto [loadedParams, loadedPages] = co_await awaitBoth(service->attestParams(), service->signedPages());
        params = std::move(loadedParams);
        pages = std::move(loadedPages);
    } catch (...) {
        failure = describeError(std::current_exception(), endpoint);
        detail = nodeTextBehind(std::current_exception());
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failure.isEmpty()) {
        m_params = params;
        m_pages->setPages(pages);
    } else {
        m_error = failure;
        m_errorDetail = detail;
    }
    Q_EMIT changed();
    if (failure.isEmpty())
        co_await checkOnNetwork(generation);
}

// Asks the network for each confirmed page, one at a time, while this load is the last.
// A query that fails leaves the row as it was.
QCoro::Task<> DocumentsTabModel::checkOnNetwork(int generation)
{
    const QPointer<DocumentsTabModel> self(this);
    // A copy, because a newer load may replace the model's list during a wait below.
    const QList<SignedPage> pages = m_pages->pages();
    for (const SignedPage &page : pages) {
        // Unconfirmed: the network is not expected to know it yet.
        if (page.height < 1)
            continue;
        const QPointer<AttestService> service = m_service;
        if (!service)
            co_return;
        const QString hash = page.hash();
        std::optional<bool> found;
        try {
            found = (co_await service->attestation(hash)).found;
        } catch (...) {
        }
        if (!self || generation != m_generation)
            co_return;
        // Empty when the query threw; only a real answer sets or clears the mark.
        if (found)
            m_pages->setMissing(hash, !*found);
    }
}

void DocumentsTabModel::open(const QString &screen, const QVariantMap &properties)
{
    if (!m_navigation)
        return;
    // Read before the push: from depth 2 the new screen makes 3, which navigationDepthChanged()
    // ignores, and the return to 2 triggers the reload.
    m_returnDepth = m_navigation->depth();
    m_navigation->push(screen, properties);
}

void DocumentsTabModel::openSign()
{
    if (!canSign())
        return;
    open(QStringLiteral("SignPageScreen"),
         {{QStringLiteral("attestFee"), toDecimal(m_params->attestFee)},
          {QStringLiteral("maxPages"), int(m_params->maxPages)}});
}

void DocumentsTabModel::openPage(const QString &hash)
{
    open(QStringLiteral("SignedPageScreen"), {{QStringLiteral("pageHash"), hash}});
}

void DocumentsTabModel::navigationDepthChanged()
{
    if (m_returnDepth > 0 && m_navigation && m_navigation->depth() <= m_returnDepth) {
        // Cleared before reloading, so that further depth changes do not reload again.
        m_returnDepth = 0;
        reload();
    }
}

} // namespace qelt
