// What a screen reader reads of the word grid: one static text per word, "Word 4 of 24:
// …", while the words are shown, and nothing while they are hidden. The texts are made
// from the backup model's buffer each time a reader asks, as the painting does; nothing
// of the phrase is kept in a property or in these interfaces.
#include "screens/backup/word_grid.h"

#include "core/secure.h"

#include <QAccessible>
#include <QQuickWindow>
#include <private/qaccessiblequickitem_p.h>

#include <vector>

namespace qelt {

namespace {

class WordGridAccessible;

// Holds an index, not the word, and has no QObject behind it, so Qt cannot find or remove it by
// object: the grid registers it and deletes it by id.
class WordAccessible : public QAccessibleInterface {
public:
    WordAccessible(WordGridAccessible *grid, int index) : m_grid(grid), m_index(index) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    WordGridAccessible *m_grid;
    int m_index;
};

class WordGridAccessible : public QAccessibleQuickItem {
public:
    explicit WordGridAccessible(WordGrid *grid) : QAccessibleQuickItem(grid), m_grid(grid) {}
    ~WordGridAccessible() override
    {
        // Interfaces without a QObject are not dropped when an object dies, so each must be taken
        // out of Qt's cache by id, which also deletes it.
        for (QAccessible::Id id : m_wordIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    WordGrid *grid() const { return m_grid; }
    // True only with a live grid, a model and no blur. The list's name, the child count and the
    // word texts all hang on this one test, so hiding the words empties them together.
    bool shown() const { return m_grid && !m_grid->blurred() && m_grid->source(); }

    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return shown() ? QStringLiteral("Recovery phrase, %1 words").arg(m_grid->wordCount())
                           : QStringLiteral("Recovery phrase, hidden");
        return QAccessibleQuickItem::text(t);
    }
    int childCount() const override { return shown() ? m_grid->wordCount() : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Creates interfaces on demand and in order, so that position i in m_wordIds is word i.
        // Asking for child 3 first makes words 0 to 3; later requests reuse them, also after the
        // words were hidden and shown again.
        while (int(m_wordIds.size()) <= index) {
            auto *word = new WordAccessible(const_cast<WordGridAccessible *>(this), int(m_wordIds.size()));
            m_wordIds.push_back(QAccessible::registerAccessibleInterface(word));
        }
        return QAccessible::accessibleInterface(m_wordIds[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *iface) const override
    {
        // A word registered earlier is still found here while hidden, but childCount() is then 0
        // and the answer is -1, in step with child().
        for (size_t i = 0; i < m_wordIds.size(); ++i)
            if (QAccessible::accessibleInterface(m_wordIds[i]) == iface)
                return int(i) < childCount() ? int(i) : -1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *word = child(i);
            if (word && word->rect().contains(x, y))
                return word;
        }
        return nullptr;
    }

private:
    QPointer<WordGrid> m_grid;
    mutable std::vector<QAccessible::Id> m_wordIds;
};

bool WordAccessible::isValid() const
{
    return m_grid->grid() != nullptr;
}

QWindow *WordAccessible::window() const
{
    return m_grid->window();
}

QAccessibleInterface *WordAccessible::parent() const
{
    return m_grid;
}

QString WordAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !m_grid->shown())
        return {};
    WordGrid *grid = m_grid->grid();
    QString word = grid->source()->wordAt(m_index);
    // The word goes in last, so the earlier arg() calls cannot touch it. Index 3 of 24 reads "Word
    // 4 of 24".
    QString name = QStringLiteral("Word %1 of %2: %3").arg(m_index + 1).arg(grid->wordCount()).arg(word);
    secureWipe(word);
    return name;
}

QRect WordAccessible::rect() const
{
    WordGrid *grid = m_grid->grid();
    if (!grid || !grid->window())
        return {};
    // Item coordinates go to the scene, then by the window's origin to the screen. toAlignedRect
    // rounds outwards: a cell from x 10.4 to 110.4 becomes 10 to 111, and with the window at 300
    // it starts at 310.
    const QRectF cell = grid->mapRectToScene(grid->cellRect(m_index));
    const QPoint origin = grid->window()->mapToGlobal(QPoint(0, 0));
    return cell.toAlignedRect().translated(origin);
}

QAccessibleInterface *wordGridFactory(const QString &className, QObject *object)
{
    // The name must be the qualified one from Qt's meta-object, and matching it is what makes the
    // static_cast below valid; null lets Qt try its other factories.
    if (className == QLatin1String("qelt::WordGrid"))
        return new WordGridAccessible(static_cast<WordGrid *>(object));
    return nullptr;
}

} // namespace

void installWordGridAccessible()
{
    // Removing first keeps a repeated call from installing the factory twice.
    QAccessible::removeFactory(wordGridFactory);
    QAccessible::installFactory(wordGridFactory);
}

void notifyWordGridAccessible(WordGrid *grid)
{
    if (!QAccessible::isActive())
        return;
    // Two events, because hiding or showing changes both the children and the list's own name.
    QAccessibleEvent reorder(grid, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    QAccessibleEvent name(grid, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
}

} // namespace qelt
