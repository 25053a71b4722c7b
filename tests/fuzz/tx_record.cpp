// Node replies: arbitrary bytes through the client's reply decoding, and arbitrary JSON
// through the transaction record reader.
#include "core/client.h"
#include "core/errors.h"
#include "core/history.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qelt;
    if (size == 0)
        return 0;
    // The first byte picks the status and the charset; the rest is the body.
    static const int statuses[] = {200, 200, 400, 404, 500};
    static const char *contentTypes[] = {"application/json", "application/json; charset=utf-8",
                                         "text/plain; charset=iso-8859-1", "application/json; charset=UTF-16"};
    const int status = statuses[data[0] % 5];
    const char *contentType = contentTypes[(data[0] / 5) % 4];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    try {
        CosmosClient::decode(status, contentType, body);
    } catch (const ChainException &) {
    }

    const Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded())
        return 0;
    const TxRecord record = TxRecord::fromJson(json, QStringLiteral("cosmos1me"));
    if (record.amount < 0 || record.fee < 0)
        __builtin_trap();
    mergeTxRecords({json, Json::array({json, json})}, QStringLiteral("cosmos1me"));
    if (json.is_object()) {
        if (const auto it = json.find("amount"); it != json.end())
            sumDenom(*it);
    }
    return 0;
}
