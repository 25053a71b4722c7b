/*
 * Wraps an AmountEntry for a form: passes its signals on and adds the stage of a running action
 * and the error toast. The controller comes through attachEntry; if none is there when QML
 * completes the object, the wallet scope is attached instead.
 */
#include "elements/entry_form_model.h"

#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wallet/wallet_controller.h"

namespace qelt {

EntryFormModel::EntryFormModel(AmountEntryRules rules, QObject *parent)
    : QObject(parent), m_entry(std::move(rules), this)
{
    connect(&m_entry, &AmountEntry::changed, this, &EntryFormModel::changed);
    connect(&m_entry, &AmountEntry::amountReplaced, this, &EntryFormModel::amountReplaced);
}

EntryFormModel::~EntryFormModel() = default;

void EntryFormModel::componentComplete()
{
    if (!m_entry.controller())
        attachScope(WalletScope::read(this));
}

void EntryFormModel::attachEntry(WalletController &controller, Toasts *toasts, Clipboard *clipboard)
{
    // Set before attach, which emits changed at once and so already runs the form's handlers.
    m_toasts = toasts;
    m_entry.attach(&controller, clipboard);
}

bool EntryFormModel::canReview() const
{
    return m_entry.ready() && !busy();
}

void EntryFormModel::pickAsset(const QString &denom)
{
    if (!busy())
        m_entry.pickAsset(denom);
}

void EntryFormModel::setStage(std::optional<SendStage> stage)
{
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}

void EntryFormModel::failed(const QString &description)
{
    // The stage is cleared even when there are no toasts to show the error.
    setStage(std::nullopt);
    if (m_toasts)
        m_toasts->showError(description);
}

} // namespace qelt
