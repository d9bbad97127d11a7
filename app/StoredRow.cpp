/*
 * Reads and saves the twelve-entry row under kKey in user defaults; read returns nothing without
 * logging when the key is absent.
 */
#include "app/StoredRow.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <vector>

namespace StoredRow {

std::optional<Row> read(platform::UserDefaults& defaults) {
    if (!defaults.objectForKey(kKey)) {
        return std::nullopt;
    }
    const auto stored = defaults.intArrayForKey(kKey);
    // A value that is not an int array, or one with fewer than kLength entries, is logged and
    // ignored.
    if (!stored || stored->size() < static_cast<std::size_t>(kLength)) {
        platform::log("hub: \"%s\" is not an array of at least twelve numbers; the row stays",
                      kKey);
        return std::nullopt;
    }
    Row row{};
    std::copy_n(stored->begin(), kLength, row.begin());
    return row;
}

void save(platform::UserDefaults& defaults, const int* row) {
    // Copies exactly kLength ints starting at row, so the caller's buffer must hold at least that
    // many.
    defaults.setIntArray(kKey, std::vector<int>(row, row + kLength));
}

} // namespace StoredRow
