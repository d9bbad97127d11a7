#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"
#include "sequencer/SeqControllerInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQKey;
class ZQLocationView;

namespace ui {
class Image;
class ImageView;
class PanGestureRecognizer;
} // namespace ui

// The note row: entry i is the pitch class (0 = C .. 11 = B) of the key in wheel slot i, or -1
// for an empty slot. It lives inside the editor and never moves: readers keep the pointer that
// getCurrentSeqArray() hands out and see every change at once.
using NoteRow = std::array<std::int32_t, 12>;
static_assert(sizeof(int) == sizeof(std::int32_t), "the row is handed out as int*");

// Told of every change of the row.
class seqViewControllerDelegate {
public:
    virtual ~seqViewControllerDelegate() = default;
    virtual void keyChanged(int* row) = 0;
};

// The note wheel editor: twelve keys dragged into the twelve slots of a wheel; the slots' order
// is the order in which the sequencer plays the row. Also fills the wheel at random, applies a
// given row and flashes the playback pointer. Main thread only.
//
// Its interface file holds, as direct subviews of the root view, twelve ZQLocationView in play
// order (clockwise from the top in 30-degree steps), twelve ZQKey in pitch-class order (tags 100
// to 111) and the wheel picture bound to the outlet "backgroundImageView".
class ZQSeqSetupViewController : public ui::ViewController, public SeqControllerInterface {
public:
    static constexpr const char* kSeqUpdatedNotification = "seqUpdated";

    explicit ZQSeqSetupViewController(std::string nibName);
    ~ZQSeqSetupViewController() override;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

    // Drag and drop.
    void dragAction(ui::PanGestureRecognizer& recognizer);
    void droped(ZQKey& key, ui::Point point);
    void insideDrop(ZQKey& key, ZQLocationView& location);
    void notInsideDrop(ZQKey& key);

    // Random fills and applying a row.
    int* randomGen();
    void randomGenWithArray(int* values, int count);
    void updataKeysGraphic(const int* ignored);
    void randomGenAndAutoInside();
    void insideNonLocationVals();
    void randomButton(ui::Object& sender);
    void setSeqAndUpdataGraphic(const int* row) override;
    int* getCurrentSeqArray() override;

    // The playback pointer.
    void setPointerImage(std::shared_ptr<ui::Image> image);
    void setPointerTo(int note, float vel, float dur, int count) override;
    void setPointerDisplayDur(float dur, ui::ImageView& imageView);

    static std::string noteListMap(int pitchClass);

    bool canMove() const { return canMove_; }
    void setCanMove(bool canMove) { canMove_ = canMove; }
    seqViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(seqViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The views, for the shell and the tests: keys by pitch class, slots by slot number.
    const std::vector<ZQKey*>& keys() const { return keysArray_; }
    const std::vector<ZQLocationView*>& locations() const { return locationViewArray_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pointerImageViews() const {
        return pointerImageViewArray_;
    }
    std::shared_ptr<ui::ImageView> backgroundImageView() const {
        return backgroundImageView_.lock();
    }

private:
    void releaseKey(ZQKey& key);
    void link(ZQKey& key, ZQLocationView& location);
    ZQKey* keyForPitchClass(int pitchClass) const;
    void moveHome(ZQKey& key);
    void repairLinks();
    void rebuildRow();
    void reportChange();

    NoteRow seqArray_{};
    bool canMove_ = false;
    seqViewControllerDelegate* delegate_ = nullptr; // not owned
    std::weak_ptr<ui::ImageView> backgroundImageView_;
    // Keys and slots belong to the root view; these only point at them.
    std::vector<ZQKey*> keysArray_;
    std::vector<ZQLocationView*> locationViewArray_;
    std::vector<ui::Point> locationInit_; // home centre of each key, parallel to keysArray_
    std::vector<std::shared_ptr<ui::ImageView>> pointerImageViewArray_;
};
