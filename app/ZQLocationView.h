#pragma once

#include "platform/ui/View.h"

class ZQKey;

// One slot of the note wheel; its frame is its drop area. It only remembers which key sits
// in it; the editor keeps that link paired with the key's own.
class ZQLocationView : public ui::View {
public:
    ZQLocationView() = default;
    explicit ZQLocationView(ui::Rect frame) : ui::View(frame) {}

    // The key in this slot, or nullptr. Not owned: keys belong to the editor's root view.
    ZQKey* currentKey() const { return currentKey_; }
    void setCurrentKey(ZQKey* key) { currentKey_ = key; }

private:
    ZQKey* currentKey_ = nullptr;
};
