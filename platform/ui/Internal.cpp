/*
 * Hands out increasing serials, and records destroyed serials under a mutex only while collection
 * is on, until takeDestroyed() empties the list. Switching collection off also drops what was
 * recorded.
 */
#include "platform/ui/Internal.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace ui::detail {

namespace {
// Pre-incremented in nextSerial(), so the first serial handed out is 1.
std::atomic<std::uint64_t> serialCounter{0};
std::atomic<bool> collecting{false};
std::mutex destroyedMutex;
std::vector<std::uint64_t> destroyed;
} // namespace

std::uint64_t nextSerial() {
    return ++serialCounter;
}

void noteDestroyed(std::uint64_t serial) {
    if (!collecting.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(destroyedMutex);
    destroyed.push_back(serial);
}

std::vector<std::uint64_t> takeDestroyed() {
    std::lock_guard lock(destroyedMutex);
    return std::exchange(destroyed, {});
}

// The clear is taken under the same lock as noteDestroyed, so nothing recorded before the
// switch-off survives it.
void setCollectDestroyed(bool collect) {
    collecting.store(collect);
    if (!collect) {
        std::lock_guard lock(destroyedMutex);
        destroyed.clear();
    }
}

} // namespace ui::detail
