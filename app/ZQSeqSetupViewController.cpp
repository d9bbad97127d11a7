/*
 * Keeps a twelve-entry row in step with which key view sits in which slot view of a wheel, in both
 * directions. Loading the view collects slots and keys from the root view's direct subviews,
 * records each key's home centre and attaches a pan recognizer; a finished drag goes to droped,
 * which frees the key and either links it to the first slot whose drop area holds the point or
 * sends it home. Each key and slot point at each other; link, releaseKey and repairLinks keep the
 * two sides paired. After a user change, rebuildRow derives seqArray_ from the slots and
 * reportChange tells the delegate and posts a notification. Rows applied from outside go the other
 * way, written into seqArray_ with the keys moved to match, while pointer views made by the first
 * setPointerImage flash one slot at a time.
 */
#include "app/ZQSeqSetupViewController.h"

#include "app/NoteWheelRules.h"
#include "app/ZQKey.h"
#include "app/ZQLocationView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceLoader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Separator written to the log after a drop outside every slot and after a row has been applied.
constexpr const char* kNotInsideLine = "******************** notInside ***********************";

} // namespace

// Registers both view classes so the interface loader can build them by name, then empties the row
// and binds the background outlet and the random button's action.
ZQSeqSetupViewController::ZQSeqSetupViewController(std::string nibName)
    : ui::ViewController(std::move(nibName)) {
    // The interface files name these classes; registering again is harmless.
    ui::ViewClassRegistry::shared().add<ZQKey>("ZQKey");
    ui::ViewClassRegistry::shared().add<ZQLocationView>("ZQLocationView");
    seqArray_.fill(-1);
    outlet("backgroundImageView", backgroundImageView_);
    action("randomButton", [this](ui::Object& sender) { randomButton(sender); });
}

ZQSeqSetupViewController::~ZQSeqSetupViewController() = default;

// --- View load -------------------------------------------------------------------------------

void ZQSeqSetupViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Drags are ignored until the views have been collected here, because canMove_ starts false.
    canMove_ = true;
    // Clearing first makes a reload collect the views afresh instead of appending a second set.
    keysArray_.clear();
    locationViewArray_.clear();
    locationInit_.clear();

    ui::View* root = view().get();
    // Only direct subviews are examined, and their order gives them meaning: slots are numbered,
    // and keys are indexed as pitch classes, in the order they appear.
    for (const std::shared_ptr<ui::View>& subview : root->subviews()) {
        if (auto* location = dynamic_cast<ZQLocationView*>(subview.get())) {
            // The row has room for twelve slots; more would write past it.
            if (locationViewArray_.size() < notewheel::kSlotCount) {
                locationViewArray_.push_back(location);
            } else {
                platform::log("ZQSeqSetupViewController: more than %d slots in \"%s\"; the "
                              "extra slot is ignored",
                              notewheel::kSlotCount, nibName().c_str());
            }
        } else if (auto* key = dynamic_cast<ZQKey*>(subview.get())) {
            // A key's tag should be kFirstKeyTag plus its position; a mismatch is only logged,
            // though moveHome finds homes by tag while keyForPitchClass finds keys by position.
            const int expectedTag = notewheel::kFirstKeyTag + static_cast<int>(keysArray_.size());
            if (key->tag() != expectedTag) {
                platform::log("ZQSeqSetupViewController: key %zu of \"%s\" has tag %d, expected %d",
                              keysArray_.size(), nibName().c_str(), key->tag(), expectedTag);
            }
            keysArray_.push_back(key);
            key->setUserInteractionEnabled(true);
            key->addGestureRecognizer(
                std::make_shared<ui::PanGestureRecognizer>([this](ui::Object& sender) {
                    dragAction(static_cast<ui::PanGestureRecognizer&>(sender));
                }));
            // Homes are kept as single-precision pairs.
            locationInit_.push_back(ui::Point{static_cast<float>(key->center().x),
                                              static_cast<float>(key->center().y)});
        }
    }
    if (keysArray_.size() != notewheel::kSlotCount ||
        locationViewArray_.size() != notewheel::kSlotCount) {
        platform::log("ZQSeqSetupViewController: \"%s\" holds %zu keys and %zu slots; expected "
                      "12 of each",
                      nibName().c_str(), keysArray_.size(), locationViewArray_.size());
    }
    // No key sits in a slot after loading, wherever the interface file draws it.
    seqArray_.fill(-1);
}

void ZQSeqSetupViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
}

// --- Drag and drop ---------------------------------------------------------------------------

void ZQSeqSetupViewController::dragAction(ui::PanGestureRecognizer& recognizer) {
    // While canMove_ is false every key is frozen, including one whose drag is already under way.
    if (!canMove_) {
        return;
    }
    const ui::View* root = view().get();
    auto* key = dynamic_cast<ZQKey*>(recognizer.view());
    if (key == nullptr) {
        return;
    }
    // The translation is reset to zero after each callback, so each one carries only the movement
    // since the last; a finger moving 5 and then 3 more points yields 5 and 3, not 5 and 8.
    const ui::Point translation = recognizer.translationInView(root);
    key->setCenter(key->center() + translation);
    const ui::GestureState state = recognizer.state();
    // Only the end of the gesture, finished or cancelled, decides where the key lands; other
    // states just move it.
    if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) {
        droped(*key, key->center());
    }
    recognizer.setTranslation({0.0, 0.0}, root);
}

void ZQSeqSetupViewController::droped(ZQKey& key, ui::Point point) {
    ZQLocationView* target = nullptr;
    // The first slot in slot order whose drop area holds the point wins, so where areas overlap
    // the lower slot number takes the key.
    for (ZQLocationView* location : locationViewArray_) {
        const ui::Point centre = location->center();
        const ui::Size size = location->frame().size;
        if (notewheel::insideDropArea(point.x, point.y, centre.x, centre.y, size.width,
                                      size.height)) {
            target = location;
            break;
        }
    }
    // The key leaves its old slot before either outcome, so dragging it out to open space empties
    // that slot, and dropping it back on the same slot finds the slot free.
    releaseKey(key);
    // One animation carries every centre change of the outcome.
    if (target != nullptr) {
        ui::View::beginAnimations("intoAnimation");
        insideDrop(key, *target);
    } else {
        ui::View::beginAnimations("backToInitAnimation");
        notInsideDrop(key);
    }
    ui::View::commitAnimations();
}

void ZQSeqSetupViewController::insideDrop(ZQKey& key, ZQLocationView& location) {
    // Only an occupant whose own link points back here is displaced; a one-sided link is simply
    // overwritten by link.
    ZQKey* occupant = location.currentKey();
    if (occupant != nullptr && occupant->currentLocation() == &location) {
        // The occupant goes home; it does not take the dropped key's former slot.
        occupant->setCurrentLocation(nullptr);
        moveHome(*occupant);
        location.setCurrentKey(nullptr);
    }
    link(key, location);
    key.setCenter(location.center());
    // The row is derived from the slots again rather than edited in place, so it covers every key
    // this drop moved, the displaced one included.
    rebuildRow();
    platform::log("**");
    reportChange();
}

void ZQSeqSetupViewController::notInsideDrop(ZQKey& key) {
    // After droped the key already has no slot, so this second release only clears its pointer
    // again.
    releaseKey(key);
    moveHome(key);
    platform::log("%s", kNotInsideLine);
    rebuildRow();
    reportChange();
}

// --- Random fills and applying a row ---------------------------------------------------------

int* ZQSeqSetupViewController::randomGen() {
    // The row is filled by notewheel::randomRow and returned as the same member pointer
    // getCurrentSeqArray hands out; no key moves and no one is told.
    notewheel::randomRow(seqArray_.data());
    return seqArray_.data();
}

void ZQSeqSetupViewController::randomGenWithArray(int* values, int count) {
    notewheel::randomPermutation(values, count);
}

// Whatever pointer is passed, the keys follow seqArray_.
void ZQSeqSetupViewController::updataKeysGraphic(const int* /*ignored*/) {
    ui::View::beginAnimations("updataRandomGraphic");
    for (std::size_t slot = 0; slot < locationViewArray_.size(); ++slot) {
        // Each slot pulls across the key of its pitch class, wherever that key was; the old
        // partners on both sides are left naming the new pair until repairLinks runs.
        ZQKey* key = keyForPitchClass(seqArray_[slot]);
        if (key == nullptr) {
            continue; // an empty or unknown entry leaves the slot as it is
        }
        ZQLocationView& location = *locationViewArray_[slot];
        // Each side lets go of its own old link.
        if (location.currentKey() != nullptr) {
            location.setCurrentKey(nullptr);
        }
        key->setCurrentLocation(nullptr);
        link(*key, location);
        key->setCenter(location.center());
    }
    // Example: slot 0 held C and the new row puts D there and leaves C out. C still names slot 0
    // but slot 0 names D, so C goes home; D's former slot, still naming D, is emptied unless the
    // row refilled it.
    repairLinks();
    // The row is not rebuilt afterwards, so out-of-range entries stay as given.
    ui::View::commitAnimations();
    platform::log("%s", kNotInsideLine);
}

void ZQSeqSetupViewController::randomGenAndAutoInside() {
    randomGen();
    updataKeysGraphic(seqArray_.data());
    // Unlike setSeqAndUpdataGraphic, this path tells listeners of the new row.
    reportChange();
}

// Only empty slots are filled and placed keys stay put; while links are paired, the number of free
// keys equals the number of free slots.
void ZQSeqSetupViewController::insideNonLocationVals() {
    std::vector<ZQKey*> freeKeys;
    for (ZQKey* key : keysArray_) {
        if (key->currentLocation() == nullptr) {
            freeKeys.push_back(key);
        }
    }
    std::vector<ZQLocationView*> freeLocations;
    for (ZQLocationView* location : locationViewArray_) {
        if (location->currentKey() == nullptr) {
            freeLocations.push_back(location);
        }
    }
    const int count = static_cast<int>(freeLocations.size());
    std::vector<int> order(freeLocations.size());
    // order, filled by randomGenWithArray over count entries, picks the free key for each free
    // slot j; with three free slots and order {2,0,1}, slot 0 gets the third free key.
    randomGenWithArray(order.data(), count);
    for (int j = 0; j < count; ++j) {
        const auto pick = static_cast<std::size_t>(order[static_cast<std::size_t>(j)]);
        if (pick >= freeKeys.size()) {
            continue; // only an interface file with fewer keys than slots gets here
        }
        ZQKey& key = *freeKeys[pick];
        ZQLocationView& location = *freeLocations[static_cast<std::size_t>(j)];
        link(key, location);
        // Each key moves in its own animation block.
        ui::View::beginAnimations("autoInsideAnimation");
        key.setCenter(location.center());
        ui::View::commitAnimations();
    }
    rebuildRow();
    reportChange();
}

void ZQSeqSetupViewController::randomButton(ui::Object& /*sender*/) {
    insideNonLocationVals();
}

void ZQSeqSetupViewController::setSeqAndUpdataGraphic(const int* row) {
    // Exactly twelve entries are read from row, so the caller must supply that many.
    if (row == nullptr) {
        return;
    }
    // An entry outside 0..11 stays in the row and moves no key (the sequencer plays it as an
    // empty slot). A pitch class given twice would unpair the links: its later slots stay empty.
    std::array<bool, notewheel::kSlotCount> seen{};
    for (std::size_t i = 0; i < seqArray_.size(); ++i) {
        const int value = row[i];
        if (value >= 0 && value < notewheel::kSlotCount) {
            // The first occurrence of a pitch class wins: {3, 3, ...} keeps 3 in slot 0 and sets
            // slot 1 to -1.
            if (seen[static_cast<std::size_t>(value)]) {
                platform::log("ZQSeqSetupViewController: pitch class %d given twice; slot %zu "
                              "stays empty",
                              value, i);
                seqArray_[i] = -1;
                continue;
            }
            seen[static_cast<std::size_t>(value)] = true;
        } else if (value != -1) {
            platform::log("ZQSeqSetupViewController: row entry %zu (%d) is no pitch class; it "
                          "moves no key",
                          i, value);
        }
        seqArray_[i] = value;
    }
    // Nothing is reported here, so the delegate and observers do not learn of an applied row.
    updataKeysGraphic(seqArray_.data());
}

int* ZQSeqSetupViewController::getCurrentSeqArray() {
    return seqArray_.data();
}

// --- Pointer ---------------------------------------------------------------------------------

void ZQSeqSetupViewController::setPointerImage(std::shared_ptr<ui::Image> image) {
    // The twelve pointer views are made only on the first call; later calls only swap the image.
    if (pointerImageViewArray_.empty()) {
        ui::Rect wheel;
        if (auto background = backgroundImageView_.lock()) {
            wheel = background->frame();
        } else {
            platform::log("ZQSeqSetupViewController: \"%s\" has no backgroundImageView; the "
                          "pointer has no size",
                          nibName().c_str());
        }
        // Each pointer is a square as wide as the wheel, placed at the wheel's origin; without the
        // outlet the default rectangle gives it zero size.
        const ui::Rect frame(wheel.minX(), wheel.minY(), wheel.width(), wheel.width());
        for (int i = 0; i < notewheel::kSlotCount; ++i) {
            auto pointer = std::make_shared<ui::ImageView>(frame);
            // Pointer i is turned i × 30 degrees, converted to radians, to face slot i; i = 3
            // gives pi/2.
            pointer->setTransform(ui::Transform::rotation(i * 30.0 * std::numbers::pi / 180.0));
            pointerImageViewArray_.push_back(pointer);
            view()->addSubview(pointer);
        }
    }
    for (const std::shared_ptr<ui::ImageView>& pointer : pointerImageViewArray_) {
        pointer->setImage(image);
        // Every pointer starts hidden, and setPointerTo reveals one at a time.
        pointer->setAlpha(0.0f);
    }
}

void ZQSeqSetupViewController::setPointerTo(int /*note*/, float /*vel*/, float dur, int count) {
    // Before the first setPointerImage there is nothing to flash; a slot outside the wheel
    // has no pointer.
    if (count < 0 || static_cast<std::size_t>(count) >= pointerImageViewArray_.size()) {
        return;
    }
    // count is the slot index; the note and velocity do not affect the flash.
    setPointerDisplayDur(dur, *pointerImageViewArray_[static_cast<std::size_t>(count)]);
}

void ZQSeqSetupViewController::setPointerDisplayDur(float dur, ui::ImageView& imageView) {
    // Opacity jumps to full outside the animation block and then fades to zero over dur plus 0.7
    // s; dur 0.5 fades over 1.2 s.
    imageView.setAlpha(1.0f);
    ui::View::beginAnimations("PointerDur");
    ui::View::setAnimationDuration(static_cast<double>(dur) + 0.7);
    imageView.setAlpha(0.0f);
    ui::View::commitAnimations();
}

std::string ZQSeqSetupViewController::noteListMap(int pitchClass) {
    return notewheel::noteName(pitchClass);
}

// --- Links and the row -----------------------------------------------------------------------

void ZQSeqSetupViewController::releaseKey(ZQKey& key) {
    // The slot is cleared only if it still names this key, so a key already displaced never
    // unlinks the slot's new occupant.
    if (ZQLocationView* location = key.currentLocation()) {
        if (location->currentKey() == &key) {
            location->setCurrentKey(nullptr);
        }
    }
    key.setCurrentLocation(nullptr);
}

void ZQSeqSetupViewController::link(ZQKey& key, ZQLocationView& location) {
    // Both sides are set without clearing either one's previous partner, so callers release or
    // repair old links around this call.
    key.setCurrentLocation(&location);
    location.setCurrentKey(&key);
}

ZQKey* ZQSeqSetupViewController::keyForPitchClass(int pitchClass) const {
    // Keys are indexed by position in keysArray_, so -1 and any value past the last key give null.
    if (pitchClass < 0 || static_cast<std::size_t>(pitchClass) >= keysArray_.size()) {
        return nullptr;
    }
    return keysArray_[static_cast<std::size_t>(pitchClass)];
}

void ZQSeqSetupViewController::moveHome(ZQKey& key) {
    // Homes are found by tag rather than position: tag kFirstKeyTag + 4 uses the fifth recorded
    // centre.
    const int index = key.tag() - notewheel::kFirstKeyTag;
    if (index < 0 || static_cast<std::size_t>(index) >= locationInit_.size()) {
        return; // a key outside the contract has no home; it stays where it is
    }
    key.setCenter(locationInit_[static_cast<std::size_t>(index)]);
}

// Applying a row that does not match the wheel may leave one side of a link behind (a slot
// lets go of a key that still names it). Such a key goes home and such a slot is empty, so
// that free keys and free slots always match.
void ZQSeqSetupViewController::repairLinks() {
    for (ZQKey* key : keysArray_) {
        ZQLocationView* location = key->currentLocation();
        if (location != nullptr && location->currentKey() != key) {
            key->setCurrentLocation(nullptr);
            moveHome(*key);
        }
    }
    for (ZQLocationView* location : locationViewArray_) {
        ZQKey* key = location->currentKey();
        if (key != nullptr && key->currentLocation() != location) {
            location->setCurrentKey(nullptr);
        }
    }
}

void ZQSeqSetupViewController::rebuildRow() {
    // Entries come from the slots' current keys through notewheel::rowEntryForTag, so earlier
    // contents of seqArray_, out-of-range values included, are replaced.
    for (std::size_t slot = 0; slot < locationViewArray_.size(); ++slot) {
        const ZQKey* key = locationViewArray_[slot]->currentKey();
        std::int32_t entry = key != nullptr ? notewheel::rowEntryForTag(key->tag()) : -1;
        // Only a pitch class may reach the sequencer.
        if (entry >= notewheel::kSlotCount) {
            entry = -1;
        }
        seqArray_[slot] = entry;
    }
}

void ZQSeqSetupViewController::reportChange() {
    if (delegate_ != nullptr) {
        // The delegate receives the member row pointer, which stays valid and keeps changing after
        // the call.
        delegate_->keyChanged(seqArray_.data());
    }
    // The cast selects the SeqControllerInterface base, so observers receive that interface's
    // pointer rather than the view controller's.
    platform::NotificationCenter::defaultCenter().post(
        kSeqUpdatedNotification, static_cast<const SeqControllerInterface*>(this));
}
