#pragma once

#include <array>
#include <optional>

namespace platform {
class UserDefaults;
}

// The row kept under "SeqArrayForStore": saved on entering the background, read back at every
// activation.
namespace StoredRow {

inline constexpr const char* kKey = "SeqArrayForStore";
inline constexpr int kLength = 12;
using Row = std::array<int, kLength>;

// Nothing when no row is stored, or (logged) when what is stored is not an array of at least
// twelve numbers; a longer array gives its first twelve entries.
std::optional<Row> read(platform::UserDefaults& defaults);
void save(platform::UserDefaults& defaults, const int* row);

} // namespace StoredRow
