/*
 * Finds repeated keys by running nlohmann's SAX parser over the text and comparing the keys of
 * each object as they arrive, without building a value. hasDuplicateKeys runs the handler, which
 * ends the parse at the first repeat.
 */
#include "core/walletconnect/strict_json.h"

#include "core/json.h"

#include <set>
#include <string>
#include <vector>

namespace qelt {

namespace {

// Remembers the keys of every open object; arrays push nothing.
class DuplicateKeys : public nlohmann::json_sax<Json> {
public:
    bool found = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override
    {
        m_objects.emplace_back();
        return true;
    }
    bool key(string_t &k) override
    {
        if (!m_objects.back().insert(k).second) {
            found = true;
            return false; // stop: one is enough
        }
        return true;
    }
    bool end_object() override
    {
        m_objects.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse without an exception, and `found` keeps its value.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

private:
    std::vector<std::set<std::string>> m_objects;
};

} // namespace

bool hasDuplicateKeys(QByteArrayView text)
{
    DuplicateKeys sax;
    const char *begin = text.data();
    // The last argument turns strict mode off: reading ends after the first complete value, and
    // text behind it is not looked at.
    Json::sax_parse(begin, begin + text.size(), &sax, nlohmann::detail::input_format_t::json, false);
    return sax.found;
}

} // namespace qelt
