/*
 * Takes the backup screen from making or reading a phrase to saving it as the wallet.
 * componentComplete() finds the controller and start() fills m_phrase; unless view-only,
 * setPhrase() then picks the positions to ask. The user goes through reveal(), setConfirmed() and
 * setCheckWord() in that order, and finish() compares the words before it saves. The phrase and
 * typed words are wiped before their buffers are replaced or dropped. Both coroutines hold a
 * QPointer to the model and test it after waiting, because the screen can be destroyed meanwhile.
 */
#include "screens/backup/backup_screen_model.h"

#include "core/bip39.h"
#include "core/secure.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wallet/wallet_controller.h"

#include <QRandomGenerator>

#include <algorithm>

namespace qelt {

namespace {

// How many words of the phrase the user types back before the wallet is made.
constexpr int kCheckedWords = 3;

// Where the word at `index` of a phrase of words between spaces lies: {start, length},
// length 0 when there is no such word.
std::pair<qsizetype, qsizetype> wordSpan(const QString &phrase, int index)
{
    // Scans in place instead of splitting, which would leave copies of the words in memory. Runs
    // of spaces count as one gap: in "ab  cd", index 1 gives {4, 2}.
    int seen = 0;
    qsizetype i = 0;
    const qsizetype size = phrase.size();
    while (i < size) {
        while (i < size && phrase[i] == QLatin1Char(' '))
            ++i;
        if (i == size)
            break;
        qsizetype end = i;
        while (end < size && phrase[end] != QLatin1Char(' '))
            ++end;
        if (seen == index)
            return {i, end - i};
        ++seen;
        i = end;
    }
    return {0, 0};
}

} // namespace

BackupScreenModel::BackupScreenModel(QObject *parent) : QObject(parent) {}

BackupScreenModel::~BackupScreenModel()
{
    secureWipe(m_phrase);
    wipeCheckWords();
}

void BackupScreenModel::wipeCheckWords()
{
    for (QString &word : m_checkWords)
        secureWipe(word);
    // Leaves one empty slot for each asked position, so m_checkPositions must be final before this
    // runs.
    m_checkWords = QStringList(m_checkPositions.size());
}

void BackupScreenModel::pickCheckPositions()
{
    m_checkPositions.clear();
    const int count = wordCount();
    QRandomGenerator *random = QRandomGenerator::system();
    // The smaller of the two counts lets the loop end for a phrase of fewer than three words, and
    // keeps it from running at all for an empty one. Repeats are drawn again; with 12 words the
    // positions range from 1 to 12.
    while (m_checkPositions.size() < std::min(kCheckedWords, count)) {
        const int position = int(random->bounded(count)) + 1;
        if (!m_checkPositions.contains(position))
            m_checkPositions.append(position);
    }
    std::sort(m_checkPositions.begin(), m_checkPositions.end());
    wipeCheckWords();
    Q_EMIT checkPositionsChanged();
}

bool BackupScreenModel::canFinish() const
{
    if (!m_confirmed || m_busy || m_viewOnly || m_phrase.isEmpty())
        return false;
    // all_of is true for an empty list, so the empty-phrase test above is what refuses a screen
    // with no words to check.
    return std::all_of(m_checkWords.cbegin(), m_checkWords.cend(),
                       [](const QString &word) { return !word.trimmed().isEmpty(); });
}

void BackupScreenModel::setCheckWord(int slot, const QString &word)
{
    if (slot < 0 || slot >= m_checkWords.size())
        return;
    secureWipe(m_checkWords[slot]);
    m_checkWords[slot] = word;
    m_checkError.clear();
    m_checkErrorSlot = -1;
    Q_EMIT stateChanged();
}

bool BackupScreenModel::checkWordsMatch()
{
    for (qsizetype i = 0; i < m_checkPositions.size(); ++i) {
        // Case and outer spaces are forgiven, so "Abandon " matches "abandon". Positions count
        // from 1 and wordAt() from 0, hence the - 1.
        QString typed = m_checkWords.value(i).trimmed().toLower();
        QString expected = wordAt(m_checkPositions[i] - 1);
        // A missing phrase word never matches, otherwise an empty slot would equal it.
        const bool same = !expected.isEmpty() && typed == expected;
        // Both copies are wiped before the branch, so the early return leaves neither behind.
        secureWipe(typed);
        secureWipe(expected);
        if (!same) {
            m_checkError = QStringLiteral("Word %1 does not match your phrase. Check what you wrote down.")
                               .arg(m_checkPositions[i]);
            m_checkErrorSlot = int(i);
            return false;
        }
    }
    m_checkError.clear();
    m_checkErrorSlot = -1;
    return true;
}

void BackupScreenModel::attach(WalletController &controller, Toasts *toasts)
{
    m_controller = &controller;
    m_toasts = toasts;
}

void BackupScreenModel::componentComplete()
{
    // A controller attached earlier from C++ is kept; the scope is searched only when there is
    // none.
    if (!m_controller) {
        WalletScope &scope = WalletScope::read(this);
        attach(scope.controller, &scope.toasts);
    }
    start();
}

void BackupScreenModel::start()
{
    if (m_viewOnly)
        readStored();
    else
        setPhrase(bip39::generateMnemonic());
}

QCoro::Task<> BackupScreenModel::readStored()
{
    const QPointer<BackupScreenModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    if (!controller)
        co_return;
    std::optional<QString> stored;
    QString failure;
    try {
        stored = co_await controller->readMnemonic();
    } catch (...) {
        failure = describeError(std::current_exception(), QString());
    }
    // Tested before any member is touched. The phrase read is still held by this coroutine when
    // the screen has gone, so it is wiped here.
    if (!self) {
        if (stored)
            secureWipe(*stored);
        co_return;
    }
    if (stored)
        setPhrase(std::move(*stored));
    else if (!failure.isEmpty())
        Q_EMIT failed(failure);
}

void BackupScreenModel::setPhrase(QString phrase)
{
    secureWipe(m_phrase);
    m_phrase = std::move(phrase);
    // Done before the signals so that listeners find the new positions in place. View-only has
    // nothing to type back, and canFinish() is false there.
    if (!m_viewOnly)
        pickCheckPositions();
    Q_EMIT phraseChanged();
    Q_EMIT stateChanged();
}

int BackupScreenModel::wordCount() const
{
    int count = 0;
    while (wordSpan(m_phrase, count).second > 0)
        ++count;
    return count;
}

QString BackupScreenModel::wordAt(int index) const
{
    // An index outside the phrase yields {0, 0}, which makes mid() return an empty string.
    const auto [start, length] = wordSpan(m_phrase, index);
    return m_phrase.mid(start, length);
}

void BackupScreenModel::setViewOnly(bool viewOnly)
{
    // Only the flag changes. start() decides between a new and a stored phrase, so this must be
    // set before it runs.
    if (viewOnly != m_viewOnly) {
        m_viewOnly = viewOnly;
        Q_EMIT stateChanged();
    }
}

QString BackupScreenModel::title() const
{
    return m_viewOnly ? QStringLiteral("Recovery phrase") : QStringLiteral("Back up your wallet");
}

QString BackupScreenModel::warning() const
{
    return QStringLiteral("Write these %1 words down in order and keep them offline. Anyone with "
                          "them controls your Qelt, and nobody can recover them for you.")
        .arg(wordCount());
}

void BackupScreenModel::reveal()
{
    if (!m_revealed) {
        m_revealed = true;
        Q_EMIT stateChanged();
    }
}

void BackupScreenModel::setConfirmed(bool confirmed)
{
    if (!m_revealed || confirmed == m_confirmed)
        return;
    m_confirmed = confirmed;
    m_checkError.clear();
    m_checkErrorSlot = -1;
    // Ticking and clearing both drop the typed words but keep the positions, so ticking again asks
    // for the same words.
    wipeCheckWords();
    Q_EMIT checkPositionsChanged();
    Q_EMIT stateChanged();
}

void BackupScreenModel::copyPhrase()
{
    if (!m_revealed || m_phrase.isEmpty() || !m_toasts)
        return;
    m_toasts->copySecretToClipboard(m_phrase,
                                    QStringLiteral("Copied. Clear your clipboard once it is saved."));
}

void BackupScreenModel::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT stateChanged();
    }
}

void BackupScreenModel::finish()
{
    // canFinish() is false while busy, so a second call during a save is ignored.
    if (!canFinish() || !m_controller)
        return;
    if (!checkWordsMatch()) {
        // checkWordsMatch() records the error without a signal, so it is announced here.
        Q_EMIT stateChanged();
        return;
    }
    finishTask();
}

QCoro::Task<> BackupScreenModel::finishTask()
{
    const QPointer<BackupScreenModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    setBusy(true);
    QString failure;
    try {
        co_await controller->saveWallet(m_phrase);
    } catch (...) {
        // The controller may have gone during the wait, hence the second test before asking for
        // its endpoint.
        failure = describeError(std::current_exception(), controller ? controller->endpoint() : QString());
    }
    // The screen may have closed meanwhile; the wallet is saved all the same.
    if (!self)
        co_return;
    // Busy stays set on success, which keeps canFinish() false and prevents a second save. Only a
    // failure clears it, to allow another try.
    if (failure.isEmpty()) {
        Q_EMIT finished();
        co_return;
    }
    setBusy(false);
    Q_EMIT failed(failure);
}

} // namespace qelt
