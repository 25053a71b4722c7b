/*
 * Searches and renders transaction events: attribute pairs are matched exactly, and events and
 * attributes keep their order on the way to JSON.
 */
#include "event.h"

namespace qelt::devnet {

bool Event::has(const QString &key, const QString &value) const
{
    // A key may occur more than once, so the scan continues past a pair whose value differs.
    for (const auto &[k, v] : attributes) {
        if (k == key && v == value)
            return true;
    }
    return false;
}

Json eventJson(const Event &event, bool indexed)
{
    Json attributes = Json::array();
    for (const auto &[key, value] : event.attributes) {
        Json a = {{"key", toStd(key)}, {"value", toStd(value)}};
        if (indexed)
            a["index"] = true;
        attributes.push_back(std::move(a));
    }
    return Json{{"type", toStd(event.type)}, {"attributes", std::move(attributes)}};
}

Json eventsJson(const QList<Event> &events, bool indexed)
{
    Json list = Json::array();
    for (const Event &e : events)
        list.push_back(eventJson(e, indexed));
    return list;
}

} // namespace qelt::devnet
